// SPDX-License-Identifier: MIT
// A doubly linked list of pointer-sized items. Its layout and the order of its virtual
// operations are shared with the host, which calls them on lists the module hands over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "foundation/SharedHeap.h"

struct PtrListNode {
    PtrListNode* next;
    PtrListNode* prev;
    uintptr_t item;
};

using ListPosition = PtrListNode*;

class PtrList : public SharedHeapObject {
public:
    PtrList() : head(nullptr), tail(nullptr), count(0) {}
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    virtual ~PtrList();
    // 1 when head, tail and count agree.
    virtual int IsConsistent() const;
    virtual void RemoveAll();
    // Returns the node that followed, or the one before when the node was the last.
    virtual PtrListNode* RemoveAt(PtrListNode* node);
    // A null node inserts at the head.
    virtual PtrListNode* InsertBefore(PtrListNode* node, uintptr_t item);
    // A null node inserts at the tail.
    virtual PtrListNode* InsertAfter(PtrListNode* node, uintptr_t item);
    // First node after `after` (or from the head) holding the item.
    virtual PtrListNode* Find(uintptr_t item, PtrListNode* after = nullptr) const;
    // A counted node with item 0, linked to nothing yet; null when memory runs out.
    virtual PtrListNode* NewNode(PtrListNode* prev, PtrListNode* next);
    virtual void FreeNode(PtrListNode* node);

    PtrListNode* AddHead(uintptr_t item);
    PtrListNode* AddTail(uintptr_t item);
    // The item at pos; pos moves on to the next node (null after the tail).
    uintptr_t GetNext(ListPosition& pos) const;
    PtrListNode* FindIndex(int32_t index) const;
    ListPosition GetHeadPosition() const { return head; }
    int32_t GetCount() const { return count; }

    template <class T> PtrListNode* AddTail(T* item) {
        return AddTail(reinterpret_cast<uintptr_t>(item));
    }

    PtrListNode* head;
    PtrListNode* tail;
    int32_t count;

protected:
    void FreeNodes();
};

// A list that owns ByteString items: emptying it deletes them.
class ByteStringList : public PtrList {
public:
    ~ByteStringList() override;
    void RemoveAll() override;
};

// A list that keeps the nodes it lets go and hands them out again, so that emptying it and
// filling it again costs no allocation per node. Nodes come from blocks it allocates itself,
// each holding more nodes than the last; emptying the list puts its whole chain on the kept
// nodes at once. The blocks go when the list goes, or when it is emptied holding far fewer
// nodes than it keeps. Only the virtual operations the base declares are replaced, so a host
// handed the list sees the same layout and table.
class PooledPtrList : public PtrList {
public:
    PooledPtrList() = default;
    ~PooledPtrList() override;
    void RemoveAll() override;
    // Null, with the list unchanged, when a new block is needed and cannot be had.
    PtrListNode* NewNode(PtrListNode* prev, PtrListNode* next) override;
    void FreeNode(PtrListNode* node) override;

    // Nodes held in all blocks, in the list or not.
    int32_t Capacity() const { return capacity; }
    // Nodes ready to be handed out without a new block.
    int32_t Spare() const { return spare + freshLeft; }

    // Nodes in the first block; each later one doubles, up to the last size.
    static constexpr int32_t kFirstBlock = 64;
    static constexpr int32_t kLargestBlock = 4096;

private:
    struct Block {
        Block* older;
        int32_t nodes;
    };
    bool AddBlock();
    void ReleaseBlocks();

    Block* blocks = nullptr;
    PtrListNode* kept = nullptr;    // let go and not yet handed out again, linked by `next`
    int32_t spare = 0;              // how many `kept` holds
    PtrListNode* fresh = nullptr;   // the newest block's nodes never handed out
    int32_t freshLeft = 0;
    int32_t capacity = 0;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(PtrList) == 16 && offsetof(PtrList, head) == 4 &&
                  offsetof(PtrList, tail) == 8 && offsetof(PtrList, count) == 12,
              "PtrList is a table pointer and three words");
static_assert(sizeof(PtrListNode) == 12 && offsetof(PtrListNode, prev) == 4 &&
                  offsetof(PtrListNode, item) == 8,
              "a node is three words");
#else
static_assert(offsetof(PtrList, head) == sizeof(void*) &&
                  offsetof(PtrList, tail) == 2 * sizeof(void*) &&
                  offsetof(PtrList, count) == 3 * sizeof(void*),
              "PtrList field order");
static_assert(sizeof(PtrListNode) == 3 * sizeof(void*), "a node is three words");
#endif
#pragma GCC diagnostic pop
