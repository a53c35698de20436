// SPDX-License-Identifier: MIT
#include "foundation/NodeBlock.h"

#include "platform/crt/kqcrt.h"

#include <cstdint>

namespace {
// Nodes start after the header, aligned for pointers.
constexpr std::size_t HeaderSize() {
    // Rounds the header up to pointer alignment: with 8-byte pointers, (16 + 7) / 8 * 8 = 16.
    return (sizeof(NodeBlock) + alignof(void*) - 1) / alignof(void*) * alignof(void*);
}
} // namespace

NodeBlock* NodeBlock::Create(NodeBlock*& head, int32_t nodes, std::size_t nodeSize) {
    // Dividing the space left after the header, instead of multiplying, keeps the test itself from
    // wrapping, so the byte count passed to kq_malloc fits in size_t.
    if (nodes <= 0 || nodeSize == 0 || static_cast<std::size_t>(nodes) > (SIZE_MAX - HeaderSize()) / nodeSize)
        return nullptr;
    auto* block = static_cast<NodeBlock*>(kq_malloc(HeaderSize() + nodes * nodeSize));
    if (!block)
        return nullptr;
    block->next = head;
    block->nodeCount = nodes;
    block->reserved = 0;
    head = block;
    return block;
}

void NodeBlock::FreeChain() {
    NodeBlock* block = this;
    while (block) {
        // The link lies in the memory about to be freed, so it is read first.
        NodeBlock* following = block->next;
        kq_free(block);
        block = following;
    }
}

void* NodeBlock::Nodes() { return reinterpret_cast<char*>(this) + HeaderSize(); }
