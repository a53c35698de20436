// SPDX-License-Identifier: MIT
#include "CodePageScope.h"

#include "foundation/HashMaps.h"
#include "platform/crt/kqcrt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Checks StringMap and IntPtrMap through their return values and their open fields: hash values,
// bucket placement, node blocks, iteration order and memory use. Keys and Entries start at
// GetStartPosition and call GetNextEntry until the position turns null, so their vectors keep the
// map's own iteration order. ExpectEmptyMap holds the state that RemoveAll must leave. Memory
// tests read the live allocation count before the map exists and compare against it once the map
// is emptied or destroyed. Allocation failures are switched on by count and must be switched off
// with -1 before the map is used normally again.
std::vector<uint32_t> Keys(const IntPtrMap& map) {
    std::vector<uint32_t> keys;
    MapPosition pos = map.GetStartPosition();
    while (pos) {
        uint32_t key = 0;
        uintptr_t value = 0;
        map.GetNextEntry(pos, key, value);
        keys.push_back(key);
    }
    return keys;
}

std::vector<std::pair<std::string, std::string>> Entries(const StringMap& map) {
    std::vector<std::pair<std::string, std::string>> entries;
    MapPosition pos = map.GetStartPosition();
    while (pos) {
        ByteString key, value;
        map.GetNextEntry(pos, key, value);
        entries.emplace_back(key.data, value.data);
    }
    return entries;
}

// Every map must give all its memory back once emptied.
template <class Map> void ExpectEmptyMap(const Map& map) {
    EXPECT_EQ(map.count, 0);
    EXPECT_EQ(map.buckets, nullptr);
    EXPECT_EQ(map.blocks, nullptr);
    EXPECT_EQ(map.freeList, nullptr);
    // The bucket count stays at 17 although the table itself is gone.
    EXPECT_EQ(map.bucketCount, 17u);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

} // namespace

TEST(StringMap, HashIsTimes33PlusTheSignedLeadByte) {
    EXPECT_EQ(StringMap::Hash("a"), 97u);
    EXPECT_EQ(StringMap::Hash("a") % 17, 12u);
    EXPECT_EQ(StringMap::Hash("b") % 17, 13u);
    // As a signed char, 0xE9 is 233 - 256 = -23, which wraps to 4294967273 as a uint32_t. Reading
    // the byte as unsigned would give 233 and another bucket.
    EXPECT_EQ(StringMap::Hash("\xE9"), static_cast<uint32_t>(-23));
    EXPECT_EQ(StringMap::Hash("ab"), 97u * 33 + 98);
    EXPECT_EQ(StringMap::Hash(""), 0u);
    EXPECT_EQ(StringMap::Hash(nullptr), 0u);
    {
        CodePageScope cp(932);
        // 0x95 is -107 as a signed char. The trail byte 0x5C is skipped, so there is no second
        // round of times 33.
        EXPECT_EQ(StringMap::Hash(SJIS_HYOU), static_cast<uint32_t>(-107))
            << "only the lead byte of a double-byte character counts";
        EXPECT_EQ(StringMap::Hash("a" SJIS_HYOU), 97u * 33 - 107);
    }
    {
        CodePageScope cp(1252);
        // Here both bytes are characters of their own: -107 * 33 + 92 = -3439, wrapped to 32 bits.
        EXPECT_EQ(StringMap::Hash(SJIS_HYOU), static_cast<uint32_t>(-107 * 33 + 0x5C));
    }
}

TEST(StringMap, FindOrAddLookupAndIteration) {
    long live = kq_live_allocations();
    {
        StringMap map;
        ByteString out("untouched");
        EXPECT_EQ(map.Lookup("a", out), 0);
        EXPECT_EQ(map.buckets, nullptr) << "no table before the first insertion";

        map.FindOrAdd("b")->Assign("2");
        map.FindOrAdd("a")->Assign("1");
        map.FindOrAdd("r")->Assign("3"); // 'r' = 114, bucket 12 like 'a'
        // A second call for a present key must answer the same entry, which is also why the count
        // below stays at 3.
        EXPECT_EQ(map.FindOrAdd("a"), map.FindOrAdd("a"));
        EXPECT_EQ(map.count, 3);
        EXPECT_EQ(map.Lookup("a", out), 1);
        EXPECT_STREQ(out.data, "1");
        EXPECT_EQ(map.Lookup("A", out), 0) << "keys are case-sensitive";
        EXPECT_EQ(map.Lookup("ab", out), 0);

        using E = std::vector<std::pair<std::string, std::string>>;
        // Buckets are walked upwards, 12 before 13, and a new entry goes to the front of its
        // bucket, so "r" precedes the older "a".
        EXPECT_EQ(Entries(map), (E{{"r", "3"}, {"a", "1"}, {"b", "2"}}));
        map.RemoveAll();
        ExpectEmptyMap(map);
        // The string still owns the looked-up "1", which would count as a live allocation in the
        // next check.
        out.Empty();
        EXPECT_EQ(kq_live_allocations(), live);

        // An entry is left in the map on purpose, so the check after the scope covers the
        // destructor and not RemoveAll.
        map.FindOrAdd("again")->Assign("value kept until destruction");
    }
    EXPECT_EQ(kq_live_allocations(), live);
}

