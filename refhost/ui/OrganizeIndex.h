// SPDX-License-Identifier: MIT
// What Organize's search looks in: every preset's name and location folded once (case,
// accents and compatibility forms), kept in one run of UTF-8 text, and kept up with each
// change of the library rather than folded again. A search goes through it in steps, so that
// the event loop runs between them and a key never waits for the whole library.
#pragma once

#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PresetRecord;

namespace refhost {

// A text as the search compares it: decomposed to its compatibility form, the accents that
// mark Latin, Greek and Cyrillic letters dropped, composed again (so that syllables and
// kana keep their marks) and case-folded. "Café", "CAFE" and a decomposed "café" are alike.
QString FoldForSearch(const QString& text);

class OrganizeIndex {
public:
    // Folds every record's texts, in the given order (the order the search finds them in).
    void Build(const std::vector<PresetRecord*>& records);
    void Add(PresetRecord* record);
    void Remove(PresetRecord* record);
    // The record's texts changed: folded again.
    void Retext(PresetRecord* record);
    size_t Size() const { return live; }
    // Moves on with every change, so that a search can tell it must start again.
    uint64_t Generation() const { return generation; }

    // One search: started for a text, then stepped until done. A text that extends the last
    // one, on an index unchanged since, looks only among what the last one found.
    class Search {
    public:
        bool Done() const { return done; }
        // How many entries it found so far.
        size_t Count() const { return entries.size(); }

    private:
        friend class OrganizeIndex;
        std::string needle;
        uint64_t generation = 0;
        size_t position = 0;      // in the text, or among the last search's entries
        bool narrowing = false;
        std::vector<uint32_t> previous;  // the last search's entries, when narrowing
        std::vector<uint32_t> entries;   // the entries found so far, in the index's order
        bool done = true;
    };
    // Starts a search for the folded text; `last` (the search before, if any) lets a longer
    // text look among its finds only.
    Search Start(const QString& text, Search* last = nullptr) const;
    // Goes on with the search until it is done or about `budgetMicroseconds` have gone.
    void Step(Search& search, int64_t budgetMicroseconds) const;
    // The records the search found, from the `from`th to before the `to`th; none when the
    // index changed since its last step.
    std::vector<PresetRecord*> Found(const Search& search, size_t from, size_t to) const;

private:
    // An entry's text runs from its begin to the next one's: the text holds them in turn.
    struct Entry {
        PresetRecord* record;  // null once gone
        size_t begin;
    };
    size_t EndOf(size_t entry) const {
        return entry + 1 < entries.size() ? entries[entry + 1].begin : text.size();
    }
    void Append(PresetRecord* record);
    void Compact();
    size_t EntryAt(size_t offset) const;

    std::string text;  // each entry: its name, a zero, its location, a zero
    std::vector<Entry> entries;  // in the text's order
    QHash<PresetRecord*, uint32_t> entryOf;
    size_t live = 0;
    size_t deadBytes = 0;
    uint64_t generation = 0;
};

} // namespace refhost
