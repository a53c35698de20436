// SPDX-License-Identifier: MIT
#include "platform/toolkit/LineStore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

size_t aliveLines = 0;
size_t aliveBytes = 0;

// The line copied out last; stores live on the toolkit's thread, and so does this.
struct Copied {
    const char* buffer = nullptr;
    const KqLineStore* store = nullptr;
    size_t row = 0;
    uint64_t generation = 0;
} copied;

} // namespace

KqLineStore::~KqLineStore() {
    aliveLines -= countedLines;
    aliveBytes -= countedBytes;
    if (copied.store == this)
        copied = Copied{};
}

void KqLineStore::NoteCopied(const char* buffer, const KqLineStore* store, size_t row) {
    // Owners read every line in turn, from either end: the lines to come are asked for.
    if (store && copied.store == store) {
        if (row + 1 == copied.row)
            store->Ahead(row, false);
        else if (row == copied.row + 1)
            store->Ahead(row, true);
    }
    copied = Copied{buffer, store, row, store ? store->generation : 0};
}

bool KqLineStore::CopiedLine(const char* text, int32_t length, const KqLineStore** store,
                             size_t* row, int32_t* lineLength) {
    if (!text || text != copied.buffer || !copied.store ||
        copied.store->generation != copied.generation)
        return false;
    const KqLineStore& from = *copied.store;
    Line line{};
    if (!from.Find(copied.row, from.codePage, &line))
        return false;
    // Without a length the text ends at its terminator, and is read no further: the buffer
    // may be another one by now, made where the copy was.
    if (length >= 0 ? length != line.length
                           || std::memcmp(text, line.bytes, static_cast<size_t>(length)) != 0
                    : std::strcmp(text, line.bytes) != 0)
        return false;
    *store = copied.store;
    *row = copied.row;
    *lineLength = line.length;
    return true;
}

int32_t KqLineStore::KnownWidth(size_t row, const void* measurer) const {
    if (!measurer || measurer != widthsBy || row >= lines.size() || widthsOwner.expired())
        return -1;
    return lines[row].width;
}

void KqLineStore::MeasuredBy(const std::shared_ptr<const void>& measurer) const {
    for (const Entry& entry : lines)
        entry.width = -1;
    widthsBy = measurer.get();
    widthsOwner = measurer;
}

void KqLineStore::Alive(size_t* lines, size_t* bytes) {
    *lines = aliveLines;
    *bytes = aliveBytes;
}

void KqLineStore::Tally() {
    const size_t nowBytes = bytes.Size() - garbage;
    aliveLines = aliveLines - countedLines + lines.size();
    aliveBytes = aliveBytes - countedBytes + nowBytes;
    countedLines = lines.size();
    countedBytes = nowBytes;
}

void KqLineStore::Insert(size_t row, const char* text, unsigned int page) {
    if (!keeping)
        return;
    Changed();
    if (lines.empty())
        codePage = page;
    const size_t length = text ? std::strlen(text) : 0;
    if (page != codePage || row > lines.size() || !Append(row, text, length))
        Drop();
    Tally();
}

bool KqLineStore::Put(size_t row, const char* text, unsigned int page) {
    if (!keeping || row > lines.size() || (!lines.empty() && page != codePage))
        return false;
    const size_t length = text ? std::strlen(text) : 0;
    if (!Append(row, text, length))
        return false;
    Changed();
    if (lines.size() == 1)
        codePage = page;
    Tally();
    return true;
}

void KqLineStore::Truncate(size_t count) {
    if (!keeping || count >= lines.size())
        return;
    Changed();
    for (size_t row = count; row < lines.size(); ++row)
        garbage += static_cast<size_t>(lines[row].length) + 1;
    lines.resize(count);
    if (garbage > bytes.Size() / 2 && garbage > 4096)
        Compact();
    Tally();
}

