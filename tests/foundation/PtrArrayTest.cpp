// SPDX-License-Identifier: MIT
#include "foundation/PtrArray.h"
#include "platform/crt/kqcrt.h"

#include <gtest/gtest.h>

namespace {
// Tests how PtrArray grows, shrinks, clears and refuses. Fill sizes an array exactly and stores 1
// to n, so a test can tell after a reallocation whether old values moved along. It passes -1 as
// the step, which leaves a growBy set beforehand in force. Elements, size and capacity are then
// read directly.
void Fill(PtrArray& a, int32_t n) {
    a.SetSize(n, -1);
    for (int32_t i = 0; i < n; ++i)
        a.elements[i] = static_cast<uintptr_t>(i + 1);
}
} // namespace

TEST(PtrArray, GrowthSteps) {
    struct Case {
        int32_t start;
        int32_t growBy;
        int32_t expectedCapacity;
    } cases[] = {
        {40, 0, 45}, {10000, 0, 11024}, {8, 0, 12}, {40, 16, 56}, {10000, 16, 10016}, {1, 0, 5},
        // A negative step is a step too: the array grows to exactly what it must hold.
        {40, -5, 41}, {10000, -2, 10001}, {8, INT32_MIN, 9},
    };
    // With growBy 0 the expected step is an eighth of the size, kept between 4 and 1024: 40 / 8 =
    // 5 gives 45, 8 / 8 = 1 is raised to 4 and gives 12, 10000 / 8 = 1250 is cut to 1024 and gives
    // 11024.
    for (const Case& c : cases) {
        PtrArray a;
        a.growBy = c.growBy;
        Fill(a, c.start);
        ASSERT_EQ(a.capacity, c.start) << "the first allocation is exact";
        // The index equals both size and capacity, so this write forces exactly one growth.
        a.SetAtGrow(c.start, 99);
        EXPECT_EQ(a.size, c.start + 1);
        EXPECT_EQ(a.capacity, c.expectedCapacity) << c.start << " by " << c.growBy;
        EXPECT_EQ(a.elements[0], 1u);
        EXPECT_EQ(a.elements[c.start - 1], static_cast<uintptr_t>(c.start));
        EXPECT_EQ(a.elements[c.start], 99u);
    }
}

TEST(PtrArray, SizesAndZeroFill) {
    PtrArray a;
    EXPECT_EQ(a.elements, nullptr);
    a.SetAtGrow(3, 7);
    EXPECT_EQ(a.size, 4);
    EXPECT_EQ(a.capacity, 4);
    EXPECT_EQ(a.GetAt(0), 0u);
    EXPECT_EQ(a.GetAt(3), 7u);

    uintptr_t* storage = a.elements;
    a.SetSize(1, -7);
    EXPECT_EQ(a.growBy, -7) << "only -1 keeps the step";
    a.SetSize(1, 32);
    EXPECT_EQ(a.elements, storage) << "shrinking keeps the storage";
    EXPECT_EQ(a.growBy, 32);
    // Slot 3 held 7 before the array shrank and the storage was kept, so the old value would show
    // again if it were not cleared.
    a.SetSize(4, -1);
    EXPECT_EQ(a.GetAt(3), 0u) << "values coming back into use are cleared";
    EXPECT_EQ(a.growBy, 32);

    a.SetSize(0, -1);
    EXPECT_EQ(a.elements, nullptr);
    EXPECT_EQ(a.capacity, 0);
}

TEST(PtrArray, BadIndexesAndOutOfMemory) {
    PtrArray a;
    Fill(a, 2);
    EXPECT_EQ(a.SetAtGrow(-1, 5), 0);
    EXPECT_EQ(a.SetSize(-3, -1), 0);
    EXPECT_EQ(a.GetAt(-1), 0u);
    EXPECT_EQ(a.GetAt(2), 0u);
    EXPECT_EQ(a.size, 2);

    kq_fail_allocations_after(0);
    // Index 100 lies beyond the capacity of 2 and needs new storage. The old block must stay in
    // place until the new one is obtained, or the values checked below would be lost.
    EXPECT_EQ(a.SetAtGrow(100, 5), 0);
    kq_fail_allocations_after(-1);
    EXPECT_EQ(a.size, 2);
    EXPECT_EQ(a.capacity, 2);
    EXPECT_EQ(a.GetAt(1), 2u);
}
