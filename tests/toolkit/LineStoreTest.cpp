// SPDX-License-Identifier: MIT
// The line store on its own: what it hands back after any mix of changes, when it no longer
// knows the lines, and how its generation follows them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/toolkit/LineStore.h"

namespace {

constexpr unsigned int kPage = 1252;

std::string LineAt(const KqLineStore& store, size_t row, unsigned int page = kPage) {
    KqLineStore::Line line{};
    if (!store.Find(row, page, &line))
        return "<unknown>";
    EXPECT_EQ('\0', line.bytes[line.length]) << "row " << row << " is terminated";
    return std::string(line.bytes, static_cast<size_t>(line.length));
}

// Every row of the store against the lines it should hold.
void ExpectHolds(const KqLineStore& store, const std::vector<std::string>& expected,
                 const std::string& when) {
    ASSERT_EQ(expected.size(), store.Count()) << when;
    for (size_t row = 0; row < expected.size(); ++row)
        ASSERT_EQ(expected[row], LineAt(store, row)) << when << ", row " << row;
    EXPECT_EQ("<unknown>", LineAt(store, expected.size())) << when << ": nothing past the end";
}

// Inserts anywhere, removals from anywhere (enough to compact the bytes many times) and
// refills, checked after each step against a plain vector of strings.
TEST(LineStoreTest, HandsBackEveryLineAsAddedThroughAnyMixOfChanges) {
    KqLineStore store;
    std::vector<std::string> model;
    std::mt19937 random(17);
    for (int step = 0; step < 6000; ++step) {
        const unsigned int pick = random() % 100;
        if (pick < 55 || model.empty()) {
            const size_t row = pick % 3 == 0 ? model.size() : random() % (model.size() + 1);
            std::string text(random() % 70, 'a');
            for (char& c : text)
                c = static_cast<char>('!' + random() % 90);
            store.Insert(row, text.c_str(), kPage);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(row), text);
        } else if (pick < 99) {
            const size_t row = random() % model.size();
            store.Remove(row);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(row));
        } else {
            store.Clear();
            model.clear();
        }
        ASSERT_TRUE(store.Keeping());
        ExpectHolds(store, model, "step " + std::to_string(step));
    }
}

// A range of rows replaced by another store's lines, of any two lengths, anywhere: checked
// after each step against a plain vector; lines of another code page drop the store.
TEST(LineStoreTest, ReplacesARangeOfRowsWithAnotherStoresLines) {
    KqLineStore source;
    std::vector<std::string> given;
    for (int i = 0; i < 40; ++i) {
        given.push_back("line " + std::to_string(i) + std::string(static_cast<size_t>(i % 9), '*'));
        source.Insert(source.Count(), given.back().c_str(), kPage);
    }
    KqLineStore store;
    std::vector<std::string> model;
    std::mt19937 random(5);
    for (int step = 0; step < 3000; ++step) {
        const size_t row = random() % (model.size() + 1);
        const size_t removed = random() % (model.size() - row + 1) % 6;
        const size_t from = random() % given.size();
        const size_t count = random() % (given.size() - from + 1) % 7;
        store.Replace(row, removed, source, from, count);
        const auto at = model.begin() + static_cast<std::ptrdiff_t>(row);
        model.erase(at, at + static_cast<std::ptrdiff_t>(removed));
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(row),
                     given.begin() + static_cast<std::ptrdiff_t>(from),
                     given.begin() + static_cast<std::ptrdiff_t>(from + count));
        ASSERT_TRUE(store.Keeping()) << "step " << step;
        ExpectHolds(store, model, "step " + std::to_string(step));
    }

    KqLineStore other;
    other.Insert(0, "\x83\x41", 932);
    const uint64_t before = store.Generation();
    store.Replace(0, 0, other, 0, 1);
    EXPECT_FALSE(store.Keeping()) << "another code page";
    EXPECT_NE(before, store.Generation());
}

TEST(LineStoreTest, BytesOfRemovedLinesAreLetGo) {
    KqLineStore store;
    const std::string text(99, 'x');
    for (size_t row = 0; row < 1000; ++row)
        store.Insert(row, text.c_str(), kPage);
    const size_t full = store.Bytes();
    std::vector<std::string> left(1000, text);
    while (left.size() > 100) {
        store.Remove(0);
        left.pop_back();
    }
    EXPECT_LT(store.Bytes(), full / 4) << "held " << store.Bytes() << " of " << full;
    ExpectHolds(store, left, "after the removals");
}

