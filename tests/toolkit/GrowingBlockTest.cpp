// SPDX-License-Identifier: MIT
// The growing block and array: what they hold through growth from the heap into mapped pages,
// insertion and removal anywhere, and emptying with and without giving the room back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/toolkit/GrowingBlock.h"

namespace {

// Appends of every size, across the size from which blocks are mapped, keep every byte.
TEST(GrowingBlockTest, KeepsEveryByteAppendedAcrossEveryGrowth) {
    KqGrowingBlock block;
    std::string expected;
    uint32_t state = 7;
    while (expected.size() < 3 * KqGrowingBlock::kMapped) {
        state = state * 1103515245u + 12345u;
        std::string piece((state >> 16) % 5000, static_cast<char>('a' + (state >> 8) % 26));
        block.Append(piece.data(), piece.size());
        expected += piece;
        ASSERT_EQ(expected.size(), block.Size());
        ASSERT_GE(block.Capacity(), block.Size());
    }
    EXPECT_EQ(expected, std::string(block.Data(), block.Size()));

    const size_t room = block.Capacity();
    block.Clear();
    EXPECT_EQ(0u, block.Size());
    EXPECT_EQ(room, block.Capacity()) << "emptying keeps the room";
    block.Release();
    EXPECT_EQ(0u, block.Capacity());
    EXPECT_EQ(nullptr, block.Data());
}

// Insertions and removals anywhere move the items after them as a vector would.
TEST(GrowingBlockTest, AnArrayInsertsAndErasesAsAVectorDoes) {
    KqGrowingArray<uint64_t> array;
    std::vector<uint64_t> expected;
    uint64_t next = 1;
    for (int round = 0; round < 200; ++round) {
        std::vector<uint64_t> items(static_cast<size_t>(round % 7 + 1) * 3000);
        for (uint64_t& item : items)
            item = next++;
        const size_t at = expected.size() * static_cast<size_t>(round % 3) / 2;
        array.insert(at, items.data(), items.size());
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), items.begin(),
                        items.end());
        if (round % 4 == 3) {
            const size_t from = expected.size() / 3, to = from + expected.size() / 4;
            array.erase(from, to);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(from),
                           expected.begin() + static_cast<std::ptrdiff_t>(to));
        }
        ASSERT_EQ(expected.size(), array.size()) << "round " << round;
    }
    ASSERT_GT(array.size() * sizeof(uint64_t), KqGrowingBlock::kMapped) << "the array is mapped";
    EXPECT_EQ(expected, std::vector<uint64_t>(array.begin(), array.end()));

    KqGrowingArray<uint64_t> other;
    other.push_back(42);
    array.swap(other);
    ASSERT_EQ(1u, array.size());
    EXPECT_EQ(42u, array[0]);
    EXPECT_EQ(expected.size(), other.size());
    other.resize(10);
    EXPECT_EQ(std::vector<uint64_t>(expected.begin(), expected.begin() + 10),
              std::vector<uint64_t>(other.begin(), other.end()));
}

} // namespace
