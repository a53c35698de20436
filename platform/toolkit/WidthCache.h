// Widths of texts already measured, for one font in one code page (the caller keeps one cache
// per pair, so a width is never handed out for a font or code page it was not measured in).
// A list measures the same lines again each time it rebuilds its tooltips, and shaping a text
// costs far more than finding its width again.
//
// The widths are kept in the order they were measured, each with its text's place in one block
// of texts kept end to end, and an open-addressing table of small slots finds them by hash.
//
// A list asks for the same texts in the same order each time, and in a large table every slot
// it finds is a miss of the processor's cache. Each entry therefore remembers the entry found
// right after it last time, and the next lookup tries that one first, without hashing or the
// table. A list asked in the order it was first measured in then walks the entries and their
// texts front to back, as the processor fetches memory best.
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
    // Bounds on memory: texts kept, and their bytes (at most 4 GiB, which entries can name).
    struct Limits {
        size_t texts = size_t(1) << 18;
        size_t bytes = size_t(32) << 20;
    };

    KqWidthCache() : KqWidthCache(Limits()) {}
    explicit KqWidthCache(Limits bounds);

    // The width kept for the text, if any.
    bool Find(const char* text, int32_t length, int32_t* width);
    // Keeps the width just measured for the text; a text kept already gets the new width.
    void Keep(const char* text, int32_t length, int32_t width);
    // Lets every width go.
    void Invalidate();

    uint64_t Generation() const { return generation; }
    size_t Count() const { return entries.size(); }
    size_t Bytes() const { return bytes.size(); }

private:
    static constexpr uint32_t kNone = ~uint32_t(0);
    struct Entry {
        uint32_t offset;
        int32_t length;
        int32_t width;
        uint32_t next;  // the entry found after this one last time, or kNone
    };
    struct Slot {
        uint32_t hash;
        uint32_t entry;  // kNone: free
    };

    static uint32_t Hash(const char* text, int32_t length);
    bool Holds(const Entry& entry, const char* text, int32_t length) const;
    Entry* Predicted(const char* text, int32_t length);
    Entry* Lookup(uint32_t hash, const char* text, int32_t length);
    void Followed(Entry* entry);
    bool MakeRoom(int32_t length);
    void Grow();
    void Place(Slot slot);

    Limits limits;
    std::vector<Entry> entries;
    std::vector<Slot> table;  // at most half in use
    std::string bytes;
    uint32_t last = kNone;  // the entry found or kept last
    uint64_t generation = 1;
};
