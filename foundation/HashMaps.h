// SPDX-License-Identifier: MIT
// Chained hash maps of 17 buckets whose nodes come from NodeBlocks. Entries are only added
// or all dropped together; iteration goes bucket by bucket, newest first.
#pragma once

#include "ByteString.h"
#include "NodeBlock.h"

#include <cstdint>

// A map position: null at the end, all bits set before the start, else a node.
using MapPosition = void*;
#define MAP_BEFORE_START (reinterpret_cast<MapPosition>(~static_cast<uintptr_t>(0)))

template <class Node> class HashMapCore {
public:
    explicit HashMapCore(int32_t nodesPerBlock)
        : buckets(nullptr), bucketCount(17), count(0), freeList(nullptr), blocks(nullptr),
          blockSize(nodesPerBlock) {}
    HashMapCore(const HashMapCore&) = delete;
    HashMapCore& operator=(const HashMapCore&) = delete;

    // Replaces the bucket table with an empty one of n buckets.
    void InitBuckets(uint32_t n);
    void RemoveAll();
    int32_t GetCount() const { return count; }
    MapPosition GetStartPosition() const { return count ? MAP_BEFORE_START : nullptr; }

    Node** buckets;
    uint32_t bucketCount;
    int32_t count;
    Node* freeList;
    NodeBlock* blocks;
    int32_t blockSize;

protected:
    ~HashMapCore() { RemoveAll(); }
    Node* Find(const typename Node::KeyArg key, uint32_t bucket) const;
    // A fresh node at the head of the bucket's chain; null when memory runs out.
    Node* AddNode(uint32_t bucket);
    // The node at pos, moving pos to the next entry; null at the end.
    Node* Advance(MapPosition& pos) const;
};

struct StringMapNode {
    using KeyArg = const char*;
    StringMapNode() : next(nullptr), bucketIndex(0), key(emptyStringTemplate) {}
    StringMapNode* next;
    uint32_t bucketIndex;
    ByteString key;
    ByteString value;
    bool Matches(const char* k) const;
};

struct IntPtrMapNode {
    using KeyArg = uint32_t;
    IntPtrMapNode() : next(nullptr), bucketIndex(0), key(0), value(0) {}
    IntPtrMapNode* next;
    uint32_t bucketIndex;
    uint32_t key;
    uintptr_t value;
    bool Matches(uint32_t k) const { return key == k; }
};

class StringMap : public HashMapCore<StringMapNode> {
public:
    explicit StringMap(int32_t nodesPerBlock = 10) : HashMapCore(nodesPerBlock) {}
    ~StringMap() = default;

    static uint32_t Hash(const char* key);
    int Lookup(const char* key, ByteString& value) const;
    // The value slot of the key, added with an empty value when absent; null when memory
    // runs out.
    ByteString* FindOrAdd(const char* key);
    void GetNextEntry(MapPosition& pos, ByteString& key, ByteString& value) const;
};

class IntPtrMap : public HashMapCore<IntPtrMapNode> {
public:
    explicit IntPtrMap(int32_t nodesPerBlock = 10) : HashMapCore(nodesPerBlock) {}
    ~IntPtrMap() = default;

    int Lookup(uint32_t key, uintptr_t& value) const;
    uintptr_t* FindOrAdd(uint32_t key);
    void GetNextEntry(MapPosition& pos, uint32_t& key, uintptr_t& value) const;
    // Calls visit(key, value) for every entry, in iteration order.
    template <class F> void ForEachEntry(F visit) const {
        MapPosition pos = GetStartPosition();
        while (pos) {
            uint32_t key = 0;
            uintptr_t value = 0;
            GetNextEntry(pos, key, value);
            visit(key, value);
        }
    }
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(StringMap) == 24 && sizeof(IntPtrMap) == 24, "a map is six words");
static_assert(offsetof(StringMap, bucketCount) == 4 && offsetof(StringMap, count) == 8 &&
                  offsetof(StringMap, freeList) == 12 && offsetof(StringMap, blocks) == 16 &&
                  offsetof(StringMap, blockSize) == 20,
              "map field offsets");
static_assert(sizeof(IntPtrMapNode) == 16 && sizeof(StringMapNode) == 56, "map node layouts");
#else
static_assert(offsetof(IntPtrMap, bucketCount) == sizeof(void*) &&
                  offsetof(IntPtrMap, count) == sizeof(void*) + 4 &&
                  offsetof(IntPtrMap, freeList) == sizeof(void*) + 8 &&
                  offsetof(IntPtrMap, blocks) == 2 * sizeof(void*) + 8 &&
                  offsetof(IntPtrMap, blockSize) == 3 * sizeof(void*) + 8,
              "map field order");
#endif
