// SPDX-License-Identifier: MIT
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
// The room grows with the lines alive: a fixed part, and twice what the lines the caller
// names (Limits::alive) would cost here, so every list shown fits and so do the ones shown
// just before. Past its room the cache lets the least recently used quarter of it go at once,
// keeping the rest in order; so the cost of a width stays the same at every size, instead of
// the whole cache being measured again when one text too many comes. The generation names the
// widths held and moves on whenever any of them goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KqWidthCache {
public:
    // What one kept text costs beside its bytes: its entry and its share of the table.
    static constexpr size_t kEntryCost = 32;

    // The room, in bytes of texts plus kEntryCost per text, and a bound on the number of texts.
    struct Limits {
        size_t texts = size_t(1) << 30;
        size_t bytes = size_t(16) << 20;
        // Lines alive and their bytes, read before each text is kept; the room grows by twice
        // their cost. Null: the room is `bytes` alone.
        void (*alive)(size_t* lines, size_t* bytes) = nullptr;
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
    // What the texts kept cost against the room.
    size_t Cost() const { return bytes.size() + entries.size() * kEntryCost; }
    // The room as it is now.
    size_t Room() const;

private:
    static constexpr uint32_t kNone = ~uint32_t(0);
    struct Entry {
        uint32_t offset;
        int32_t length;
        int32_t width;
        uint32_t next;  // the entry found after this one last time, or kNone
        uint32_t used;  // the clock when it was last found or kept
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
    void LetOldestGo(size_t room);
    void Rebuild(const std::vector<bool>& keep);
    bool Restamp();
    void Grow();
    void Place(Slot slot);

    Limits limits;
    std::vector<Entry> entries;
    std::vector<Slot> table;  // at most half in use
    std::string bytes;
    uint32_t last = kNone;  // the entry found or kept last
    uint32_t clock = 0;
    uint64_t generation = 1;
};
