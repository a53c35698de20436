// SPDX-License-Identifier: MIT
#include "platform/toolkit/WidthCache.h"

#include <algorithm>
#include <cstring>
#include <new>

KqWidthCache::KqWidthCache(Limits bounds) : limits(bounds) {
    limits.bytes = std::min<size_t>(limits.bytes, UINT32_MAX);
    limits.texts = std::min<size_t>(limits.texts, kNone - 1);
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
    Entry* entry = Predicted(text, length);
    if (!entry)
        entry = Lookup(Hash(text, length), text, length);
    if (!entry)
        return false;
    *width = entry->width;
    Followed(entry);
    return true;
}

void KqWidthCache::Keep(const char* text, int32_t length, int32_t width) {
    const uint32_t hash = Hash(text, length);
    if (Entry* entry = Lookup(hash, text, length)) {
        entry->width = width;
        Followed(entry);
        return;
    }
    try {
        if (!MakeRoom(length))
            return;
        Grow();
        entries.push_back(Entry{static_cast<uint32_t>(bytes.size()), length, width, kNone, 0});
        bytes.append(text, static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        // Without memory the width is measured again next time.
        Invalidate();
        return;
    }
    Place(Slot{hash, static_cast<uint32_t>(entries.size() - 1)});
    Followed(&entries.back());
}

void KqWidthCache::Invalidate() {
    ++generation;
    std::vector<Entry>().swap(entries);
    std::vector<Slot>().swap(table);
    std::string().swap(bytes);
    last = kNone;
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

bool KqWidthCache::Holds(const Entry& entry, const char* text, int32_t length) const {
    return entry.length == length &&
           std::memcmp(bytes.data() + entry.offset, text, static_cast<size_t>(length)) == 0;
}

// The entry that followed the last one found, when it holds the text.
KqWidthCache::Entry* KqWidthCache::Predicted(const char* text, int32_t length) {
    if (last == kNone)
        return nullptr;
    const uint32_t next = entries[last].next;
    if (next == kNone || !Holds(entries[next], text, length))
        return nullptr;
    return &entries[next];
}

KqWidthCache::Entry* KqWidthCache::Lookup(uint32_t hash, const char* text, int32_t length) {
    if (table.empty())
        return nullptr;
    const size_t mask = table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = table[i];
        if (slot.entry == kNone)
            return nullptr;
        if (slot.hash == hash && Holds(entries[slot.entry], text, length))
            return &entries[slot.entry];
    }
}

// Links the entry found last to this one, and marks it used now.
void KqWidthCache::Followed(Entry* entry) {
    const uint32_t index = static_cast<uint32_t>(entry - entries.data());
    if (last != kNone)
        entries[last].next = index;
    last = index;
    if (clock == kNone && !Restamp())
        return;
    entries[index].used = ++clock;
}

// Whether a text of the length may be kept, after letting the least recently used widths go
// when the texts are as many or as large as the room allows.
bool KqWidthCache::MakeRoom(int32_t length) {
    const size_t room = Room();
    const size_t cost = static_cast<size_t>(length) + kEntryCost;
    if (cost > room || limits.texts == 0)
        return false;
    if (entries.size() >= limits.texts || Cost() + cost > room)
        LetOldestGo(room - cost);
    return true;
}

// Lets the least recently used entries go until the rest cost at most three quarters of the
// room and are at most three quarters of the texts allowed: a quarter of the room comes free
// at each pass over all entries, so each text kept pays for a bounded part of a pass. The
// oldest are picked by partitioning on the stamps, not by sorting them, so a pass stays
// linear however many entries there are.
void KqWidthCache::LetOldestGo(size_t room) {
    const size_t goal = room / 4 * 3;
    const size_t most = limits.texts / 4 * 3;
    const size_t count = entries.size();
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = static_cast<uint32_t>(i);
    auto older = [this](uint32_t a, uint32_t b) { return entries[a].used < entries[b].used; };
    const size_t cost = Cost();
    const size_t average = count ? std::max<size_t>(1, cost / count) : 1;
    size_t dropped = 0;   // the oldest `dropped` lie first in `order`
    size_t freed = 0;
    while (dropped < count && (cost - freed > goal || count - dropped > most)) {
        // As many more as the excess needs at the average cost of an entry.
        const size_t byCost = cost - freed > goal ? (cost - freed - goal + average - 1) / average : 0;
        const size_t byCount = count - dropped > most ? count - dropped - most : 0;
        const size_t more = std::max<size_t>(1, std::max(byCost, byCount));
        const size_t until = std::min(count, dropped + more);
        std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(dropped),
                         order.begin() + static_cast<std::ptrdiff_t>(until) - 1, order.end(), older);
        for (size_t i = dropped; i < until; ++i)
            freed += static_cast<size_t>(entries[order[i]].length) + kEntryCost;
        dropped = until;
    }
    std::vector<bool> keep(count, true);
    for (size_t i = 0; i < dropped; ++i)
        keep[order[i]] = false;
    Rebuild(keep);
}

// Keeps the entries marked, in the order they were, with their texts end to end again and
// what each remembers of the one after it where that one stays.
void KqWidthCache::Rebuild(const std::vector<bool>& keep) {
    ++generation;
    std::vector<uint32_t> moved(entries.size(), kNone);
    std::vector<Entry> kept;
    std::string keptBytes;
    size_t keptLength = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (keep[i]) {
            moved[i] = static_cast<uint32_t>(kept.size());
            kept.push_back(entries[i]);
            keptLength += static_cast<size_t>(entries[i].length);
        }
    keptBytes.reserve(keptLength);
    for (Entry& entry : kept) {
        const uint32_t offset = static_cast<uint32_t>(keptBytes.size());
        keptBytes.append(bytes, entry.offset, static_cast<size_t>(entry.length));
        entry.offset = offset;
        entry.next = entry.next == kNone ? kNone : moved[entry.next];
    }
    last = last == kNone ? kNone : moved[last];
    std::vector<Slot> keptTable;
    for (const Slot& slot : table)
        if (slot.entry != kNone && moved[slot.entry] != kNone)
            keptTable.push_back(Slot{slot.hash, moved[slot.entry]});
    entries.swap(kept);
    bytes.swap(keptBytes);
    size_t size = 1024;
    while (size < keptTable.size() * 2 + 2)
        size *= 2;
    table.assign(size, Slot{0, kNone});
    for (const Slot& slot : keptTable)
        Place(slot);
}

// Numbers the stamps again from 1 in the order of use, when the clock would wrap.
bool KqWidthCache::Restamp() {
    std::vector<uint32_t> order;
    try {
        order.resize(entries.size());
    } catch (const std::bad_alloc&) {
        Invalidate();
        return false;
    }
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(),
              [this](uint32_t a, uint32_t b) { return entries[a].used < entries[b].used; });
    clock = 0;
    for (uint32_t i : order)
        entries[i].used = ++clock;
    return true;
}

// Room in the table for one more entry, at most half the slots in use so that probes stay
// short. Entries stay where they are, and with them what each remembers of the last pass.
void KqWidthCache::Grow() {
    if ((entries.size() + 1) * 2 <= table.size())
        return;
    std::vector<Slot> old(table.empty() ? 1024 : table.size() * 2, Slot{0, kNone});
    old.swap(table);
    for (const Slot& slot : old)
        if (slot.entry != kNone)
            Place(slot);
}

void KqWidthCache::Place(Slot slot) {
    const size_t mask = table.size() - 1;
    size_t i = slot.hash & mask;
    while (table[i].entry != kNone)
        i = (i + 1) & mask;
    table[i] = slot;
}
