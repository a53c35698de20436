// SPDX-License-Identifier: MIT
#include "refhost/ui/OrganizeIndex.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

#include "host/PresetRecord.h"
#include "refhost/HostText.h"

namespace refhost {

namespace {

// The combining marks that accent letters of the Latin, Greek and Cyrillic scripts. Marks of
// other scripts (the kana's voicing marks, the vowel signs of Indic scripts) make other
// letters, not accented ones, and stay.
bool IsAccent(char16_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

bool IsAscii(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    return true;
}

void AppendAsciiFolded(std::string& out, const char* text) {
    for (; *text; ++text) {
        const char c = *text;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
}

// A search of the text goes this far between looks at the clock, and a narrowing search
// this many entries.
constexpr size_t kWindowBytes = 256 * 1024;
constexpr size_t kEntriesBetweenLooks = 4096;

using Clock = std::chrono::steady_clock;

// Finds the needle in one range after another with what it worked out from the needle made
// once, not at every range: a short text typed may match most of a million entries.
class Finder {
public:
    explicit Finder(const std::string& needle)
        : first(needle.front()), single(needle.size() == 1),
          searcher(needle.data(), needle.data() + needle.size()) {}
    // The first match in [from, to), or null.
    const char* In(const char* from, const char* to) const {
        if (single)
            return static_cast<const char*>(std::memchr(from, first, static_cast<size_t>(to - from)));
        const char* found = std::search(from, to, searcher);
        return found == to ? nullptr : found;
    }

private:
    char first;
    bool single;
    std::boyer_moore_horspool_searcher<const char*> searcher;
};

} // namespace

QString FoldForSearch(const QString& text) {
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (!IsAccent(c.unicode()))
            kept.append(c);
    return kept.normalized(QString::NormalizationForm_C).toCaseFolded();
}

void OrganizeIndex::Build(const std::vector<PresetRecord*>& records) {
    text.clear();
    entries.clear();
    entryOf.clear();
    live = 0;
    deadBytes = 0;
    ++generation;
    entries.reserve(records.size());
    entryOf.reserve(static_cast<qsizetype>(records.size()));
    // Most names and locations are ASCII: about what they hold, folded, plus their ends.
    size_t bytes = 0;
    for (const PresetRecord* record : records)
        bytes += static_cast<size_t>(record->name.GetLength() + record->location.GetLength()) + 2;
    text.reserve(bytes);
    for (PresetRecord* record : records)
        Append(record);
}

void OrganizeIndex::Append(PresetRecord* record) {
    const Entry entry{record, text.size()};
    const char* name = record->name.c_str();
    const char* location = record->location.c_str();
    if (IsAscii(name) && IsAscii(location)) {
        AppendAsciiFolded(text, name);
        text.push_back('\0');
        AppendAsciiFolded(text, location);
    } else {
        const QByteArray foldedName = FoldForSearch(hosttext::FromCodePage(name)).toUtf8();
        const QByteArray foldedLocation = FoldForSearch(hosttext::FromCodePage(location)).toUtf8();
        text.append(foldedName.constData(), static_cast<size_t>(foldedName.size()));
        text.push_back('\0');
        text.append(foldedLocation.constData(), static_cast<size_t>(foldedLocation.size()));
    }
    text.push_back('\0');
    entryOf.insert(record, static_cast<uint32_t>(entries.size()));
    entries.push_back(entry);
    ++live;
}

void OrganizeIndex::Add(PresetRecord* record) {
    if (entryOf.contains(record))
        return;
    ++generation;
    Append(record);
}

void OrganizeIndex::Remove(PresetRecord* record) {
    const auto found = entryOf.constFind(record);
    if (found == entryOf.constEnd())
        return;
    ++generation;
    Entry& entry = entries[*found];
    entry.record = nullptr;
    deadBytes += EndOf(*found) - entry.begin;
    entryOf.erase(found);
    --live;
    // The text keeps what went until it is mostly gone.
    if (deadBytes > text.size() / 2 && deadBytes > 64 * 1024)
        Compact();
}

void OrganizeIndex::Retext(PresetRecord* record) {
    if (!entryOf.contains(record))
        return;
    Remove(record);
    Add(record);
}

void OrganizeIndex::Compact() {
    std::string kept;
    kept.reserve(text.size() - deadBytes);
    std::vector<Entry> keptEntries;
    keptEntries.reserve(live);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (!entry.record)
            continue;
        const size_t begin = kept.size();
        kept.append(text, entry.begin, EndOf(i) - entry.begin);
        entryOf[entry.record] = static_cast<uint32_t>(keptEntries.size());
        keptEntries.push_back({entry.record, begin});
    }
    text = std::move(kept);
    entries = std::move(keptEntries);
    deadBytes = 0;
}

size_t OrganizeIndex::EntryAt(size_t offset) const {
    const auto after = std::upper_bound(entries.begin(), entries.end(), offset,
                                        [](size_t at, const Entry& entry) { return at < entry.begin; });
    return static_cast<size_t>(after - entries.begin()) - 1;
}

OrganizeIndex::Search OrganizeIndex::Start(const QString& typed, Search* last) const {
    Search search;
    const QByteArray folded = FoldForSearch(typed.trimmed()).toUtf8();
    search.needle.assign(folded.constData(), static_cast<size_t>(folded.size()));
    // A zero never matches: the texts end at one.
    search.needle.erase(std::remove(search.needle.begin(), search.needle.end(), '\0'), search.needle.end());
    search.generation = generation;
    if (search.needle.empty())
        return search;
    search.done = false;
    if (last && last->done && last->generation == generation && !last->needle.empty() &&
        search.needle.find(last->needle) != std::string::npos) {
        search.narrowing = true;
        search.previous = std::move(last->entries);
    }
    return search;
}

void OrganizeIndex::Step(Search& search, int64_t budgetMicroseconds) const {
    if (search.done)
        return;
    // The index changed under the search: it starts again over what the index holds now.
    if (search.generation != generation) {
        search.generation = generation;
        search.narrowing = false;
        search.previous.clear();
        search.position = 0;
        search.entries.clear();
    }
    // A budget of "to the end" would overflow the clock's nanoseconds: a day is the end.
    constexpr int64_t kLongestBudget = int64_t(86400) * 1000 * 1000;
    const auto until =
        Clock::now() + std::chrono::microseconds(std::min(budgetMicroseconds, kLongestBudget));
    const Finder finder(search.needle);
    const char* base = text.data();
    if (search.narrowing) {
        while (search.position < search.previous.size()) {
            const size_t stop = std::min(search.previous.size(), search.position + kEntriesBetweenLooks);
            for (; search.position < stop; ++search.position) {
                const uint32_t at = search.previous[search.position];
                const Entry& entry = entries[at];
                if (entry.record && finder.In(base + entry.begin, base + EndOf(at)))
                    search.entries.push_back(at);
            }
            if (Clock::now() >= until)
                return;
        }
        search.done = true;
        search.previous.clear();
        return;
    }
    // The entries are in the text's order, and so are the matches: the entry of each is
    // found walking on from the last one.
    size_t entry = search.position == 0 ? 0 : EntryAt(search.position - 1);
    while (search.position < text.size()) {
        size_t windowEnd = std::min(text.size(), search.position + kWindowBytes);
        // A match never runs over a zero, so the window ends at one.
        while (windowEnd < text.size() && text[windowEnd - 1] != '\0')
            ++windowEnd;
        size_t at = search.position;
        while (at < windowEnd) {
            const char* hit = finder.In(base + at, base + windowEnd);
            if (!hit)
                break;
            const size_t offset = static_cast<size_t>(hit - base);
            while (EndOf(entry) <= offset)
                ++entry;
            const Entry& found = entries[entry];
            if (found.record)
                search.entries.push_back(static_cast<uint32_t>(entry));
            at = EndOf(entry);
        }
        // A match in a name goes on to the entry's end, which may lie past the window.
        search.position = std::max(windowEnd, at);
        if (Clock::now() >= until)
            return;
    }
    search.done = true;
}

std::vector<PresetRecord*> OrganizeIndex::Found(const Search& search, size_t from, size_t to) const {
    std::vector<PresetRecord*> records;
    if (search.generation != generation)
        return records;
    to = std::min(to, search.entries.size());
    for (size_t i = from; i < to; ++i)
        records.push_back(entries[search.entries[i]].record);
    return records;
}

} // namespace refhost
