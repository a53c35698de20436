// SPDX-License-Identifier: MIT
#include "host/QueryTable.h"

#include <gtest/gtest.h>

#include "tests/host/CountingDoubles.h"

namespace {

// Checks how a query table turns an interface id into a base pointer and a reference. The first
// two tests go through CountingObject's own QueryInterface and table; the last calls the two
// helpers directly with small tables. There they differ on a miss: QueryTableMatch leaves the out
// pointer alone so that a caller can try something else, while QueryTableAnswer is final and nulls
// it.
TEST(QueryTableTest, EachIdIsAnsweredByItsOwnBaseWithOneReference) {
    CountingObject object;
    void* out = nullptr;

    ASSERT_EQ(object.QueryInterface(IFirst::iid, &out), KQ_OK);
    EXPECT_EQ(out, static_cast<IFirst*>(&object));
    EXPECT_EQ(static_cast<IFirst*>(out)->First(), 1);

    ASSERT_EQ(object.QueryInterface(ISecond::iid, &out), KQ_OK);
    EXPECT_EQ(out, static_cast<ISecond*>(&object));
    EXPECT_EQ(static_cast<ISecond*>(out)->Second(), 2);

    ASSERT_EQ(object.QueryInterface(IUnknown::iid, &out), KQ_OK);
    EXPECT_EQ(out, static_cast<IThird*>(&object));
    EXPECT_NE(out, static_cast<void*>(&object)) << "the bases must not all sit at offset 0";

    // One for each of the three queries, none of which is released here.
    EXPECT_EQ(object.refs, 3);
    EXPECT_EQ(object.addRefs, 3);
}

TEST(QueryTableTest, UnknownIdNullsTheOutPointerAndCountsNothing) {
    CountingObject object;
    KQIID unknown = IFirst::iid;
    // Only the last byte differs from a known id, so a comparison that stopped early would wrongly
    // match.
    unknown.bytes[15] = 0x7f;
    // Starts non-null, so the null afterwards must have been written by the failed query.
    void* out = &object;
    EXPECT_EQ(object.QueryInterface(unknown, &out), KQ_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object.addRefs, 0);
}

TEST(QueryTableTest, EarlierEntryWinsAndAMissLeavesTheOutPointerForLaterSteps) {
    CountingObject object;
    // The same id twice with different bases, so the address returned tells which entry was used.
    static const QueryTableEntry<CountingObject> first[] = {
        KQ_QUERY_ENTRY_AS(CountingObject, IUnknown, ISecond),
        KQ_QUERY_ENTRY_AS(CountingObject, IUnknown, IFirst),
        KQ_QUERY_TABLE_END,
    };
    static const QueryTableEntry<CountingObject> empty[] = {KQ_QUERY_TABLE_END};

    void* out = nullptr;
    ASSERT_TRUE(QueryTableMatch(&object, first, IUnknown::iid, &out));
    EXPECT_EQ(out, static_cast<ISecond*>(&object));
    EXPECT_EQ(object.refs, 1);

    void* untouched = &object;
    EXPECT_FALSE(QueryTableMatch(&object, first, IThird::iid, &untouched));
    EXPECT_EQ(untouched, &object);
    EXPECT_EQ(QueryTableAnswer(&object, empty, IUnknown::iid, &untouched), KQ_E_NOINTERFACE);
    EXPECT_EQ(untouched, nullptr);
    // Still the single reference from the first match; neither miss added one.
    EXPECT_EQ(object.refs, 1);
}

}  // namespace