void KqLineStore::TakeLines(KqLineStore& from) {
    Changed();
    from.Changed();
    lines.swap(from.lines);
    bytes.Swap(from.bytes);
    std::swap(garbage, from.garbage);
    std::swap(codePage, from.codePage);
    std::swap(keeping, from.keeping);
    std::swap(widthsBy, from.widthsBy);
    widthsOwner.swap(from.widthsOwner);
    // What the other held is let go rather than kept for its next lines: the two are rarely
    // both large at once, and a kept block would double what a long list holds.
    from.lines.release();
    from.bytes.Release();
    from.garbage = 0;
    from.keeping = true;
    Tally();
    from.Tally();
}

void KqLineStore::Replace(size_t row, size_t removed, const KqLineStore& other, size_t from,
                          size_t count) {
    if (!keeping)
        return;
    Changed();
    if (row + removed > lines.size() || from + count > other.lines.size() ||
        (count > 0 && !lines.empty() && other.codePage != codePage)) {
        Drop();
        Tally();
        return;
    }
    if (lines.empty() && count > 0)
        codePage = other.codePage;
    for (size_t i = row; i < row + removed; ++i)
        garbage += static_cast<size_t>(lines[i].length) + 1;
    try {
        size_t more = 0;
        for (size_t i = from; i < from + count; ++i)
            more += static_cast<size_t>(other.lines[i].length) + 1;
        if (bytes.Size() + more > kMostBytes) {
            Drop();
            Tally();
            return;
        }
        // The room for all of them at once: a refill's lines come here in one call.
        bytes.Reserve(bytes.Size() + more);
        KqGrowingArray<Entry> added;
        added.reserve(count);
        for (size_t i = from; i < from + count; ++i) {
            const Entry& entry = other.lines[i];
            added.push_back(Entry{static_cast<uint32_t>(bytes.Size()), entry.length});
            bytes.Append(other.bytes.Data() + entry.offset, static_cast<size_t>(entry.length) + 1);
        }
        const size_t kept = std::min(removed, count);
        std::copy(added.begin(), added.begin() + kept, lines.begin() + row);
        if (removed > count)
            lines.erase(row + kept, row + removed);
        else if (count > removed)
            lines.insert(row + kept, added.data() + kept, count - kept);
    } catch (const std::bad_alloc&) {
        Drop();
        Tally();
        return;
    }
    if (garbage > bytes.Size() / 2 && garbage > 4096)
        Compact();
    Tally();
}

bool KqLineStore::Append(size_t row, const char* text, size_t length) {
    if (bytes.Size() + length + 1 > kMostBytes)
        return false;
    const size_t before = bytes.Size();
    try {
        const Entry entry{static_cast<uint32_t>(before), static_cast<int32_t>(length)};
        bytes.Append(text ? text : "", length);
        bytes.Append("", 1);
        lines.insert(row, entry);
    } catch (const std::bad_alloc&) {
        bytes.Resize(before);
        return false;
    }
    return true;
}

void KqLineStore::Remove(size_t row) {
    if (!keeping)
        return;
    Changed();
    if (row >= lines.size()) {
        Drop();
        return;
    }
    garbage += static_cast<size_t>(lines[row].length) + 1;
    lines.erase(row, row + 1);
    // Removing lines one by one from a long list would otherwise leave most of the block
    // unused; a few kilobytes are not worth copying the rest for.
    if (garbage > bytes.Size() / 2 && garbage > 4096)
        Compact();
    Tally();
}

void KqLineStore::Clear() {
    Changed();
    // The room stays: a list emptied is usually filled again at once.
    lines.clear();
    bytes.Clear();
    garbage = 0;
    keeping = true;
    Tally();
}

void KqLineStore::Forget() {
    if (!keeping)
        return;
    Changed();
    Drop();
}

void KqLineStore::Compact() {
    try {
        KqGrowingBlock kept;
        kept.Reserve(bytes.Size() - garbage);
        for (Entry& entry : lines) {
            const uint32_t offset = static_cast<uint32_t>(kept.Size());
            kept.Append(bytes.Data() + entry.offset, static_cast<size_t>(entry.length) + 1);
            entry.offset = offset;
        }
        bytes.Swap(kept);
        garbage = 0;
    } catch (const std::bad_alloc&) {
        Drop();
    }
}

void KqLineStore::Drop() {
    keeping = false;
    lines.release();
    bytes.Release();
    garbage = 0;
    Tally();
}
