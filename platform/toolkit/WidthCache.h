// SPDX-License-Identifier: MIT
// Widths of texts already measured, for one font in one code page (the caller keeps one cache
// per pair, so a width is never handed out for a font or code page it was not measured in).
// A list measures the same lines again each time it rebuilds its tooltips, and shaping a text
// costs far more than finding its width again.
//
// A text is known by a 128-bit key made from its bytes, and the text itself is not kept: a
// million measured lines would otherwise hold a second copy of every line the lists show. The
// key is SipHash-1-3 under a secret drawn for each cache when it is made: a keyed function
// made for short inputs that are not trusted, whose outputs no one can tell from random ones
// without the secret. Two texts then share a key with a chance of 2^-128 a pair, and among n
// texts kept of about n * n / 2^129 (below 10^-25 for ten million), whatever the texts are;
// no one who names the presets can make two of them collide on purpose, since the secret and
// the keys never leave the process. A wrong width is therefore not a case the callers need to
// meet, and the cache hands out the width kept for the key.
//
// Each generation keeps its entries in the order they were measured, and one open-addressing
// table of ids finds them all by key.
//
// A list asks for the same texts in the same order each time, and in a large table every slot
// it finds is a miss of the processor's cache. The next lookup therefore first tries the entry
// kept right after the one found last (and the one right before it, for a list asked in the
// other order), without the table. A list asked in the order it was first measured in then
// walks its entries front to back, as the processor fetches memory best.
//
// The room grows with the lines alive: a fixed part, and twice what the lines the caller
// names (Limits::alive) would cost here, so every list shown fits and so do the ones shown
// just before. The widths are kept in generations, each with a quarter of the room: new texts
// go into the youngest, and when the room is full the oldest goes as a whole, its entries freed
// in one step and its slots in the table left to be taken over, so a new large set coming in
// costs no pass over the widths that stay. A width found while its generation was no longer
// the youngest is carried over into the youngest when its own goes, so what was used lately
// stays, as in a cache that lets the least recently used go. Only a room that shrinks below
// the youngest generation (the lines it was sized for went) picks the latest used of all one
// by one. Generation() names the widths held and moves on whenever any of them goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/toolkit/GrowingBlock.h"

class KqWidthCache {
public:
    // What one kept text costs, whatever its length: its entry and, at most, its share of the
    // table (a quarter to a half in use).
    static constexpr size_t kEntryCost = 24 + 4 * sizeof(uint32_t);
    // The generations the room is shared among.
    static constexpr size_t kGenerations = 4;

    // The room, in bytes at kEntryCost per text, and a bound on the number of texts.
    struct Limits {
        size_t texts = size_t(1) << 30;
        size_t bytes = size_t(16) << 20;
        // Lines alive and their bytes, read before each text is kept; the room grows by twice
        // what the lines would cost here. Null: the room is `bytes` alone.
        void (*alive)(size_t* lines, size_t* bytes) = nullptr;
    };

    // The key of a text's bytes in one cache.
    struct Key {
        uint64_t low;
        uint64_t high;
        bool operator==(const Key& other) const { return low == other.low && high == other.high; }
    };

    KqWidthCache() : KqWidthCache(Limits()) {}
    explicit KqWidthCache(Limits bounds);

    Key KeyOf(const char* text, int32_t length) const;
    // The width kept for the text, if any.
    bool Find(const char* text, int32_t length, int32_t* width) {
        return Find(KeyOf(text, length), width);
    }
    bool Find(const Key& key, int32_t* width);
    // Keeps the width just measured for the text; a text kept already gets the new width.
    void Keep(const char* text, int32_t length, int32_t width) {
        Keep(KeyOf(text, length), width);
    }
    void Keep(const Key& key, int32_t width);
    // Lets every width go.
    void Invalidate();

    uint64_t Generation() const { return generation; }
    size_t Count() const { return texts; }
    // The bytes the entries and the table hold.
    size_t Bytes() const;
    // What the texts kept cost against the room.
    size_t Cost() const { return texts * kEntryCost; }
    // The room as it is now.
    size_t Room() const;
    // The generations holding widths now.
    size_t Generations() const { return ages.size(); }

private:
    static constexpr uint32_t kNone = ~uint32_t(0);
    // Entries are named by an id counted up across generations; a generation holds the ids
    // from its base on, so an id below the oldest base names a width let go.
    struct Entry {
        Key key;
        int32_t width;
        uint32_t used;  // the clock when it was last found or kept
    };
    static_assert(sizeof(Entry) == 24, "kEntryCost counts an entry of 24 bytes");
    struct Age {
        uint32_t base = 0;
        KqGrowingArray<Entry> entries;
        uint32_t ended = kNone;  // the clock when a younger one began
    };

    Age* AgeOf(uint32_t id);
    Entry& At(uint32_t id) { Age* age = AgeOf(id); return age->entries[id - age->base]; }
    bool Alive(uint32_t id) const { return id != kNone && !ages.empty() && id >= ages.front().base; }
    // The entry right after or right before the one found last, when it holds the key.
    uint32_t Predicted(const Key& key, Entry** found);
    // The id holding the key, or kNone.
    uint32_t Lookup(const Key& key);
    void Followed(uint32_t id, Entry& entry);
    bool MakeRoom();
    void StartAge();
    void LetOldestGo(size_t room);
    void KeepLatest(size_t room);
    uint32_t Append(const Key& key, int32_t width, uint32_t used);
    size_t FreeSlot(const Key& key) const;
    void Retable(size_t live);
    bool Restamp();

    Limits limits;
    uint64_t secret[2];
    std::vector<Age> ages;  // the oldest first
    KqGrowingArray<uint32_t> table;  // ids; at most half in use, counting slots free to take over
    size_t slotsUsed = 0;
    size_t texts = 0;
    uint32_t nextId = 0;
    uint32_t last = kNone;  // the id found or kept last
    uint32_t clock = 0;
    uint64_t generation = 1;
};
