// SPDX-License-Identifier: MIT
#include "foundation/HashMaps.h"

#include "foundation/Multibyte.h"
#include "platform/crt/kqcrt.h"

#include <cstring>
#include <new>

// Implements chained hash tables from strings to strings and from 32-bit integers to pointer-sized
// values. The public methods reduce a key to a bucket modulo bucketCount and pass it to the shared
// Find and AddNode, so that count must never be zero. AddNode creates the bucket table on first
// use and takes nodes from a free list that is refilled one block at a time. Each node records its
// bucket, which lets Advance continue from a node without hashing its key again. Nodes stay at
// their address until RemoveAll destroys them and frees their blocks.
template <class Node> void HashMapCore<Node>::InitBuckets(uint32_t n) {
    if (n == 0)
        n = 1;
    // Entries hang off the old table; drop them with it rather than leak their texts.
    if (count)
        RemoveAll();
    // RemoveAll has already nulled the table if there were entries, so this frees the table of a
    // map without any.
    kq_free(buckets);
    buckets = static_cast<Node**>(kq_calloc(n, sizeof(Node*)));
    // Without a table the map simply stays empty; the count must still make sense.
    bucketCount = n;
}

// Destroys the chained nodes by hand, since they were built by placement new, and then frees their
// storage in blocks. bucketCount survives, so the next AddNode rebuilds a table of the same size.
template <class Node> void HashMapCore<Node>::RemoveAll() {
    if (buckets) {
        for (uint32_t i = 0; i < bucketCount; ++i) {
            for (Node* node = buckets[i]; node;) {
                // The link must be read before the destructor ends the node's lifetime.
                Node* following = node->next;
                node->~Node();
                node = following;
            }
        }
        kq_free(buckets);
        buckets = nullptr;
    }
    count = 0;
    // The free nodes lie inside the blocks released below, so the list cannot outlive them. They
    // hold no constructed object and need no destructor.
    freeList = nullptr;
    if (blocks)
        blocks->FreeChain();
    blocks = nullptr;
}

template <class Node>
Node* HashMapCore<Node>::Find(const typename Node::KeyArg key, uint32_t bucket) const {
    // There is no table before the first insertion or after RemoveAll.
    if (!buckets)
        return nullptr;
    for (Node* node = buckets[bucket]; node; node = node->next)
        if (node->Matches(key))
            return node;
    return nullptr;
}

// Does not look for duplicates: callers run Find first and fill in the key afterwards.
template <class Node> Node* HashMapCore<Node>::AddNode(uint32_t bucket) {
    if (!buckets) {
        InitBuckets(bucketCount);
        if (!buckets)
            return nullptr;
    }
    if (!freeList) {
        NodeBlock* block = NodeBlock::Create(blocks, blockSize > 0 ? blockSize : 1, sizeof(Node));
        if (!block)
            return nullptr;
        // Pushed from the last to the first, so the block's first node goes out first.
        Node* nodes = static_cast<Node*>(block->Nodes());
        for (int32_t i = block->nodeCount - 1; i >= 0; --i) {
            Node* free = &nodes[i];
            // No Node exists in this storage yet, so the link to the next free node is copied as
            // raw bytes into its start.
            std::memcpy(static_cast<void*>(free), &freeList, sizeof freeList);
            freeList = free;
        }
    }
    Node* raw = freeList;
    Node* nextFree;
    // Must come before the construction below, which overwrites the link.
    std::memcpy(&nextFree, static_cast<void*>(raw), sizeof nextFree);
    freeList = nextFree;
    Node* node = new (raw) Node();
    ++count;
    node->bucketIndex = bucket;
    node->next = buckets[bucket];
    buckets[bucket] = node;
    return node;
}

// Moves pos ahead before returning, so pos is already null when the last entry is handed out.
// RemoveAll leaves a saved position dangling.
template <class Node> Node* HashMapCore<Node>::Advance(MapPosition& pos) const {
    if (!pos || !buckets)
        return pos = nullptr, nullptr;
    Node* node;
    if (pos == MAP_BEFORE_START) {
        node = nullptr;
        for (uint32_t i = 0; i < bucketCount && !node; ++i)
            node = buckets[i];
        if (!node)
            return pos = nullptr, nullptr;
    } else {
        node = static_cast<Node*>(pos);
    }
    Node* next = node->next;
    // At the end of a chain the search goes on in later buckets: after the last node of bucket 3,
    // with bucket 4 empty, pos becomes the head of bucket 5.
    for (uint32_t i = node->bucketIndex + 1; !next && i < bucketCount; ++i)
        next = buckets[i];
    pos = next;
    return node;
}

// The template bodies are visible only in this source file, so a map with another node type needs
// its own instantiation here.
template class HashMapCore<StringMapNode>;
template class HashMapCore<IntPtrMapNode>;

// A null key equals the empty one, in line with Hash, which gives 0 for both.
bool StringMapNode::Matches(const char* k) const { return std::strcmp(key.data, k ? k : "") == 0; }

uint32_t StringMap::Hash(const char* key) {
    uint32_t h = 0;
    if (!key)
        return h;
    // Steps by character but adds only the byte at each character's start; keys that differ in
    // later bytes collide and are told apart by Matches. "ab" gives 97 * 33 + 98 = 3299, bucket 1
    // of 17. Bytes from 0x80 up are added sign-extended.
    for (const char* p = key; *p; p = NextChar(p))
        h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return h;
}

int StringMap::Lookup(const char* key, ByteString& value) const {
    if (count == 0)
        return 0;
    StringMapNode* node = Find(key, Hash(key) % bucketCount);
    // A miss leaves the caller's `value` untouched.
    if (!node)
        return 0;
    value.Assign(node->value);
    return 1;
}

// The returned slot stays valid while other keys are added, because nodes do not move.
ByteString* StringMap::FindOrAdd(const char* key) {
    uint32_t bucket = Hash(key) % bucketCount;
    if (StringMapNode* node = Find(key, bucket))
        return &node->value;
    StringMapNode* node = AddNode(bucket);
    if (!node)
        return nullptr;
    node->key.Assign(key);
    return &node->value;
}

void StringMap::GetNextEntry(MapPosition& pos, ByteString& key, ByteString& value) const {
    if (StringMapNode* node = Advance(pos)) {
        key.Assign(node->key);
        value.Assign(node->value);
    }
}

int IntPtrMap::Lookup(uint32_t key, uintptr_t& value) const {
    if (count == 0)
        return 0;
    // The key is its own hash: with 17 buckets, 3 and 20 share bucket 3.
    IntPtrMapNode* node = Find(key, key % bucketCount);
    if (!node)
        return 0;
    value = node->value;
    return 1;
}

// A new slot starts at 0, so the result alone does not tell a fresh entry from a stored 0.
uintptr_t* IntPtrMap::FindOrAdd(uint32_t key) {
    uint32_t bucket = key % bucketCount;
    if (IntPtrMapNode* node = Find(key, bucket))
        return &node->value;
    IntPtrMapNode* node = AddNode(bucket);
    if (!node)
        return nullptr;
    node->key = key;
    return &node->value;
}

void IntPtrMap::GetNextEntry(MapPosition& pos, uint32_t& key, uintptr_t& value) const {
    // At the end neither output is written.
    if (IntPtrMapNode* node = Advance(pos)) {
        key = node->key;
        value = node->value;
    }
}
