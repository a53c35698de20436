// SPDX-License-Identifier: MIT
#include "platform/toolkit/WidthCache.h"

#include <algorithm>
#include <cstring>
#include <new>

KqWidthCache::KqWidthCache(Limits bounds) : limits(bounds) {
    limits.bytes = std::min<size_t>(limits.bytes, UINT32_MAX);
    limits.texts = std::min<size_t>(limits.texts, kNone / 4);
}

size_t KqWidthCache::Room() const {
    size_t room = limits.bytes;
    if (limits.alive) {
        size_t lines = 0, lineBytes = 0;
        limits.alive(&lines, &lineBytes);
        room += 2 * (lineBytes + lines * kEntryCost);
    }
    // Offsets name at most 4 GiB of texts.
    return std::min<size_t>(room, UINT32_MAX);
}

bool KqWidthCache::Find(const char* text, int32_t length, int32_t* width) {
    Entry* entry = nullptr;
    uint32_t id = Predicted(text, length, &entry);
    if (id == kNone) {
        id = Lookup(Hash(text, length), text, length);
        if (id == kNone)
            return false;
        entry = &At(id);
    }
    *width = entry->width;
    Followed(id, *entry);
    return true;
}

void KqWidthCache::Keep(const char* text, int32_t length, int32_t width) {
    const uint32_t hash = Hash(text, length);
    if (uint32_t id = Lookup(hash, text, length); id != kNone) {
        At(id).width = width;
        Followed(id, At(id));
        return;
    }
    uint32_t id = kNone;
    try {
        // Ids are never reused while any width is held; long before they would wrap, all go.
        if (nextId >= kNone / 2)
            Invalidate();
        if (!MakeRoom(length))
            return;
        id = Append(text, length, width, kNone);
        if ((slotsUsed + 1) * 2 > table.size())
            Retable(texts);
    } catch (const std::bad_alloc&) {
        // Without memory the width is measured again next time.
        Invalidate();
        return;
    }
    const size_t slot = FreeSlot(hash);
    if (table[slot].id == kNone)
        ++slotsUsed;
    table[slot] = Slot{hash, id};
    Followed(id, At(id));
}

void KqWidthCache::Invalidate() {
    ++generation;
    std::vector<Age>().swap(ages);
    std::vector<Slot>().swap(table);
    slotsUsed = texts = textBytes = 0;
    nextId = 0;
    last = kNone;
    lastEntry = nullptr;
    clock = 0;
}

// Eight bytes a step; the last step mixes the high bits down, since the table takes the low
// ones.
uint32_t KqWidthCache::Hash(const char* text, int32_t length) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t hash = static_cast<uint64_t>(length) * kMultiplier;
    int32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    uint64_t tail = 0;
    if (length > i)
        std::memcpy(&tail, text + i, static_cast<size_t>(length - i));
    hash = (hash ^ tail) * kMultiplier;
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

// The generation holding a live id; the youngest are asked first, as they are asked most.
KqWidthCache::Age* KqWidthCache::AgeOf(uint32_t id) {
    for (size_t i = ages.size(); i-- > 0;)
        if (id >= ages[i].base)
            return &ages[i];
    return nullptr;
}

bool KqWidthCache::Holds(uint32_t id, const char* text, int32_t length) {
    Age* age = AgeOf(id);
    const Entry& entry = age->entries[id - age->base];
    return entry.length == length &&
           std::memcmp(age->bytes.data() + entry.offset, text, static_cast<size_t>(length)) == 0;
}

// The id that followed the last one found, when it still holds the text.
uint32_t KqWidthCache::Predicted(const char* text, int32_t length, Entry** found) {
    Entry* previous = LastEntry();
    if (!previous || !Alive(previous->next))
        return kNone;
    const uint32_t next = previous->next;
    Age* age = AgeOf(next);
    Entry& entry = age->entries[next - age->base];
    if (entry.length != length ||
        std::memcmp(age->bytes.data() + entry.offset, text, static_cast<size_t>(length)) != 0)
        return kNone;
    *found = &entry;
    return next;
}