TEST(StringMap, DoubleByteKeysInCodePage932) {
    CodePageScope cp(932);
    StringMap map;
    // The third key ends in a trail byte 0x5C followed by a real backslash, and the fourth is that
    // backslash alone. Each must find its own entry.
    const char* keys[] = {SJIS_HYOU, SJIS_SO, SJIS_NOU "\\", "\\"};
    for (const char* k : keys)
        map.FindOrAdd(k)->Assign(k);
    for (const char* k : keys) {
        ByteString v;
        ASSERT_EQ(map.Lookup(k, v), 1) << k;
        EXPECT_STREQ(v.data, k);
    }
    EXPECT_EQ(map.count, 4);
}

TEST(IntPtrMap, KeysModuloSeventeenNewestFirst) {
    IntPtrMap map;
    *map.FindOrAdd(5) = 50;
    *map.FindOrAdd(22) = 220;
    *map.FindOrAdd(1) = 10;
    *map.FindOrAdd(16) = 160;
    *map.FindOrAdd(18) = 180;
    *map.FindOrAdd(0xFFFFFFFFu) = 1; // 4294967295 % 17 == 1
    EXPECT_EQ(map.buckets[5]->key, 22u);
    // Bucket 0 gives 0xFFFFFFFF (17 * 252645135), bucket 1 gives 18 then 1, bucket 5 gives 22 then
    // 5, and bucket 16 gives 16.
    EXPECT_EQ(Keys(map), (std::vector<uint32_t>{0xFFFFFFFFu, 18, 1, 22, 5, 16}));
    uintptr_t v = 0;
    EXPECT_EQ(map.Lookup(22, v), 1);
    EXPECT_EQ(v, 220u);
    // 39 % 17 is 5, so the search runs through the chain of 22 and 5 and has to reject both by
    // key.
    EXPECT_EQ(map.Lookup(39, v), 0);
}

TEST(IntPtrMap, NodesComeFromBlocksInOrder) {
    long live = kq_live_allocations();
    {
        // The constructor argument is the number of nodes per block, so the ten keys below use up
        // exactly one block.
        IntPtrMap map(10);
        for (uint32_t k = 0; k < 10; ++k)
            map.FindOrAdd(k * 17); // all in bucket 0
        ASSERT_NE(map.blocks, nullptr);
        EXPECT_EQ(map.blocks->next, nullptr);
        EXPECT_EQ(map.blocks->nodeCount, 10);
        EXPECT_EQ(map.blocks->reserved, 0);
        EXPECT_EQ(map.freeList, nullptr);
        auto* nodes = static_cast<IntPtrMapNode*>(map.blocks->Nodes());
        for (uint32_t k = 0; k < 10; ++k)
            EXPECT_EQ(nodes[k].key, k * 17) << "the block's first node goes out first";

        NodeBlock* first = map.blocks;
        // The free list is empty, so this eleventh key forces a second block.
        map.FindOrAdd(1000);
        EXPECT_EQ(map.blocks->next, first) << "newest block in front";
        EXPECT_EQ(kq_live_allocations(), live + 3) << "bucket table and two blocks";
        map.RemoveAll();
        ExpectEmptyMap(map);
    }
    EXPECT_EQ(kq_live_allocations(), live);
}

TEST(IntPtrMap, OutOfMemoryAddsNothing) {
    IntPtrMap map;
    // With 0 the very next allocation fails, which is the bucket table.
    kq_fail_allocations_after(0);
    EXPECT_EQ(map.FindOrAdd(3), nullptr);
    kq_fail_allocations_after(1); // the table, but no block
    EXPECT_EQ(map.FindOrAdd(3), nullptr);
    kq_fail_allocations_after(-1);
    EXPECT_EQ(map.count, 0);
    // A failed insertion must leave nothing to iterate, whether or not the table was obtained.
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    ASSERT_NE(map.FindOrAdd(3), nullptr);
    EXPECT_EQ(map.count, 1);
}

TEST(IntPtrMap, IterationFromAStalePositionIsHarmless) {
    IntPtrMap map;
    // This start marker is not null, so the call has to notice the absent table itself, end the
    // iteration and leave key and value as they were.
    MapPosition pos = MAP_BEFORE_START;
    uint32_t key = 7;
    uintptr_t value = 9;
    map.GetNextEntry(pos, key, value); // no table at all
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(key, 7u);
    map.GetNextEntry(pos, key, value);
    EXPECT_EQ(value, 9u);
}
