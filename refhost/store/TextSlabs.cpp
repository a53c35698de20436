// SPDX-License-Identifier: MIT
#include "refhost/store/TextSlabs.h"

#include <sys/mman.h>

#include <cstring>

namespace refhost {

namespace {
// Blocks come straight from the system, so one the records left is given back at once
// rather than kept by the heap for its next requests.
void* MapAligned(size_t bytes) {
    // Twice the size is mapped because mmap aligns only to pages, while Drop needs a block aligned
    // to its own size.
    void* mapped = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    // Rounds up to the next multiple of the block size. With 0x40000 bytes and a start of 0x10000
    // the block lies at 0x40000; 0x30000 bytes before it and 0x10000 after it are unmapped.
    const uintptr_t aligned = (start + bytes - 1) & ~(uintptr_t(bytes) - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const uintptr_t tail = start + 2 * bytes - (aligned + bytes))
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}
} // namespace

TextSlabs::~TextSlabs() {
    for (Slab* slab : slabs)
        Unmap(slab);
}

void TextSlabs::Unmap(Slab* slab) { munmap(slab, kSlabBytes); }

TextSlabs::Slab* TextSlabs::NewSlab() {
    void* block = MapAligned(kSlabBytes);
    if (!block)
        return nullptr;
    auto* slab = static_cast<Slab*>(block);
    slab->owner = this;
    // The one is the filling block's own hold, so dropping its last text cannot free it while Keep
    // still writes there.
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
        Slab* slab = NewSlab();
        if (!slab)
            return nullptr;
        // The old block gives up its hold only once a new one exists; if all its texts were
        // dropped meanwhile, no later Drop would free it.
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

void TextSlabs::Drop(const char* text) {
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(text) & ~(uintptr_t(kSlabBytes) - 1));
    if (--slab->live == 0)
        slab->owner->Free(slab);
}

void TextSlabs::Free(Slab* slab) {
    Slab* last = slabs.back();
    // The last block fills the gap, so its index must change before the pop.
    slabs[slab->index] = last;
    last->index = slab->index;
    slabs.pop_back();
    Unmap(slab);
}

} // namespace refhost