TEST(LineStoreTest, ANullTextIsAnEmptyLine) {
    KqLineStore store;
    store.Insert(0, nullptr, kPage);
    store.Insert(1, "", kPage);
    ExpectHolds(store, {"", ""}, "two empty lines");
}

// Bytes are only lines in the code page they were added in.
TEST(LineStoreTest, LinesAreKnownOnlyInTheirCodePage) {
    KqLineStore store;
    store.Insert(0, "\x83\x76", 932);
    EXPECT_EQ("\x83\x76", LineAt(store, 0, 932));
    EXPECT_EQ("<unknown>", LineAt(store, 0, 1252));
    // An empty store takes the page of its first line.
    store.Clear();
    store.Insert(0, "Radio", 1252);
    EXPECT_EQ("Radio", LineAt(store, 0, 1252));
    EXPECT_EQ("<unknown>", LineAt(store, 0, 932));
}

// Whatever the store cannot follow leaves it knowing nothing, until it is emptied: then the
// caller's model is the only word on the lines.
TEST(LineStoreTest, WhatItCannotFollowLeavesItKnowingNothingUntilEmptied) {
    struct Case {
        const char* what;
        void (*lose)(KqLineStore&);
    } cases[] = {
        {"forgotten", [](KqLineStore& s) { s.Forget(); }},
        {"a line in another code page", [](KqLineStore& s) { s.Insert(1, "b", 932); }},
        {"a row past the end", [](KqLineStore& s) { s.Insert(5, "b", kPage); }},
        {"a removal past the end", [](KqLineStore& s) { s.Remove(3); }},
    };
    for (const Case& c : cases) {
        KqLineStore store;
        store.Insert(0, "a", kPage);
        c.lose(store);
        EXPECT_FALSE(store.Keeping()) << c.what;
        EXPECT_EQ(0u, store.Count()) << c.what;
        store.Insert(0, "c", kPage);
        EXPECT_EQ("<unknown>", LineAt(store, 0)) << c.what << ": later lines are not kept";
        store.Clear();
        EXPECT_TRUE(store.Keeping()) << c.what;
        store.Insert(0, "d", kPage);
        ExpectHolds(store, {"d"}, std::string(c.what) + ", then emptied");
    }
}

// Anything derived from the lines can tell it is out of date: every change moves the
// generation on, and reading does not.
TEST(LineStoreTest, EveryChangeMovesTheGenerationOnAndReadingDoesNot) {
    struct Case {
        const char* what;
        void (*act)(KqLineStore&);
        bool changes;
    } cases[] = {
        {"insert at the end", [](KqLineStore& s) { s.Insert(2, "c", kPage); }, true},
        {"insert in front", [](KqLineStore& s) { s.Insert(0, "c", kPage); }, true},
        {"remove", [](KqLineStore& s) { s.Remove(1); }, true},
        {"clear", [](KqLineStore& s) { s.Clear(); }, true},
        {"forget", [](KqLineStore& s) { s.Forget(); }, true},
        {"insert that drops the store", [](KqLineStore& s) { s.Insert(0, "c", 932); }, true},
        {"find", [](KqLineStore& s) {
             KqLineStore::Line line{};
             s.Find(0, kPage, &line);
         }, false},
        {"find in another page", [](KqLineStore& s) {
             KqLineStore::Line line{};
             s.Find(0, 932, &line);
         }, false},
    };
    for (const Case& c : cases) {
        KqLineStore store;
        store.Insert(0, "a", kPage);
        store.Insert(1, "b", kPage);
        const uint64_t before = store.Generation();
        c.act(store);
        EXPECT_EQ(c.changes, store.Generation() != before) << c.what;
    }
}

