// SPDX-License-Identifier: MIT
// One allocation of map nodes behind a three-word header. A map's blocks form a chain,
// newest first, and go back to the heap only all together.
#pragma once

#include <cstddef>
#include <cstdint>

struct NodeBlock {
    NodeBlock* next;
    int32_t nodeCount;
    int32_t reserved;

    // Allocates a block with room for `nodes` nodes of `nodeSize` bytes and links it in
    // front of `head`; null when memory runs out.
    static NodeBlock* Create(NodeBlock*& head, int32_t nodes, std::size_t nodeSize);
    // Frees this block and every block after it.
    void FreeChain();
    void* Nodes();
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(NodeBlock) == 12, "a block header is three words");
#endif
