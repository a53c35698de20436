#include "platform/toolkit/LineStore.h"

#include <cstring>
#include <new>

namespace {

size_t aliveLines = 0;
size_t aliveBytes = 0;

} // namespace

KqLineStore::~KqLineStore() {
    aliveLines -= countedLines;
    aliveBytes -= countedBytes;
}

void KqLineStore::Alive(size_t* lines, size_t* bytes) {
    *lines = aliveLines;
    *bytes = aliveBytes;
}

void KqLineStore::Tally() {
    const size_t nowBytes = bytes.size() - garbage;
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

bool KqLineStore::Append(size_t row, const char* text, size_t length) {
    if (bytes.size() + length + 1 > kMostBytes)
        return false;
    try {
        const Entry entry{static_cast<uint32_t>(bytes.size()), static_cast<int32_t>(length)};
        bytes.append(text ? text : "", length);
        bytes.push_back('\0');
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(row), entry);
    } catch (const std::bad_alloc&) {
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
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(row));
    // Removing lines one by one from a long list would otherwise leave most of the block
    // unused; a few kilobytes are not worth copying the rest for.
    if (garbage > bytes.size() / 2 && garbage > 4096)
        Compact();
    Tally();
}

void KqLineStore::Clear() {
    Changed();
    // The room stays: a list emptied is usually filled again at once.
    lines.clear();
    bytes.clear();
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

bool KqLineStore::Find(size_t row, unsigned int page, Line* line) const {
    if (!keeping || page != codePage || row >= lines.size())
        return false;
    const Entry& entry = lines[row];
    *line = Line{bytes.data() + entry.offset, entry.length};
    return true;
}

void KqLineStore::Compact() {
    try {
        std::string kept;
        kept.reserve(bytes.size() - garbage);
        for (Entry& entry : lines) {
            const uint32_t offset = static_cast<uint32_t>(kept.size());
            kept.append(bytes.data() + entry.offset, static_cast<size_t>(entry.length) + 1);
            entry.offset = offset;
        }
        bytes.swap(kept);
        garbage = 0;
    } catch (const std::bad_alloc&) {
        Drop();
    }
}

void KqLineStore::Drop() {
    keeping = false;
    std::vector<Entry>().swap(lines);
    std::string().swap(bytes);
    garbage = 0;
    Tally();
}
