#include "platform/toolkit/WidthCache.h"

#include <cstring>
#include <new>

bool KqWidthCache::Find(const char* text, int32_t length, int32_t* width) {
    Slot* slot = Predicted(text, length);
    if (!slot)
        slot = Lookup(Hash(text, length), text, length);
    if (!slot)
        return false;
    Followed(slot);
    *width = slot->width;
    return true;
}

void KqWidthCache::Keep(const char* text, int32_t length, int32_t width) {
    const uint64_t hash = Hash(text, length);
    if (Slot* slot = Lookup(hash, text, length)) {
        slot->width = width;
        Followed(slot);
        return;
    }
    if (!MakeRoom(length))
        return;
    try {
        Grow();
        const Slot kept{hash, static_cast<uint32_t>(bytes.size()), length, width, kNone};
        bytes.append(text, static_cast<size_t>(length));
        Followed(&entries[Place(kept)]);
        ++used;
    } catch (const std::bad_alloc&) {
        // Without memory the width is measured again next time.
        Invalidate();
    }
}

void KqWidthCache::Invalidate() {
    ++generation;
    std::vector<Slot>().swap(entries);
    std::string().swap(bytes);
    used = 0;
    last = kNone;
}

// Eight bytes a step; the last step mixes the high bits down, since the table takes the low
// ones.
uint64_t KqWidthCache::Hash(const char* text, int32_t length) {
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
    return hash ^ (hash >> 32);
}

bool KqWidthCache::Holds(const Slot& slot, const char* text, int32_t length) const {
    return slot.length == length &&
           std::memcmp(bytes.data() + slot.offset, text, static_cast<size_t>(length)) == 0;
}

// The slot that followed the last one found, when it holds the text.
KqWidthCache::Slot* KqWidthCache::Predicted(const char* text, int32_t length) {
    if (last == kNone)
        return nullptr;
    const uint32_t next = entries[last].next;
    if (next == kNone || !Holds(entries[next], text, length))
        return nullptr;
    return &entries[next];
}

KqWidthCache::Slot* KqWidthCache::Lookup(uint64_t hash, const char* text, int32_t length) {
    if (entries.empty())
        return nullptr;
    const size_t mask = entries.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = entries[i];
        if (slot.length < 0)
            return nullptr;
        if (slot.hash == hash && Holds(slot, text, length))
            return &slot;
    }
}

// Links the slot found last to this one and fetches the one that came after this one.
void KqWidthCache::Followed(Slot* slot) {
    const uint32_t index = static_cast<uint32_t>(slot - entries.data());
    if (last != kNone)
        entries[last].next = index;
    last = index;
    // Only the slot: reading its offset for the text would wait for it here.
    if (slot->next != kNone)
        __builtin_prefetch(&entries[slot->next]);
}

// Whether a text of the length may be kept, after letting the widths go when they are as
// many or as large as the limits allow.
bool KqWidthCache::MakeRoom(int32_t length) {
    if (static_cast<size_t>(length) > limits.bytes || limits.texts == 0)
        return false;
    if (used >= limits.texts || bytes.size() + static_cast<size_t>(length) > limits.bytes)
        Invalidate();
    return true;
}

// At most half the slots in use, so that probes stay short.
void KqWidthCache::Grow() {
    if ((used + 1) * 2 <= entries.size())
        return;
    std::vector<Slot> old(entries.empty() ? 1024 : entries.size() * 2, Slot{0, 0, -1, 0, kNone});
    old.swap(entries);
    // Slots move, so the links of the last pass go.
    last = kNone;
    for (const Slot& slot : old)
        if (slot.length >= 0)
            Place(slot);
}

uint32_t KqWidthCache::Place(const Slot& kept) {
    const size_t mask = entries.size() - 1;
    size_t i = kept.hash & mask;
    while (entries[i].length >= 0)
        i = (i + 1) & mask;
    entries[i] = kept;
    entries[i].next = kNone;
    return static_cast<uint32_t>(i);
}
