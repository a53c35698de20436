// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "host/ControlSiteInterfaces.h"
#include "host/PanelInterfaces.h"
#include "host/toolkit/CKQConstraintLayoutMgr.h"

namespace {

// A child as a site presents it: only its rectangle, through IControlLayout.
class FakeItem : public IControlLayout {
public:
    // The count starts at 0, not 1, because the test owns the item on its stack. Balanced calls
    // therefore bring it back to 0.
    explicit FakeItem(CKQxRect r) : rect(r) {}
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        if (IsEqualKQIID(id, IUnknown::iid) || IsEqualKQIID(id, IControlLayout::iid)) {
            *out = static_cast<IControlLayout*>(this);
            AddRef();
            return KQ_OK;
        }
        *out = nullptr;
        return KQ_E_NOINTERFACE;
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++refs); }
    // Reaching 0 deletes nothing, since the object is not on the heap.
    uint32_t Release() override { return static_cast<uint32_t>(--refs); }
    HRESULT32 GetPosition(CKQxPoint* p) override {
        *p = CKQxPoint{rect.left, rect.top};
        return KQ_OK;
    }
    HRESULT32 GetSize(CKQxSize* s) override {
        *s = CKQxSize{rect.right - rect.left, rect.bottom - rect.top};
        return KQ_OK;
    }
    HRESULT32 GetRect(CKQxRect* r) override {
        *r = rect;
        return KQ_OK;
    }
    // Moving and sizing separately both fail, so an item can be placed only through SetRect, where
    // it is counted.
    HRESULT32 SetPosition(const CKQxPoint*) override { return KQ_E_FAIL; }
    HRESULT32 SetSize(const CKQxSize*) override { return KQ_E_FAIL; }
    HRESULT32 SetRect(const CKQxRect* r) override {
        rect = *r;
        ++placements;
        return KQ_OK;
    }
    CKQxRect rect;
    int refs = 0;
    // Counts SetRect calls, which tells an item left alone from one that was placed again at the
    // same rectangle.
    int placements = 0;
};

// The owner whose bounds the manager follows. A test changes the bounds field between calls to
// play a resized or moved panel.
class FakeOwner : public IPanelBounds {
public:
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        // With offersBounds off even IUnknown is refused, so the manager has no way to obtain
        // bounds from this owner.
        if (offersBounds && (IsEqualKQIID(id, IUnknown::iid) || IsEqualKQIID(id, IPanelBounds::iid))) {
            *out = static_cast<IPanelBounds*>(this);
            AddRef();
            return KQ_OK;
        }
        *out = nullptr;
        return KQ_E_NOINTERFACE;
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++refs); }
    uint32_t Release() override { return static_cast<uint32_t>(--refs); }
    HRESULT32 GetBounds(CKQxRect* r) override {
        *r = bounds;
        return KQ_OK;
    }
    HRESULT32 Reserved4(int32_t) override { return KQ_E_FAIL; }
    CKQxRect bounds{0, 0, 0, 0};
    bool offersBounds = true;
    int refs = 0;
};