// The entry of the id found last, remembered until entries move or go.
KqWidthCache::Entry* KqWidthCache::LastEntry() {
    if (!lastEntry && Alive(last))
        lastEntry = &At(last);
    return lastEntry;
}

uint32_t KqWidthCache::Lookup(uint32_t hash, const char* text, int32_t length) {
    if (table.empty())
        return kNone;
    const size_t mask = table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = table[i];
        if (slot.id == kNone)
            return kNone;
        if (slot.hash == hash && Alive(slot.id) && Holds(slot.id, text, length))
            return slot.id;
    }
}

// The first slot on the text's probe that is unused or names a width let go. The table is
// never more than half in use, so there is one.
size_t KqWidthCache::FreeSlot(uint32_t hash) const {
    const size_t mask = table.size() - 1;
    size_t i = hash & mask;
    while (table[i].id != kNone && Alive(table[i].id))
        i = (i + 1) & mask;
    return i;
}

// Links the id found last to this one, and marks it used now.
void KqWidthCache::Followed(uint32_t id, Entry& entry) {
    if (Entry* previous = LastEntry())
        previous->next = id;
    last = id;
    lastEntry = &entry;
    if (clock == kNone && !Restamp())
        return;
    entry.used = ++clock;
}

// Whether a text of the length may be kept, after letting widths go when the texts are as
// many or as large as the room allows.
bool KqWidthCache::MakeRoom(int32_t length) {
    const size_t room = Room();
    const size_t cost = static_cast<size_t>(length) + kEntryCost;
    if (cost > room || limits.texts == 0)
        return false;
    const size_t share = std::max(room / kGenerations, cost);
    const size_t textShare = std::max<size_t>(1, limits.texts / kGenerations);
    // The youngest alone is past the room, as when the lines it was sized for went: the
    // latest used of all stay.
    if (!ages.empty() && (ages.back().cost + cost > room || ages.back().entries.size() + 1 > limits.texts)) {
        KeepLatest(room - cost);
        return true;
    }
    if (ages.empty() ||
        (!ages.back().entries.empty() &&
         (ages.back().cost + cost > share || ages.back().entries.size() >= textShare)))
        StartAge();
    auto over = [&] { return Cost() + cost > room || texts + 1 > limits.texts; };
    while (over() && ages.size() > 1)
        LetOldestGo(room - cost);
    return true;
}

void KqWidthCache::StartAge() {
    if (!ages.empty())
        ages.back().ended = clock;
    Age age;
    age.base = nextId;
    ages.push_back(std::move(age));
}

uint32_t KqWidthCache::Append(const char* text, int32_t length, int32_t width, uint32_t next) {
    lastEntry = nullptr;
    Age& young = ages.back();
    young.entries.push_back(
        Entry{static_cast<uint32_t>(young.bytes.size()), length, width, next, clock});
    young.bytes.append(text, static_cast<size_t>(length));
    young.cost += static_cast<size_t>(length) + kEntryCost;
    ++texts;
    textBytes += static_cast<size_t>(length);
    return nextId++;
}

// Lets the oldest generation go whole. Those of its widths found after a younger one began
// are carried into the youngest, as far as three quarters of the room allow; the rest go without being
// visited again, and their slots are taken over by the texts that come.
void KqWidthCache::LetOldestGo(size_t room) {
    ++generation;
    Age& old = ages.front();
    const size_t mask = table.size() - 1;
    for (size_t i = 0; i < old.entries.size(); ++i) {
        const Entry& entry = old.entries[i];
        if (old.ended == kNone || entry.used <= old.ended)
            continue;
        const size_t cost = static_cast<size_t>(entry.length) + kEntryCost;
        const Age& young = ages.back();
        if (young.cost + cost > room - room / 4 ||
            young.entries.size() + 1 > limits.texts - 1 - (limits.texts - 1) / 4)
            continue;
        const uint32_t was = old.base + static_cast<uint32_t>(i);
        const char* text = old.bytes.data() + entry.offset;
        const uint32_t hash = Hash(text, entry.length);
        size_t slot = hash & mask;
        while (table[slot].id != was)
            slot = (slot + 1) & mask;
        const uint32_t used = entry.used;
        const uint32_t id = Append(text, entry.length, entry.width, entry.next);
        At(id).used = used;
        table[slot].id = id;
        if (last == was)
            last = id;
    }
    texts -= old.entries.size();
    textBytes -= old.bytes.size();
    ages.erase(ages.begin());
    lastEntry = nullptr;
}

