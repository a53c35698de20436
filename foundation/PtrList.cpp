// SPDX-License-Identifier: MIT
#include "foundation/PtrList.h"

#include "foundation/ByteString.h"
#include "platform/crt/kqcrt.h"

#include <new>

PtrList::~PtrList() {
    if (head)
        PtrList::RemoveAll();
    head = tail = nullptr;
    count = 0;
}

int PtrList::IsConsistent() const {
    if (count == 0)
        return !head && !tail;
    if (count < 0 || !head || !tail)
        return 0;
    return count == 1 ? head == tail : head != tail;
}

void PtrList::FreeNodes() {
    if (IsConsistent()) {
        // Bounded by the count, so a corrupted chain cannot make the walk run forever.
        int32_t remaining = count;
        PtrListNode* node = head;
        while (node && remaining-- > 0) {
            PtrListNode* next = node->next;
            FreeNode(node);
            node = next;
        }
    }
    count = 0;
    tail = nullptr;
    head = nullptr;
}

void PtrList::RemoveAll() { FreeNodes(); }

PtrListNode* PtrList::NewNode(PtrListNode* prev, PtrListNode* next) {
    auto* node = static_cast<PtrListNode*>(kq_malloc(sizeof(PtrListNode)));
    if (!node)
        return nullptr;
    node->prev = prev;
    node->next = next;
    node->item = 0;
    ++count;
    return node;
}

void PtrList::FreeNode(PtrListNode* node) {
    if (!node)
        return;
    kq_free(node);
    --count;
}

PtrListNode* PtrList::AddHead(uintptr_t item) {
    PtrListNode* node = NewNode(nullptr, head);
    if (!node)
        return nullptr;
    node->item = item;
    if (head)
        head->prev = node;
    else
        tail = node;
    head = node;
    return node;
}

PtrListNode* PtrList::AddTail(uintptr_t item) {
    PtrListNode* node = NewNode(tail, nullptr);
    if (!node)
        return nullptr;
    node->item = item;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
    return node;
}

PtrListNode* PtrList::InsertBefore(PtrListNode* node, uintptr_t item) {
    if (!node)
        return AddHead(item);
    PtrListNode* fresh = NewNode(node->prev, node);
    if (!fresh)
        return nullptr;
    fresh->item = item;
    if (node->prev)
        node->prev->next = fresh;
    else
        head = fresh;
    node->prev = fresh;
    return fresh;
}

PtrListNode* PtrList::InsertAfter(PtrListNode* node, uintptr_t item) {
    if (!node)
        return AddTail(item);
    PtrListNode* fresh = NewNode(node, node->next);
    if (!fresh)
        return nullptr;
    fresh->item = item;
    if (node->next)
        node->next->prev = fresh;
    else
        tail = fresh;
    node->next = fresh;
    return fresh;
}

PtrListNode* PtrList::RemoveAt(PtrListNode* node) {
    if (!node)
        return nullptr;
    if (node == head)
        head = node->next;
    else if (node->prev)
        node->prev->next = node->next;
    if (node == tail)
        tail = node->prev;
    else if (node->next)
        node->next->prev = node->prev;
    PtrListNode* result = node->next ? node->next : node->prev;
    FreeNode(node);
    return result;
}

PtrListNode* PtrList::Find(uintptr_t item, PtrListNode* after) const {
    for (PtrListNode* node = after ? after->next : head; node; node = node->next)
        if (node->item == item)
            return node;
    return nullptr;
}

uintptr_t PtrList::GetNext(ListPosition& pos) const {
    if (!pos)
        return 0;
    PtrListNode* node = pos;
    pos = node->next;
    return node->item;
}

PtrListNode* PtrList::FindIndex(int32_t index) const {
    if (index < 0 || index >= count)
        return nullptr;
    PtrListNode* node = head;
    while (node && index-- > 0)
        node = node->next;
    return node;
}

PooledPtrList::~PooledPtrList() {
    // The base must not free nodes one by one: they live inside the blocks.
    head = tail = nullptr;
    count = 0;
    ReleaseBlocks();
}

void PooledPtrList::ReleaseBlocks() {
    while (blocks) {
        Block* older = blocks->older;
        kq_free(blocks);
        blocks = older;
    }
    kept = fresh = nullptr;
    spare = freshLeft = capacity = 0;
}

void PooledPtrList::RemoveAll() {
    const int32_t held = count;
    if (IsConsistent() && head && !tail->next) {
        // The chain ends at the tail, so the whole of it joins the kept nodes in one step.
        tail->next = kept;
        kept = head;
        spare += held;
    }
    // A chain that cannot be trusted is not walked; its nodes stay unused in their blocks
    // until the blocks go.
    head = tail = nullptr;
    count = 0;
    // Far more room than the list used: let the blocks go while nothing is in the list.
    if (capacity > kFirstBlock && capacity / 4 > held)
        ReleaseBlocks();
}

bool PooledPtrList::AddBlock() {
    int32_t nodes = blocks ? blocks->nodes * 2 : kFirstBlock;
    if (nodes > kLargestBlock)
        nodes = kLargestBlock;
    if (capacity > INT32_MAX - nodes)
        return false;
    // The nodes follow the header at a node's alignment.
    constexpr size_t header = (sizeof(Block) + alignof(PtrListNode) - 1) / alignof(PtrListNode) *
                              alignof(PtrListNode);
    auto* block = static_cast<Block*>(
        kq_malloc(header + static_cast<size_t>(nodes) * sizeof(PtrListNode)));
    if (!block)
        return false;
    block->older = blocks;
    block->nodes = nodes;
    blocks = block;
    fresh = reinterpret_cast<PtrListNode*>(reinterpret_cast<char*>(block) + header);
    freshLeft = nodes;
    capacity += nodes;
    return true;
}

PtrListNode* PooledPtrList::NewNode(PtrListNode* prev, PtrListNode* next) {
    PtrListNode* node = nullptr;
    if (spare > 0 && kept) {
        node = kept;
        kept = node->next;
        --spare;
    } else {
        // A kept chain shorter than counted ends here; what it lost stays in its block.
        kept = nullptr;
        spare = 0;
        if (freshLeft == 0 && !AddBlock())
            return nullptr;
        node = fresh++;
        --freshLeft;
    }
    node->prev = prev;
    node->next = next;
    node->item = 0;
    ++count;
    return node;
}

void PooledPtrList::FreeNode(PtrListNode* node) {
    if (!node)
        return;
    node->next = kept;
    kept = node;
    ++spare;
    --count;
}

ByteStringList::~ByteStringList() { ByteStringList::RemoveAll(); }

void ByteStringList::RemoveAll() {
    // An inconsistent list is reset without visiting its nodes, items included.
    if (IsConsistent()) {
        int32_t remaining = count;
        for (PtrListNode* node = head; node && remaining-- > 0; node = node->next)
            delete reinterpret_cast<ByteString*>(node->item);
    }
    FreeNodes();
}
