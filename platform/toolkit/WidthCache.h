// SPDX-License-Identifier: MIT
// Widths of texts already measured, for one font in one code page (the caller keeps one cache
// per pair, so a width is never handed out for a font or code page it was not measured in).
// A list measures the same lines again each time it rebuilds its tooltips, and shaping a text
// costs far more than finding its width again.
//
// Each generation keeps its widths in the order they were measured, each with its text's place
// in one block of texts kept end to end, and one open-addressing table of small slots finds
// them all by hash.
//
// A list asks for the same texts in the same order each time, and in a large table every slot
// it finds is a miss of the processor's cache. Each entry therefore remembers the entry found
// right after it last time, and the next lookup tries that one first, without hashing or the
// table. A list asked in the order it was first measured in then walks the entries and their
// texts front to back, as the processor fetches memory best.
//
// The room grows with the lines alive: a fixed part, and twice what the lines the caller
// names (Limits::alive) would cost here, so every list shown fits and so do the ones shown
// just before. The widths are kept in generations, each with a quarter of the room: new texts
// go into the youngest, and when the room is full the oldest goes as a whole, its entries and
// texts freed in one step and its slots in the table left to be taken over, so a new large set
// coming in costs no pass over the widths that stay. A width found while its generation was no
// longer the youngest is carried over into the youngest when its own goes, so what was used
// lately stays, as in a cache that lets the least recently used go. Only a room that shrinks
// below the youngest generation (the lines it was sized for went) picks the latest used of all
// one by one. Generation() names the widths held and moves on whenever any of them goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KqWidthCache {
public:
    // What one kept text costs beside its bytes: its entry and its share of the table.
    static constexpr size_t kEntryCost = 48;
    // The generations the room is shared among.
    static constexpr size_t kGenerations = 4;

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
    size_t Count() const { return texts; }
    size_t Bytes() const { return textBytes; }
    // What the texts kept cost against the room.
    size_t Cost() const { return textBytes + texts * kEntryCost; }
    // The room as it is now.
    size_t Room() const;
    // The generations holding widths now.
    size_t Generations() const { return ages.size(); }

private:
    static constexpr uint32_t kNone = ~uint32_t(0);
    // Entries are named by an id counted up across generations; a generation holds the ids
    // from its base on, so an id below the oldest base names a width let go.
    struct Entry {
        uint32_t offset;
        int32_t length;
        int32_t width;
        uint32_t next;  // the id found after this one last time, or kNone
        uint32_t used;  // the clock when it was last found or kept
    };
    struct Slot {
        uint32_t hash;
        uint32_t id;  // kNone: never used; below the oldest base: free to take over
    };
    struct Age {
        uint32_t base;
        std::vector<Entry> entries;
        std::string bytes;
        size_t cost = 0;
        uint32_t ended = kNone;  // the clock when a younger one began
    };

    static uint32_t Hash(const char* text, int32_t length);
    Age* AgeOf(uint32_t id);
    Entry& At(uint32_t id) { Age* age = AgeOf(id); return age->entries[id - age->base]; }
    bool Holds(uint32_t id, const char* text, int32_t length);
    bool Alive(uint32_t id) const { return id != kNone && !ages.empty() && id >= ages.front().base; }
    uint32_t Predicted(const char* text, int32_t length, Entry** found);
    Entry* LastEntry();
    // The id holding the text, or kNone.
    uint32_t Lookup(uint32_t hash, const char* text, int32_t length);
    void Followed(uint32_t id, Entry& entry);
    bool MakeRoom(int32_t length);
    void StartAge();
    void LetOldestGo(size_t room);
    void KeepLatest(size_t room);
    uint32_t Append(const char* text, int32_t length, int32_t width, uint32_t next);
    size_t FreeSlot(uint32_t hash) const;
    void Retable(size_t live);
    bool Restamp();

    Limits limits;
    std::vector<Age> ages;  // the oldest first
    std::vector<Slot> table;  // at most half in use, counting slots free to take over
    size_t slotsUsed = 0;
    size_t texts = 0;
    size_t textBytes = 0;
    uint32_t nextId = 0;
    uint32_t last = kNone;  // the id found or kept last
    Entry* lastEntry = nullptr;  // its entry, or null until looked up again
    uint32_t clock = 0;
    uint64_t generation = 1;
};