// Keeps the least recently used widths out until the rest cost at most three quarters of the
// room and are at most three quarters of the texts allowed, in one new generation. This is
// for a room that shrank below the youngest generation; a room that holds steady only ever
// lets whole generations go.
void KqWidthCache::KeepLatest(size_t room) {
    ++generation;
    const size_t goal = room / 4 * 3;
    const size_t most = limits.texts / 4 * 3;
    struct Held {
        uint32_t used;
        uint32_t id;
    };
    std::vector<Held> held;
    held.reserve(texts);
    for (const Age& age : ages)
        for (size_t i = 0; i < age.entries.size(); ++i)
            held.push_back(Held{age.entries[i].used, age.base + static_cast<uint32_t>(i)});
    std::sort(held.begin(), held.end(),
              [](const Held& a, const Held& b) { return a.used > b.used; });
    std::vector<Age> old;
    old.swap(ages);
    std::vector<Slot>().swap(table);
    slotsUsed = texts = textBytes = 0;
    auto ageOf = [&old](uint32_t id) -> Age& {
        for (size_t i = old.size(); i-- > 0;)
            if (id >= old[i].base)
                return old[i];
        return old.front();
    };
    const uint32_t lastWas = last;
    last = kNone;
    lastEntry = nullptr;
    StartAge();
    size_t cost = 0;
    std::vector<std::pair<uint32_t, uint32_t>> hashes;
    for (const Held& h : held) {
        Age& age = ageOf(h.id);
        const Entry& entry = age.entries[h.id - age.base];
        const size_t more = static_cast<size_t>(entry.length) + kEntryCost;
        if (cost + more > goal || texts + 1 > most)
            break;
        const char* text = age.bytes.data() + entry.offset;
        const uint32_t id = Append(text, entry.length, entry.width, kNone);
        ages.back().entries.back().used = entry.used;
        hashes.emplace_back(Hash(text, entry.length), id);
        if (h.id == lastWas)
            last = id;
        cost += more;
    }
    Retable(texts);
    const size_t mask = table.size() - 1;
    for (const auto& [hash, id] : hashes) {
        size_t i = hash & mask;
        while (table[i].id != kNone)
            i = (i + 1) & mask;
        table[i] = Slot{hash, id};
        ++slotsUsed;
    }
}

// A table with room for the live widths several times over, holding only their slots.
void KqWidthCache::Retable(size_t live) {
    size_t size = 1024;
    while (size < (live + 1) * 3)
        size *= 2;
    std::vector<Slot> fresh(size, Slot{0, kNone});
    const size_t mask = size - 1;
    size_t used = 0;
    for (const Slot& slot : table)
        if (slot.id != kNone && Alive(slot.id)) {
            size_t i = slot.hash & mask;
            while (fresh[i].id != kNone)
                i = (i + 1) & mask;
            fresh[i] = slot;
            ++used;
        }
    table.swap(fresh);
    slotsUsed = used;
}

// Numbers the stamps again from 1 in the order of use, when the clock would wrap.
bool KqWidthCache::Restamp() {
    std::vector<Entry*> order;
    try {
        order.reserve(texts);
    } catch (const std::bad_alloc&) {
        Invalidate();
        return false;
    }
    for (Age& age : ages)
        for (Entry& entry : age.entries)
            order.push_back(&entry);
    std::sort(order.begin(), order.end(),
              [](const Entry* a, const Entry* b) { return a->used < b->used; });
    clock = 0;
    for (Entry* entry : order)
        entry->used = ++clock;
    // The ends of the generations are told apart from the stamps no longer; none is carried.
    for (Age& age : ages)
        age.ended = kNone;
    return true;
}