// The process-wide tally of lines held follows every store's lines through inserts,
// removals (compacting included), emptying, losing them and the store's end.
TEST(LineStoreTest, TheTallyOfLinesAliveFollowsEveryStore) {
    size_t lines0 = 0, bytes0 = 0;
    KqLineStore::Alive(&lines0, &bytes0);
    auto expect = [&](size_t lines, size_t bytes, const char* when) {
        size_t nowLines = 0, nowBytes = 0;
        KqLineStore::Alive(&nowLines, &nowBytes);
        EXPECT_EQ(lines0 + lines, nowLines) << when;
        EXPECT_EQ(bytes0 + bytes, nowBytes) << when;
    };
    {
        KqLineStore first;
        auto second = std::make_unique<KqLineStore>();
        for (int i = 0; i < 3000; ++i)
            first.Insert(0, "0123456789", kPage);  // 11 bytes each, terminator included
        second->Insert(0, "abc", kPage);
        expect(3001, 3000 * 11 + 4, "filled");
        for (int i = 0; i < 2000; ++i)
            first.Remove(0);
        expect(1001, 1000 * 11 + 4, "after removals");
        second.reset();
        expect(1000, 1000 * 11, "one store gone");
        first.Forget();
        expect(0, 0, "lines forgotten");
        first.Clear();
        first.Insert(0, "xy", kPage);
        expect(1, 3, "kept again");
    }
    expect(0, 0, "every store gone");
}

} // namespace