bool SameRect(const CKQxRect& a, const CKQxRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct PlaceCase {
    const char* name;
    uint32_t flags;
    CKQxRect bounds;
    CKQxRect expected;
};

// The presets panel's own numbers: a 166 x 171 reference, the button at (112, 6, 159, 28)
// with 16, the folder list at (5, 6, 110, 256) with 17, the preset list at (5, 33, 159, 166)
// with 4369. Each item is checked under a grown, a shrunk and a moved owner.
struct Fixture {
    CKQxRect reference{0, 0, 166, 171};
    CKQxRect button{112, 6, 159, 28};
    // The list ends at 256, below the reference's bottom of 171. Its expected rectangles keep the
    // height of 250 even when the owner shrinks.
    CKQxRect folders{5, 6, 110, 256};
    CKQxRect presets{5, 33, 159, 166};
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// its raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest accepts only letters, digits and underscores in a parameter name and requires each to
// be unique. "button, same size" becomes "buttonsamesize", so two names must not differ in
// punctuation or spaces alone.
std::string CaseName(const ::testing::TestParamInfo<PlaceCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

class ConstraintPlacementTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ConstraintPlacementTest, ReplacesTheItemForTheOwnersBounds) {
    const PlaceCase& c = GetParam();
    Fixture f;
    // Any flags other than 16 and 17 start from the preset list's rectangle, which is why the case
    // with flags 0 expects numbers based on that one.
    CKQxRect start = c.flags == 16 ? f.button : c.flags == 17 ? f.folders : f.presets;
    FakeItem item(start);
    FakeOwner owner;
    CKQConstraintLayoutMgr manager(&owner);
    manager.SetReferenceRect(f.reference);
    ASSERT_EQ(1, manager.AddItem(&item, c.flags, start));
    // The bounds are still empty while the item is added, so the expected rectangle can come only
    // from bounds read during ConstrainItems.
    owner.bounds = c.bounds;
    EXPECT_EQ(1, manager.ConstrainItems());
    EXPECT_TRUE(SameRect(c.expected, item.rect))
        << c.name << ": got (" << item.rect.left << ", " << item.rect.top << ", "
        << item.rect.right << ", " << item.rect.bottom << ")";
    // Queries were given back; nothing is held between calls.
    EXPECT_EQ(0, item.refs);
    EXPECT_EQ(0, owner.refs);
}

// Worked from the 166 x 171 reference: at 266 x 250 the owner is 100 wider and 79 higher. With 16
// both side edges shift by 100, so 112 and 159 become 212 and 259. With 17 the left edge stays at
// 5 and the right goes from 110 to 210. With 4369 the bottom follows as well, from 166 to 245. A
// moved owner of unchanged size adds its origin, (30, 40), to every edge.
INSTANTIATE_TEST_SUITE_P(
    PanelItems, ConstraintPlacementTest,
    ::testing::Values(
        PlaceCase{"button, same size", 16, {0, 0, 166, 171}, {112, 6, 159, 28}},
        PlaceCase{"button, grown", 16, {0, 0, 266, 250}, {212, 6, 259, 28}},
        PlaceCase{"button, shrunk", 16, {0, 0, 120, 100}, {66, 6, 113, 28}},
        PlaceCase{"button, moved", 16, {30, 40, 196, 211}, {142, 46, 189, 68}},
        PlaceCase{"folders, grown", 17, {0, 0, 266, 250}, {5, 6, 210, 256}},
        PlaceCase{"folders, shrunk", 17, {0, 0, 120, 100}, {5, 6, 64, 256}},
        PlaceCase{"folders, moved", 17, {30, 40, 196, 211}, {35, 46, 140, 296}},
        PlaceCase{"presets, grown", 4369, {0, 0, 266, 250}, {5, 33, 259, 245}},
        PlaceCase{"presets, shrunk", 4369, {0, 0, 120, 100}, {5, 33, 113, 95}},
        PlaceCase{"presets, moved", 4369, {30, 40, 196, 211}, {35, 73, 189, 206}},
        // Without any bit an item keeps its left and top distances and its size.
        PlaceCase{"no flags, grown", 0, {0, 0, 266, 250}, {5, 33, 159, 166}}),
    CaseName);

TEST(ConstraintLayoutTest, RepeatedConstrainingStartsFromTheRecordedRectangles) {
    Fixture f;
    FakeItem button(f.button), presets(f.presets);
    FakeOwner owner;
    CKQConstraintLayoutMgr manager(&owner);
    manager.SetReferenceRect(f.reference);
    manager.AddItem(&button, 16, f.button);
    manager.AddItem(&presets, 4369, f.presets);
    owner.bounds = CKQxRect{0, 0, 300, 300};
    // This pass stretches the layout to 300 x 300, moving the button's right edge from 159 to 293.
    // Going back to the reference must restore the first rectangles exactly; a pass that started
    // from the current ones would drift.
    manager.ConstrainItems();
    owner.bounds = f.reference;
    EXPECT_EQ(2, manager.ConstrainItems());
    EXPECT_TRUE(SameRect(f.button, button.rect));
    EXPECT_TRUE(SameRect(f.presets, presets.rect));
}

TEST(ConstraintLayoutTest, AnOwnerWithoutBoundsOrAnEmptyManagerPlacesNothing) {
    Fixture f;
    FakeItem item(f.button);
    FakeOwner owner;
    owner.offersBounds = false;
    CKQConstraintLayoutMgr manager(&owner);
    EXPECT_EQ(0, manager.ConstrainItems());
    manager.AddItem(&item, 16, f.button);
    // A null item is refused with 0 and does not join the list.
    EXPECT_EQ(0, manager.AddItem(nullptr, 16, f.button));
    // One item is registered now, so the 0 comes from the missing bounds and not from an empty
    // list.
    EXPECT_EQ(0, manager.ConstrainItems());
    EXPECT_EQ(0, item.placements);

    // Bounds are available again, so from here on only the emptied list can explain that nothing
    // is placed.
    owner.offersBounds = true;
    manager.RemoveAll();
    EXPECT_EQ(0, manager.GetItemCount());
    EXPECT_EQ(0, manager.ConstrainItems());
    EXPECT_EQ(0, item.placements);
}

} // namespace
