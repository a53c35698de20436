// SPDX-License-Identifier: MIT
// Large blocks for what the store keeps a million of: its records and their texts. A heap
// block apiece would pay a header and its rounding for each, and the time to find it. Blocks
// are aligned to their size, so whatever lies in one finds the block, and so its keeper,
// from its own address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace refhost {

constexpr size_t kStoreSlabBytes = size_t(1) << 18;

// Texts: a record points at its bytes without owning them, as it does at its folder's name,
// so a later change of the text takes a buffer of its own. A block goes back to the system
// once no record points into it.
class TextSlabs {
public:
    static constexpr size_t kSlabBytes = kStoreSlabBytes;

    TextSlabs() = default;
    // Every block goes, whatever still points into it.
    ~TextSlabs();
    TextSlabs(const TextSlabs&) = delete;
    TextSlabs& operator=(const TextSlabs&) = delete;

    // The n bytes and a terminator, copied into a block; null when the text is too long for
    // one or there is no memory, and the caller keeps the text as before.
    char* Keep(const char* bytes, size_t n);
    // A text Keep gave is no longer pointed at. Only for those, once each.
    static void Drop(const char* text);
    // The blocks held, for tests.
    size_t SlabCount() const { return slabs.size(); }

private:
    struct Slab {
        TextSlabs* owner;
        uint32_t live;   // texts pointing into it, and one while it is the block filled
        uint32_t index;  // in the owner's slabs
    };
    Slab* NewSlab();
    void Free(Slab* slab);

    std::vector<Slab*> slabs;
    Slab* current = nullptr;
    size_t used = 0;  // bytes of the current block taken, its header included
};

// Cells of one size for records. A cell given back is the next one taken; the blocks stay
// until the pool goes, as a heap keeps what was freed for its next requests.
class RecordPool {
public:
    // Cells of the record's size, each at its alignment (at least that of a pointer).
    RecordPool(size_t cellBytes, size_t alignment);
    ~RecordPool();
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    // A cell, or null without memory.
    void* Take();
    // A cell Take gave, back to its pool.
    static void Give(void* cell);
    size_t SlabCount() const { return slabs.size(); }
    // The number of the cell that starts at `address`, counted across the blocks in the order
    // they came (below CellCount), or none for any other address. Reads nothing there.
    bool CellNumber(const void* address, size_t* number) const;
    size_t CellCount() const { return slabs.size() * cellsPerSlab; }

private:
    struct Slab {
        RecordPool* owner;
    };
    size_t cell;
    size_t header;  // the block's own bytes before its first cell
    size_t cellsPerSlab;
    std::vector<void*> slabs;  // in the order they came
    // Each block's address and its place in `slabs`, by address.
    std::vector<std::pair<uintptr_t, size_t>> byAddress;
    void* freeCells = nullptr;  // each free cell holds the next one's address
    char* next = nullptr;
    char* end = nullptr;
};

} // namespace refhost
