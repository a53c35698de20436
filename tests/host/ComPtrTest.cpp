// SPDX-License-Identifier: MIT
#include "host/ComPtr.h"

#include <gtest/gtest.h>

#include "tests/host/CountingDoubles.h"

namespace {

// Checks the reference counting of ComPtr against stack objects that count AddRef and Release but
// never delete themselves, so the counts can still be read after the last reference has gone. The
// tests move from copies and moves, through taking over and giving up raw pointers, to out
// parameters and queries, where QueryInterface does the counting and ComPtr must not count again.
TEST(ComPtrTest, CopiesCountAndDestructionReleases) {
    CountingObject object;
    {
        ComPtr<IFirst> a(static_cast<IFirst*>(&object));
        EXPECT_EQ(object.refs, 1);
        ComPtr<IFirst> b = a;
        EXPECT_EQ(object.refs, 2);
        ComPtr<IFirst> c = std::move(b);
        EXPECT_EQ(object.refs, 2);
        EXPECT_FALSE(b);
        // Converting to a base pointer takes a reference of its own: a, c and asBase now make 3.
        ComPtr<IUnknown> asBase = c;
        EXPECT_EQ(object.refs, 3);
        c = nullptr;
        EXPECT_EQ(object.refs, 2);
        // Self-assignment must leave both the pointer and the balance of counts as they were.
        a = a;
        EXPECT_EQ(object.refs, 2);
    }
    EXPECT_EQ(object.refs, 0);
    EXPECT_EQ(object.addRefs, object.releases);
}

TEST(ComPtrTest, OwnershipMovesWithoutCounting) {
    CountingObject object;
    // Set by hand and not through AddRef, so addRefs stays 0 and can show later that adopting,
    // detaching and attaching added nothing.
    object.refs = 1;  // a reference someone counted for us
    ComPtr<IFirst> adopted = ComPtr<IFirst>::Adopt(&object);
    EXPECT_EQ(object.refs, 1);
    IFirst* raw = adopted.detach();
    EXPECT_EQ(raw, static_cast<IFirst*>(&object));
    EXPECT_FALSE(adopted);
    EXPECT_EQ(object.refs, 1);

    ComPtr<IFirst> attached;
    attached.attach(raw);
    EXPECT_EQ(object.refs, 1);
    EXPECT_EQ(object.addRefs, 0);

    CountingObject other;
    other.refs = 1;
    attached.attach(&other);  // gives back the reference it held
    EXPECT_EQ(object.refs, 0);
    EXPECT_EQ(other.refs, 1);
    attached.reset();
    EXPECT_EQ(other.refs, 0);
}

TEST(ComPtrTest, PutReleasesWhatItHeldBeforeTheCall) {
    CountingObject held;
    CountingObject fresh;
    // Declared after both objects, so it is destroyed first and its last Release reaches a living
    // object.
    ComPtr<IFirst> p(static_cast<IFirst*>(&held));
    IFirst** slot = p.put();
    EXPECT_EQ(held.refs, 0) << "put must release before the out parameter is written";
    EXPECT_EQ(*slot, nullptr);
    // Writes straight into p through slot. The query's own reference becomes p's, hence a count of
    // 1 and not 2.
    ASSERT_EQ(fresh.QueryInterface(IFirst::iid, reinterpret_cast<void**>(slot)), KQ_OK);
    EXPECT_EQ(p.get(), static_cast<IFirst*>(&fresh));
    EXPECT_EQ(fresh.refs, 1);

    ASSERT_EQ(held.QueryInterface(IFirst::iid, p.putVoid()), KQ_OK);
    EXPECT_EQ(fresh.refs, 0);
    EXPECT_EQ(held.refs, 1);
}

TEST(ComPtrTest, QueryFromAsksForTheTypesOwnId) {
    CountingObject object;
    // Starts as a failure, so the KQ_OK below must have been written by QueryFrom.
    HRESULT32 hr = KQ_E_FAIL;
    ComPtr<ISecond> second = ComPtr<ISecond>::QueryFrom(static_cast<IFirst*>(&object), &hr);
    EXPECT_EQ(hr, KQ_OK);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Second(), 2);
    EXPECT_EQ(object.refs, 1);

    ComPtr<IThird> third = second.Query<IThird>();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Third(), 3);
    EXPECT_EQ(object.refs, 2);

    // A null source gives an empty pointer and still overwrites hr, which held KQ_OK from the
    // query before.
    ComPtr<ISecond> none = ComPtr<ISecond>::QueryFrom(nullptr, &hr);
    EXPECT_FALSE(none);
    EXPECT_EQ(hr, KQ_E_NOINTERFACE);
}

// An object that fails a query but leaves rubbish in the out pointer must not be released
// through that rubbish.
class CarelessObject : public IFirst {
public:
    HRESULT32 QueryInterface(const KQIID&, void** out) override {
        *out = this;
        return KQ_E_NOINTERFACE;
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++refs); }
    uint32_t Release() override { return static_cast<uint32_t>(--refs); }
    int32_t First() override { return 0; }
    // Signed, so one Release too many would show as -1.
    int32_t refs = 0;
};

TEST(ComPtrTest, FailedQueryYieldsNullWithoutReleasing) {
    CarelessObject careless;
    HRESULT32 hr = KQ_OK;
    {
        ComPtr<ISecond> p = ComPtr<ISecond>::QueryFrom(&careless, &hr);
        EXPECT_FALSE(p);
    }
    EXPECT_EQ(hr, KQ_E_NOINTERFACE);
    EXPECT_EQ(careless.refs, 0);
}

}  // namespace
