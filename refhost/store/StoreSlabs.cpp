// SPDX-License-Identifier: MIT
#include "refhost/store/StoreSlabs.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

// Under the address sanitizer what was given back reads as freed memory, as it would from
// the heap.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define PB_FREED(start, bytes) ASAN_POISON_MEMORY_REGION(start, bytes)
#define PB_TAKEN(start, bytes) ASAN_UNPOISON_MEMORY_REGION(start, bytes)
#else
#define PB_FREED(start, bytes) ((void)(start), (void)(bytes))
#define PB_TAKEN(start, bytes) ((void)(start), (void)(bytes))
#endif

namespace refhost {

namespace {
static_assert((kStoreSlabBytes & (kStoreSlabBytes - 1)) == 0, "blocks are found by masking");

// Blocks come straight from the system, so one that is let go of is given back at once
// rather than kept by the heap for its next requests.
void* MapSlab() {
    constexpr size_t bytes = kStoreSlabBytes;
    // Twice the size is asked for because mmap promises only page alignment, and a run of 2S bytes
    // holds a whole slab on an S boundary wherever it starts. Starting at 1.25S, the slab begins
    // at 2S: 0.75S is cut from the front and 0.25S from the end.
    void* mapped = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + bytes - 1) & ~(uintptr_t(bytes) - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const uintptr_t tail = start + 2 * bytes - (aligned + bytes))
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}

// What was marked freed in it is unmarked first: the system may hand the same addresses out
// again, and the marks would outlast the block.
void UnmapSlab(void* slab) {
    PB_TAKEN(slab, kStoreSlabBytes);
    munmap(slab, kStoreSlabBytes);
}

template <typename Slab>
Slab* SlabOf(const void* inside) {
    return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(inside) & ~(uintptr_t(kStoreSlabBytes) - 1));
}
} // namespace

TextSlabs::~TextSlabs() {
    for (Slab* slab : slabs)
        UnmapSlab(slab);
}

TextSlabs::Slab* TextSlabs::NewSlab() {
    void* block = MapSlab();
    if (!block)
        return nullptr;
    auto* slab = static_cast<Slab*>(block);
    slab->owner = this;
    // The count starts at one for the pool itself, so dropping every text cannot unmap the slab
    // while Keep still writes into it.
    slab->live = 1;
    slab->index = static_cast<uint32_t>(slabs.size());
    slabs.push_back(slab);
    return slab;
}

char* TextSlabs::Keep(const char* bytes, size_t n) {
    const size_t need = n + 1;
    if (need > kSlabBytes - sizeof(Slab))
        return nullptr;
    if (!current || used + need > kSlabBytes) {
        // Mapped before the old slab is let go: on failure current and used stay as they were, and
        // a shorter text may still fit.
        Slab* slab = NewSlab();
        if (!slab)
            return nullptr;
        // Gives up the pool's own count. The old slab goes now if its texts are all dropped,
        // otherwise with the last Drop.
        if (current && --current->live == 0)
            Free(current);
        current = slab;
        used = sizeof(Slab);
    }
    char* text = reinterpret_cast<char*>(current) + used;
    std::memcpy(text, bytes, n);
    text[n] = 0;
    used += need;
    ++current->live;
    return text;
}

// The text must come from Keep, since its slab is found by masking the address. Its bytes are not
// reused; memory goes back a whole slab at a time.
void TextSlabs::Drop(const char* text) {
    PB_FREED(text, std::strlen(text) + 1);
    Slab* slab = SlabOf<Slab>(text);
    if (--slab->live == 0)
        slab->owner->Free(slab);
}

void TextSlabs::Free(Slab* slab) {
    // The last slab moves into the vacated place, so nothing is searched or shifted. Its index
    // must follow, because a later Free relies on it.
    Slab* last = slabs.back();
    slabs[slab->index] = last;
    last->index = slab->index;
    slabs.pop_back();
    UnmapSlab(slab);
}

// Sizes are rounded up to the alignment: 20 bytes at alignment 8 become (20 + 7) / 8 * 8 = 24. A
// cell must also have room for a pointer, as Give stores the free list's link in it.
RecordPool::RecordPool(size_t cellBytes, size_t alignment)
    : cell((cellBytes + alignment - 1) / alignment * alignment),
      header((sizeof(Slab) + alignment - 1) / alignment * alignment),
      cellsPerSlab((kStoreSlabBytes - header) / cell) {}

// Only memory is released; no destructor runs for a record still in a cell.
RecordPool::~RecordPool() {
    for (void* slab : slabs)
        UnmapSlab(slab);
}

void* RecordPool::Take() {
    if (freeCells) {
        void* taken = freeCells;
        // Unmarked before the link to the next free cell is read from it.
        PB_TAKEN(taken, cell);
        freeCells = *static_cast<void**>(taken);
        return taken;
    }
    if (!next || next + cell > end) {
        void* block = MapSlab();
        if (!block)
            return nullptr;
        // Pairs the address with the slab's position in slabs, so it is built before the
        // push_back.
        const std::pair<uintptr_t, size_t> entry(reinterpret_cast<uintptr_t>(block), slabs.size());
        byAddress.insert(std::upper_bound(byAddress.begin(), byAddress.end(), entry), entry);
        slabs.push_back(block);
        static_cast<Slab*>(block)->owner = this;
        next = static_cast<char*>(block) + header;
        end = static_cast<char*>(block) + kStoreSlabBytes;
    }
    void* taken = next;
    next += cell;
    return taken;
}

// Numbers follow the order slabs were mapped, not their addresses: with 100 cells per slab, the
// third cell of the second slab is 1 * 100 + 2 = 102. True means the address starts a cell, not
// that the cell is in use.
bool RecordPool::CellNumber(const void* address, size_t* number) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    const uintptr_t base = at & ~(uintptr_t(kStoreSlabBytes) - 1);
    auto found = std::lower_bound(byAddress.begin(), byAddress.end(), std::pair<uintptr_t, size_t>(base, 0));
    if (found == byAddress.end() || found->first != base || at - base < header)
        return false;
    const size_t offset = at - base - header;
    if (offset % cell != 0 || offset / cell >= cellsPerSlab)
        return false;
    *number = found->second * cellsPerSlab + offset / cell;
    return true;
}

void RecordPool::Give(void* taken) {
    if (!taken)
        return;
    RecordPool* owner = SlabOf<Slab>(taken)->owner;
    *static_cast<void**>(taken) = owner->freeCells;
    // The cell becomes the head of the list, so the last one given is the first taken again. It is
    // marked freed only after the link is written.
    owner->freeCells = taken;
    PB_FREED(taken, owner->cell);
}

} // namespace refhost
