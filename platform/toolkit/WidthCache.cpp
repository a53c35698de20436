// SPDX-License-Identifier: MIT
#include "platform/toolkit/WidthCache.h"

#include "platform/toolkit/SipHash.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <random>

namespace {

// A secret no one outside the process sees. Should the system's source of randomness fail,
// the clock and an address stand in: the keys are then still spread well, only no longer
// secret.
// A secret no one outside the process sees. Should the system's source of randomness fail,
// the clock and an address stand in: the keys are then still spread well, only no longer
// secret.
void DrawSecret(uint64_t secret[2]) {
    secret[0] = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    secret[1] = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(secret)) * 0x9E3779B97F4A7C15ull;
    try {
        std::random_device device;
        for (int i = 0; i < 2; ++i)
            secret[i] ^= (uint64_t(device()) << 32) ^ device();
    } catch (...) {
    }
}

size_t SlotOf(const KqWidthCache::Key& key, size_t mask) { return static_cast<size_t>(key.low) & mask; }

} // namespace

KqWidthCache::KqWidthCache(Limits bounds) : limits(bounds) {
    limits.texts = std::min<size_t>(limits.texts, kNone / 4);
    DrawSecret(secret);
}

KqWidthCache::Key KqWidthCache::KeyOf(const char* text, int32_t length) const {
    uint64_t out[2];
    kqsip::Hash<1, 3, true>(secret, text, length > 0 ? static_cast<size_t>(length) : 0, out);
    return Key{out[0], out[1]};
}

size_t KqWidthCache::Room() const {
    size_t room = limits.bytes;
    if (limits.alive) {
        size_t lines = 0, lineBytes = 0;
        limits.alive(&lines, &lineBytes);
        room += 2 * lines * kEntryCost;
    }
    return room;
}

size_t KqWidthCache::Bytes() const {
    size_t bytes = table.capacity() * sizeof(uint32_t);
    for (const Age& age : ages)
        bytes += age.entries.capacity() * sizeof(Entry);
    return bytes;
}

bool KqWidthCache::Find(const Key& key, int32_t* width) {
    Entry* entry = nullptr;
    uint32_t id = Predicted(key, &entry);
    if (id == kNone) {
        id = Lookup(key);
        if (id == kNone)
            return false;
        entry = &At(id);
    }
    *width = entry->width;
    Followed(id, *entry);
    return true;
}

void KqWidthCache::Keep(const Key& key, int32_t width) {
    if (uint32_t id = Lookup(key); id != kNone) {
        At(id).width = width;
        Followed(id, At(id));
        return;
    }
    uint32_t id = kNone;
    try {
        // Ids are never reused while any width is held; long before they would wrap, all go.
        if (nextId >= kNone / 2)
            Invalidate();
        if (!MakeRoom())
            return;
        if ((slotsUsed + 1) * 2 > table.size())
            Retable(texts + 1);
        id = Append(key, width, clock);
    } catch (const std::bad_alloc&) {
        // Without memory the width is measured again next time.
        Invalidate();
        return;
    }
    const size_t slot = FreeSlot(key);
    if (table[slot] == kNone)
        ++slotsUsed;
    table[slot] = id;
    Followed(id, At(id));
}

void KqWidthCache::Invalidate() {
    ++generation;
    std::vector<Age>().swap(ages);
    table.release();
    slotsUsed = texts = 0;
    nextId = 0;
    last = kNone;
    clock = 0;
}

// The generation holding a live id; the youngest are asked first, as they are asked most.
KqWidthCache::Age* KqWidthCache::AgeOf(uint32_t id) {
    for (size_t i = ages.size(); i-- > 0;)
        if (id >= ages[i].base)
            return &ages[i];
    return nullptr;
}

uint32_t KqWidthCache::Predicted(const Key& key, Entry** found) {
    if (!Alive(last))
        return kNone;
    Age* age = AgeOf(last);
    const size_t at = last - age->base;
    // Mostly the neighbour is in the same generation; at its ends, in the one beside it.
    if (at + 1 < age->entries.size()) {
        if (Entry& entry = age->entries[at + 1]; entry.key == key) {
            *found = &entry;
            return last + 1;
        }
    } else if (last + 1 < nextId) {
        if (Entry& entry = At(last + 1); entry.key == key) {
            *found = &entry;
            return last + 1;
        }
    }
    if (at > 0) {
        if (Entry& entry = age->entries[at - 1]; entry.key == key) {
            *found = &entry;
            return last - 1;
        }
    } else if (Alive(last - 1)) {
        if (Entry& entry = At(last - 1); entry.key == key) {
            *found = &entry;
            return last - 1;
        }
    }
    return kNone;
}

uint32_t KqWidthCache::Lookup(const Key& key) {
    if (table.empty())
        return kNone;
    const size_t mask = table.size() - 1;
    for (size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        const uint32_t id = table[i];
        if (id == kNone)
            return kNone;
        if (Alive(id) && At(id).key == key)
            return id;
    }
}

// The first slot on the key's probe that is unused or names a width let go. The table is
// never more than half in use, so there is one.
size_t KqWidthCache::FreeSlot(const Key& key) const {
    const size_t mask = table.size() - 1;
    size_t i = SlotOf(key, mask);
    while (table[i] != kNone && Alive(table[i]))
        i = (i + 1) & mask;
    return i;
}

