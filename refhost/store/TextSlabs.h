// SPDX-License-Identifier: MIT
// The texts of the store's records, kept in large blocks rather than a heap block each: a
// million names and locations would otherwise pay a block header and its rounding apiece.
// A record points at its bytes without owning them, as it does at its folder's name, so a
// later change of the text takes a buffer of its own; a block goes back to the system once no
// record points into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace refhost {

class TextSlabs {
public:
    // Blocks are this large and this aligned, so a text finds its block from its address.
    static constexpr size_t kSlabBytes = size_t(1) << 18;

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
    static void Unmap(Slab* slab);

    std::vector<Slab*> slabs;
    Slab* current = nullptr;
    size_t used = 0;  // bytes of the current block taken, its header included
};

} // namespace refhost
