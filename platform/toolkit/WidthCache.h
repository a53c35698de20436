// Widths of texts already measured, for one font in one code page (the caller keeps one cache
// per pair, so a width is never handed out for a font or code page it was not measured in).
// A list measures the same lines again each time it rebuilds its tooltips, and shaping a text
// costs far more than finding its width again.
//
// The texts sit end to end in one block and the slots of an open-addressing table point into
// it, so that finding a width touches a slot and the bytes it compares, nothing else.
//
// A list asks for the same texts in the same order each time, and in a large table every slot
// it finds is a miss of the processor's cache. Each slot therefore remembers the slot found
// right after it last time: the next lookup tries that one first, without hashing, and it is
// fetched ahead while the caller reads its next line.
//
// When the cache is full it starts again (Invalidate), so a list of more lines than it holds
// measures again, as it would without it. The generation names the widths held and moves on
// at each Invalidate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KqWidthCache {
public:
    struct Limits {
        size_t texts = size_t(1) << 18;
        size_t bytes = size_t(32) << 20;
    };

    KqWidthCache() : KqWidthCache(Limits()) {}
    explicit KqWidthCache(Limits bounds) : limits(bounds) {}

    // The width kept for the text, if any.
    bool Find(const char* text, int32_t length, int32_t* width);
    // Keeps the width just measured for the text; a text kept already gets the new width.
    void Keep(const char* text, int32_t length, int32_t width);
    // Lets every width go.
    void Invalidate();

    uint64_t Generation() const { return generation; }
    size_t Count() const { return used; }
    size_t Bytes() const { return bytes.size(); }

private:
    static constexpr uint32_t kNone = ~uint32_t(0);
    struct Slot {
        uint64_t hash;
        uint32_t offset;
        int32_t length;  // -1: free
        int32_t width;
        uint32_t next;  // the slot found after this one last time, or kNone
    };

    static uint64_t Hash(const char* text, int32_t length);
    bool Holds(const Slot& slot, const char* text, int32_t length) const;
    Slot* Predicted(const char* text, int32_t length);
    Slot* Lookup(uint64_t hash, const char* text, int32_t length);
    void Followed(Slot* slot);
    bool MakeRoom(int32_t length);
    void Grow();
    uint32_t Place(const Slot& kept);

    Limits limits;
    std::vector<Slot> entries;
    std::string bytes;
    size_t used = 0;
    uint32_t last = kNone;  // the slot found or kept last
    uint64_t generation = 1;
};
