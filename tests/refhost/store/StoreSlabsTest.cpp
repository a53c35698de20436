// SPDX-License-Identifier: MIT
// The blocks the store keeps its records and their texts in: every text reads back as kept,
// and a block of texts goes once nothing points into it, except the one being filled; a
// record's cell is its own until given back, and then the next one taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "refhost/store/StoreSlabs.h"

namespace {

using refhost::RecordPool;
using refhost::TextSlabs;

std::string Text(size_t i) { return "text " + std::to_string(i) + std::string(i % 37, 'x'); }

TEST(TextSlabsTest, TextsReadBackAndABlockGoesWithItsLastText) {
    TextSlabs slabs;
    std::vector<const char*> kept;
    // Enough for several blocks.
    size_t bytes = 0;
    for (size_t i = 0; bytes < 3 * TextSlabs::kSlabBytes; ++i) {
        const std::string text = Text(i);
        kept.push_back(slabs.Keep(text.data(), text.size()));
        ASSERT_NE(nullptr, kept.back());
        bytes += text.size() + 1;
    }
    const size_t blocks = slabs.SlabCount();
    ASSERT_GE(blocks, 3u);
    for (size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(Text(i), kept[i]) << i;

    // Every other text let go of: no block is empty, none goes.
    for (size_t i = 0; i < kept.size(); i += 2)
        TextSlabs::Drop(kept[i]);
    EXPECT_EQ(blocks, slabs.SlabCount());
    for (size_t i = 1; i < kept.size(); i += 2)
        ASSERT_EQ(Text(i), kept[i]) << i;
    // The rest: the full blocks go, the one being filled stays and takes more.
    for (size_t i = 1; i < kept.size(); i += 2)
        TextSlabs::Drop(kept[i]);
    EXPECT_EQ(1u, slabs.SlabCount());
    const char* more = slabs.Keep("more", 4);
    ASSERT_NE(nullptr, more);
    EXPECT_STREQ("more", more);
    EXPECT_EQ(1u, slabs.SlabCount());
    TextSlabs::Drop(more);
}

TEST(TextSlabsTest, ATextLargerThanABlockIsLeftToTheCaller) {
    TextSlabs slabs;
    const std::string huge(TextSlabs::kSlabBytes, 'h');
    EXPECT_EQ(nullptr, slabs.Keep(huge.data(), huge.size()));
    // One that fills a block all but its header starts a block of its own after a small one.
    const char* small = slabs.Keep("smallest", 8);
    const std::string large(TextSlabs::kSlabBytes - 20, 'l');
    const char* big = slabs.Keep(large.data(), large.size());
    ASSERT_NE(nullptr, small);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(2u, slabs.SlabCount());
    EXPECT_EQ(large, big);
    EXPECT_STREQ("smallest", small);
    // The small text's block is full of nothing else: it goes with it.
    TextSlabs::Drop(small);
    EXPECT_EQ(1u, slabs.SlabCount());
    TextSlabs::Drop(big);
}

TEST(RecordPoolTest, CellsAreApartAlignedAndTakenAgainOnceGivenBack) {
    constexpr size_t kCell = 136;
    RecordPool pool(kCell, 8);
    std::vector<char*> cells;
    // Enough for several blocks; each cell is written whole, so an overlap shows as a
    // cell that no longer holds its own bytes.
    for (size_t i = 0; i < 3 * refhost::kStoreSlabBytes / kCell; ++i) {
        auto* cell = static_cast<char*>(pool.Take());
        ASSERT_NE(nullptr, cell);
        ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(cell) % 8) << i;
        std::memset(cell, static_cast<int>(i & 0xff), kCell);
        cells.push_back(cell);
    }
    EXPECT_GE(pool.SlabCount(), 3u);
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t b = 0; b < kCell; ++b)
            ASSERT_EQ(static_cast<char>(i & 0xff), cells[i][b]) << i;
    const size_t blocks = pool.SlabCount();
    std::set<void*> given;
    for (size_t i = 0; i < cells.size(); i += 3) {
        RecordPool::Give(cells[i]);
        given.insert(cells[i]);
    }
    // What was given back is taken again before the pool grows.
    for (size_t i = 0; i < given.size(); ++i)
        ASSERT_EQ(1u, given.count(pool.Take())) << i;
    EXPECT_EQ(blocks, pool.SlabCount());
    EXPECT_EQ(0u, given.count(pool.Take()));
    RecordPool::Give(nullptr);
}

} // namespace
