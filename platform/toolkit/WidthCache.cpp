#include "platform/toolkit/WidthCache.h"

#include <algorithm>
#include <cstring>
#include <new>

KqWidthCache::KqWidthCache(Limits bounds) : limits(bounds) {
    limits.bytes = std::min<size_t>(limits.bytes, UINT32_MAX);
    limits.texts = std::min<size_t>(limits.texts, kNone - 1);
}

bool KqWidthCache::Find(const char* text, int32_t length, int32_t* width) {
    Entry* entry = Predicted(text, length);
    if (!entry)
        entry = Lookup(Hash(text, length), text, length);
    if (!entry)
        return false;
    Followed(entry);
    *width = entry->width;
    return true;
}

void KqWidthCache::Keep(const char* text, int32_t length, int32_t width) {
    const uint32_t hash = Hash(text, length);
    if (Entry* entry = Lookup(hash, text, length)) {
        entry->width = width;
        Followed(entry);
        return;
    }
    if (!MakeRoom(length))
        return;
    try {
        Grow();
        entries.push_back(Entry{static_cast<uint32_t>(bytes.size()), length, width, kNone});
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

// Links the entry found last to this one.
void KqWidthCache::Followed(Entry* entry) {
    const uint32_t index = static_cast<uint32_t>(entry - entries.data());
    if (last != kNone)
        entries[last].next = index;
    last = index;
}

// Whether a text of the length may be kept, after letting the widths go when they are as
// many or as large as the limits allow.
bool KqWidthCache::MakeRoom(int32_t length) {
    if (static_cast<size_t>(length) > limits.bytes || limits.texts == 0)
        return false;
    if (entries.size() >= limits.texts || bytes.size() + static_cast<size_t>(length) > limits.bytes)
        Invalidate();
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