// A width kept for a line goes wherever the line goes and goes with it; a line that comes
// in (from another store, or anew) has none, and a width for another measurer lets the
// others go. Each case is checked against the widths a plain vector says each row keeps.
TEST(LineStoreTest, KeptWidthsFollowTheirLinesAndOnlyTheirMeasurer) {
    auto measurer = std::make_shared<int>(1);
    auto fill = [&](KqLineStore& store) {
        store.Clear();
        for (size_t row = 0; row < 6; ++row) {
            store.Insert(row, ("line " + std::to_string(row)).c_str(), kPage);
            store.KeepWidth(row, measurer, 100 + static_cast<int32_t>(row));
        }
    };
    KqLineStore source;
    source.Insert(0, "from elsewhere", kPage);
    source.KeepWidth(0, measurer, 999);
    struct Case {
        const char* what;
        std::function<void(KqLineStore&)> change;
        std::vector<int32_t> widths;  // -1: none kept
    } cases[] = {
        {"nothing changed", [](KqLineStore&) {}, {100, 101, 102, 103, 104, 105}},
        {"a line inserted", [](KqLineStore& s) { s.Insert(2, "new", kPage); },
         {100, 101, -1, 102, 103, 104, 105}},
        {"a line put", [](KqLineStore& s) { s.Put(0, "new", kPage); },
         {-1, 100, 101, 102, 103, 104, 105}},
        {"a line removed", [](KqLineStore& s) { s.Remove(1); }, {100, 102, 103, 104, 105}},
        {"two replaced by one of another store",
         [&](KqLineStore& s) { s.Replace(3, 2, source, 0, 1); }, {100, 101, 102, -1, 105}},
        {"cut short", [](KqLineStore& s) { s.Truncate(4); }, {100, 101, 102, 103}},
        {"taken by another store and back",
         [](KqLineStore& s) {
             KqLineStore other;
             other.TakeLines(s);
             s.TakeLines(other);
         },
         {100, 101, 102, 103, 104, 105}},
        {"a width for another measurer",
         [](KqLineStore& s) { s.KeepWidth(5, std::make_shared<int>(2), 7); },
         {-1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        KqLineStore store;
        fill(store);
        c.change(store);
        ASSERT_EQ(store.Count(), c.widths.size()) << c.what;
        for (size_t row = 0; row < c.widths.size(); ++row)
            EXPECT_EQ(store.KnownWidth(row, measurer.get()), c.widths[row])
                << c.what << ", row " << row;
    }

    // The other measurer's own widths are the one it gave, not the first one's.
    {
        KqLineStore store;
        fill(store);
        auto other = std::make_shared<int>(2);
        store.KeepWidth(5, other, 7);
        for (size_t row = 0; row < 5; ++row)
            EXPECT_EQ(store.KnownWidth(row, other.get()), -1) << "row " << row;
        EXPECT_EQ(store.KnownWidth(5, other.get()), 7);
    }

    // Many removals compact the bytes; the widths stay with their lines.
    KqLineStore store;
    const std::string text(99, 'x');
    for (size_t row = 0; row < 1000; ++row) {
        store.Insert(row, text.c_str(), kPage);
        store.KeepWidth(row, measurer, static_cast<int32_t>(row));
    }
    const size_t full = store.Bytes();
    for (int i = 0; i < 900; ++i)
        store.Remove(0);
    ASSERT_LT(store.Bytes(), full / 4) << "the fixture compacts";
    for (size_t row = 0; row < 100; ++row)
        ASSERT_EQ(store.KnownWidth(row, measurer.get()), static_cast<int32_t>(900 + row));

    // A measurer gone is never taken for another made where it was.
    const void* where = measurer.get();
    measurer.reset();
    EXPECT_EQ(store.KnownWidth(0, where), -1);
}

// The line copied last is found again from its copy only while the copy and the store are
// as they were.
TEST(LineStoreTest, ACopiedLineIsFoundOnlyWhileTheCopyAndTheStoreAreUnchanged) {
    struct Case {
        const char* what;
        std::function<void(KqLineStore&, char*)> after;
        int32_t length;  // as the measure is asked
        bool found;
    } cases[] = {
        {"untouched", [](KqLineStore&, char*) {}, -1, true},
        {"untouched, its length given", [](KqLineStore&, char*) {}, 11, true},
        {"a shorter length given", [](KqLineStore&, char*) {}, 5, false},
        {"one byte changed", [](KqLineStore&, char* b) { b[3] = 'X'; }, -1, false},
        {"cut by a terminator", [](KqLineStore&, char* b) { b[6] = '\0'; }, -1, false},
        {"made longer", [](KqLineStore&, char* b) { std::strcpy(b + 11, "!"); }, -1, false},
        {"made longer, the line's length given",
         [](KqLineStore&, char* b) { std::strcpy(b + 11, "!"); }, 11, true},
        {"the store changed", [](KqLineStore& s, char*) { s.Insert(0, "new", kPage); }, -1,
         false},
        {"the same line put back",
         [](KqLineStore& s, char*) {
             s.Remove(1);
             s.Insert(1, "Late Night!", kPage);
         },
         -1, false},
    };
    for (const Case& c : cases) {
        KqLineStore store;
        store.Insert(0, "Jazz", kPage);
        store.Insert(1, "Late Night!", kPage);
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        std::strcpy(buffer, "Late Night!");
        KqLineStore::NoteCopied(buffer, &store, 1);
        c.after(store, buffer);
        const KqLineStore* from = nullptr;
        size_t row = 99;
        int32_t length = -1;
        EXPECT_EQ(KqLineStore::CopiedLine(buffer, c.length, &from, &row, &length), c.found)
            << c.what;
        if (c.found) {
            EXPECT_EQ(from, &store) << c.what;
            EXPECT_EQ(row, 1u) << c.what;
            EXPECT_EQ(length, 11) << c.what;
        }
        char other[64];
        std::strcpy(other, "Late Night!");
        EXPECT_FALSE(KqLineStore::CopiedLine(other, -1, &from, &row, &length))
            << c.what << ": another buffer holding the same bytes";
    }
    // A buffer made since where the copy was, shorter than the line: read only to its end
    // (the address sanitizer sees any byte past it).
    {
        KqLineStore store;
        store.Insert(0, "Late Night!", kPage);
        std::unique_ptr<char[]> shorter(new char[3]{'L', 'a', '\0'});
        KqLineStore::NoteCopied(shorter.get(), &store, 0);
        const KqLineStore* from = nullptr;
        size_t row = 0;
        int32_t length = 0;
        EXPECT_FALSE(KqLineStore::CopiedLine(shorter.get(), -1, &from, &row, &length));
    }
    // A store gone forgets its copies.
    char buffer[16] = "Jazz";
    {
        KqLineStore store;
        store.Insert(0, "Jazz", kPage);
        KqLineStore::NoteCopied(buffer, &store, 0);
    }
    const KqLineStore* from = nullptr;
    size_t row = 0;
    int32_t length = 0;
    EXPECT_FALSE(KqLineStore::CopiedLine(buffer, -1, &from, &row, &length));
}