// Remembers the id as the one found last, and marks it used now.
void KqWidthCache::Followed(uint32_t id, Entry& entry) {
    last = id;
    if (clock == kNone && !Restamp())
        return;
    entry.used = ++clock;
}

// Whether one more text may be kept, after letting widths go when the texts are as many or as
// large as the room allows.
bool KqWidthCache::MakeRoom() {
    const size_t room = Room();
    const size_t cost = kEntryCost;
    if (cost > room || limits.texts == 0)
        return false;
    const size_t share = std::max(room / kGenerations, cost);
    const size_t textShare = std::max<size_t>(1, limits.texts / kGenerations);
    // The youngest alone is past the room, as when the lines it was sized for went: the
    // latest used of all stay.
    if (!ages.empty() && ((ages.back().entries.size() + 1) * kEntryCost > room ||
                          ages.back().entries.size() + 1 > limits.texts)) {
        KeepLatest(room - cost);
        return true;
    }
    if (ages.empty() ||
        (!ages.back().entries.empty() &&
         ((ages.back().entries.size() + 1) * kEntryCost > share ||
          ages.back().entries.size() >= textShare)))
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

uint32_t KqWidthCache::Append(const Key& key, int32_t width, uint32_t used) {
    ages.back().entries.push_back(Entry{key, width, used});
    ++texts;
    return nextId++;
}

// Lets the oldest generation go whole. Those of its widths found after a younger one began
// are carried into the youngest, as far as three quarters of the room allow, in the order they
// were kept; the rest go without being visited again, and their slots are taken over by the
// texts that come.
void KqWidthCache::LetOldestGo(size_t room) {
    ++generation;
    Age& old = ages.front();
    const size_t mask = table.size() - 1;
    // Carried entries go to the youngest generation; without memory for them they go too.
    try {
        for (size_t i = 0; i < old.entries.size(); ++i) {
            const Entry entry = old.entries[i];
            if (old.ended == kNone || entry.used <= old.ended)
                continue;
            const Age& young = ages.back();
            if ((young.entries.size() + 1) * kEntryCost > room - room / 4 ||
                young.entries.size() + 1 > limits.texts - 1 - (limits.texts - 1) / 4)
                continue;
            const uint32_t was = old.base + static_cast<uint32_t>(i);
            size_t slot = SlotOf(entry.key, mask);
            while (table[slot] != was)
                slot = (slot + 1) & mask;
            const uint32_t id = Append(entry.key, entry.width, entry.used);
            table[slot] = id;
            if (last == was)
                last = id;
        }
    } catch (const std::bad_alloc&) {
    }
    texts -= old.entries.size();
    ages.erase(ages.begin());
}

// Keeps the least recently used widths out until the rest cost at most three quarters of the
// room and are at most three quarters of the texts allowed, in one new generation. This is
// for a room that shrank below the youngest generation; a room that holds steady only ever
// lets whole generations go.
void KqWidthCache::KeepLatest(size_t room) {
    ++generation;
    const size_t most = std::min(room / 4 * 3 / kEntryCost, limits.texts / 4 * 3);
    struct Held {
        uint32_t used;
        uint32_t id;
    };
    std::vector<Held> held;
    held.reserve(texts);
    for (const Age& age : ages)
        for (size_t i = 0; i < age.entries.size(); ++i)
            held.push_back(Held{age.entries[i].used, age.base + static_cast<uint32_t>(i)});
    const size_t kept = std::min(most, held.size());
    std::partial_sort(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(kept), held.end(),
                      [](const Held& a, const Held& b) { return a.used > b.used; });
    held.resize(kept);
    // In the order they were kept, so a list asked as before still walks them front to back.
    std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) { return a.id < b.id; });
    std::vector<Age> old;
    old.swap(ages);
    table.release();
    slotsUsed = texts = 0;
    auto ageOf = [&old](uint32_t id) -> Age& {
        for (size_t i = old.size(); i-- > 0;)
            if (id >= old[i].base)
                return old[i];
        return old.front();
    };
    const uint32_t lastWas = last;
    last = kNone;
    StartAge();
    ages.back().entries.reserve(held.size());
    for (const Held& h : held) {
        Age& age = ageOf(h.id);
        const Entry& entry = age.entries[h.id - age.base];
        const uint32_t id = Append(entry.key, entry.width, entry.used);
        if (h.id == lastWas)
            last = id;
    }
    Retable(texts);
}

// A table with room for the live widths twice over or more. Every live entry has one slot,
// so the entries are read in order rather than the old table's slots.
void KqWidthCache::Retable(size_t live) {
    size_t size = 1024;
    while (size < (live + 1) * 2)
        size *= 2;
    KqGrowingArray<uint32_t> fresh;
    fresh.resize(size);
    std::fill(fresh.begin(), fresh.end(), kNone);
    const size_t mask = size - 1;
    size_t used = 0;
    for (const Age& age : ages)
        for (size_t n = 0; n < age.entries.size(); ++n) {
            size_t i = SlotOf(age.entries[n].key, mask);
            while (fresh[i] != kNone)
                i = (i + 1) & mask;
            fresh[i] = age.base + static_cast<uint32_t>(n);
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
