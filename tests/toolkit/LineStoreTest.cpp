// SPDX-License-Identifier: MIT
// The line store on its own: what it hands back after any mix of changes, when it no longer
// knows the lines, and how its generation follows them.
#include <gtest/gtest.h>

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
