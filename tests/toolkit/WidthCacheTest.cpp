// SPDX-License-Identifier: MIT
// The width cache on its own: which texts it tells apart, what it hands back when asked in
// the order of the last pass and in any other, and what it lets go when full.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/toolkit/SipHash.h"
#include "platform/toolkit/WidthCache.h"

namespace {

int32_t Length(const std::string& text) { return static_cast<int32_t>(text.size()); }

bool Find(KqWidthCache& cache, const std::string& text, int32_t* width) {
    return cache.Find(text.data(), Length(text), width);
}

void Keep(KqWidthCache& cache, const std::string& text, int32_t width) {
    cache.Keep(text.data(), Length(text), width);
}

// The keys come from SipHash: run with the published round counts, the function gives the
// published outputs for the key 00 01 .. 0f over the bytes 00 01 .. of each length.
TEST(WidthCacheTest, TheKeysAreSipHashAsPublished) {
    const uint64_t key[2] = {0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
    unsigned char bytes[15];
    for (unsigned i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    uint64_t narrow[1], wide[2];
    kqsip::Hash<2, 4, false>(key, bytes, 0, narrow);
    EXPECT_EQ(0x726fdb47dd0e0e31ull, narrow[0]);
    kqsip::Hash<2, 4, false>(key, bytes, 15, narrow);
    EXPECT_EQ(0xa129ca6149be45e5ull, narrow[0]);
    kqsip::Hash<2, 4, true>(key, bytes, 0, wide);
    EXPECT_EQ(0xe6a825ba047f81a3ull, wide[0]);
    EXPECT_EQ(0x930255c71472f66dull, wide[1]);
}

// The words the function reads, whole or from the input's last eight bytes, are those of the
// definition, which packs the input byte by byte: the two agree at every length, for the
// round counts the cache uses.
TEST(WidthCacheTest, TheKeysReadEveryByteOnceAtEveryLength) {
    auto rotated = [](uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); };
    auto reference = [&](const uint64_t k[2], const std::string& text, uint64_t out[2]) {
        uint64_t v[4] = {k[0] ^ 0x736f6d6570736575ull, k[1] ^ 0x646f72616e646f6dull ^ 0xee,
                         k[0] ^ 0x6c7967656e657261ull, k[1] ^ 0x7465646279746573ull};
        auto round = [&] {
            v[0] += v[1]; v[1] = rotated(v[1], 13); v[1] ^= v[0]; v[0] = rotated(v[0], 32);
            v[2] += v[3]; v[3] = rotated(v[3], 16); v[3] ^= v[2];
            v[0] += v[3]; v[3] = rotated(v[3], 21); v[3] ^= v[0];
            v[2] += v[1]; v[1] = rotated(v[1], 17); v[1] ^= v[2]; v[2] = rotated(v[2], 32);
        };
        std::vector<unsigned char> padded(text.begin(), text.end());
        while (padded.size() % 8 != 7)
            padded.push_back(0);
        padded.push_back(static_cast<unsigned char>(text.size()));
        for (size_t at = 0; at < padded.size(); at += 8) {
            uint64_t word = 0;
            for (int i = 7; i >= 0; --i)
                word = (word << 8) | padded[at + static_cast<size_t>(i)];
            v[3] ^= word;
            round();
            v[0] ^= word;
        }
        v[2] ^= 0xee;
        round(); round(); round();
        out[0] = v[0] ^ v[1] ^ v[2] ^ v[3];
        v[1] ^= 0xdd;
        round(); round(); round();
        out[1] = v[0] ^ v[1] ^ v[2] ^ v[3];
    };
    const uint64_t key[2] = {0x0123456789abcdefull, 0xfedcba9876543210ull};
    std::mt19937 random(13);
    for (size_t length = 0; length <= 40; ++length) {
        std::string text(length, '\0');
        for (char& c : text)
            c = static_cast<char>(random() % 256);
        uint64_t want[2], got[2];
        reference(key, text, want);
        kqsip::Hash<1, 3, true>(key, text.data(), text.size(), got);
        EXPECT_EQ(want[0], got[0]) << length << " bytes";
        EXPECT_EQ(want[1], got[1]) << length << " bytes";
    }
}

// Texts that differ only in one byte, in a tail byte past a whole word, in length, or by a NUL
// byte inside are each their own entry.
TEST(WidthCacheTest, TellsEveryTextApart) {
    const std::vector<std::string> texts = {
        "",
        "a",
        "Radio",
        "Radia",
        "Radio ",
        "Radio One",
        "Radio Onf",
        "12345678",
        "123456789",
        "12345678 Radio Two",
        "12345679 Radio Two",
        std::string("Radio\0One", 9),
        std::string("Radio\0Onf", 9),
    };
    KqWidthCache cache;
    int32_t width = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(Find(cache, texts[i], &width)) << "'" << texts[i] << "' before it is kept";
        Keep(cache, texts[i], static_cast<int32_t>(100 + i));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(Find(cache, texts[i], &width)) << "'" << texts[i] << "'";
        EXPECT_EQ(static_cast<int32_t>(100 + i), width) << "'" << texts[i] << "'";
    }
    EXPECT_EQ(texts.size(), cache.Count());
}

// The first pass keeps, later passes find: in the same order (each slot then names the next),
// in the reverse order, in a shuffled one, and with texts of the same length as the expected
// next one but other bytes, which must not be taken for it.
TEST(WidthCacheTest, FindsTheWidthKeptInAnyOrderOfAsking) {
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i)
        texts.push_back("Preset " + std::to_string(10000 + i));
    KqWidthCache cache;
    for (size_t i = 0; i < texts.size(); ++i)
        Keep(cache, texts[i], static_cast<int32_t>(i));
    std::vector<size_t> order(texts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::mt19937 random(21);
    for (int pass = 0; pass < 5; ++pass) {
        if (pass == 2)
            std::reverse(order.begin(), order.end());
        if (pass == 4)
            std::shuffle(order.begin(), order.end(), random);
        for (size_t i : order) {
            int32_t width = -1;
            ASSERT_TRUE(Find(cache, texts[i], &width)) << texts[i] << ", pass " << pass;
            ASSERT_EQ(static_cast<int32_t>(i), width) << texts[i] << ", pass " << pass;
            // Same length as the text that followed last time, other bytes.
            std::string other = texts[i];
            other.back() = 'x';
            ASSERT_FALSE(Find(cache, other, &width)) << other << ", pass " << pass;
        }
    }
    EXPECT_EQ(texts.size(), cache.Count());
}

TEST(WidthCacheTest, KeepingATextAgainTakesTheNewWidth) {
    KqWidthCache cache;
    Keep(cache, "Radio", 40);
    Keep(cache, "Jazz", 30);
    Keep(cache, "Radio", 41);
    int32_t width = 0;
    ASSERT_TRUE(Find(cache, "Radio", &width));
    EXPECT_EQ(41, width);
    EXPECT_EQ(2u, cache.Count());
}

// Letting the widths go forgets every text, moves the generation on, and the cache works as
// new afterwards, also for the order of asking it remembered before.
TEST(WidthCacheTest, InvalidateLetsEveryWidthGoAndMovesTheGenerationOn) {
    KqWidthCache cache;
    const std::vector<std::string> texts = {"one", "two", "three"};
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& text : texts)
            Keep(cache, text, Length(text));
    const uint64_t before = cache.Generation();
    cache.Invalidate();
    EXPECT_NE(before, cache.Generation());
    EXPECT_EQ(0u, cache.Count());
    EXPECT_EQ(0u, cache.Bytes());
    int32_t width = 0;
    for (const std::string& text : texts)
        EXPECT_FALSE(Find(cache, text, &width)) << text;
    for (const std::string& text : texts)
        Keep(cache, text, 2 * Length(text));
    for (const std::string& text : texts) {
        ASSERT_TRUE(Find(cache, text, &width)) << text;
        EXPECT_EQ(2 * Length(text), width) << text;
    }
}

// Finding and keeping do not move the generation: only letting the widths go does.
TEST(WidthCacheTest, TheGenerationStaysWhileWidthsAreKept) {
    KqWidthCache cache;
    const uint64_t start = cache.Generation();
    int32_t width = 0;
    for (int i = 0; i < 3000; ++i)  // past the first growth of the table
        Keep(cache, "text " + std::to_string(i), i);
    Find(cache, "text 7", &width);
    Find(cache, "missing", &width);
    EXPECT_EQ(start, cache.Generation());
}

// Full by the number of texts or by their bytes, the cache lets its oldest generations go
// whole, carrying over the texts found since a younger one began: the least recently used go,
// and it is never empty after one text too many.
TEST(WidthCacheTest, AFullCacheLetsTheLeastRecentlyUsedGo) {
    struct Case {
        const char* what;
        KqWidthCache::Limits limits;
        std::vector<int> kept;  // after 0..7 kept, 0..3 found again, 8 kept
    } cases[] = {
        // Room for 8 texts, two to a generation. The generations of 0..1 and 2..3 go with their
        // texts found again carried over, then that of 4..5 with nothing to carry: 8 finds room.
        {"by texts", {8, 1u << 20, nullptr}, {0, 1, 2, 3, 6, 7, 8}},
        // Each text costs an entry whatever its length: room for 8, and the same happens.
        {"by bytes", {100, 8 * KqWidthCache::kEntryCost + KqWidthCache::kEntryCost / 2, nullptr},
         {0, 1, 2, 3, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        KqWidthCache cache(c.limits);
        for (int i = 0; i < 8; ++i)
            Keep(cache, "text " + std::to_string(i), i);
        int32_t width = 0;
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(Find(cache, "text " + std::to_string(i), &width)) << c.what << " " << i;
        const uint64_t before = cache.Generation();
        Keep(cache, "text 8", 8);
        EXPECT_NE(before, cache.Generation()) << c.what;
        std::vector<int> kept;
        for (int i = 0; i < 9; ++i)
            if (Find(cache, "text " + std::to_string(i), &width)) {
                EXPECT_EQ(i, width) << c.what;
                kept.push_back(i);
            }
        EXPECT_EQ(c.kept, kept) << c.what;
        EXPECT_EQ(c.kept.size(), cache.Count()) << c.what;
    }
    // A room smaller than one entry keeps nothing, and a text is measured every time.
    KqWidthCache none({100, KqWidthCache::kEntryCost - 1, nullptr});
    Keep(none, "short", 1);
    int32_t width = 0;
    EXPECT_FALSE(Find(none, "short", &width));
    EXPECT_EQ(0u, none.Count());
    // A room of one entry keeps the text kept last.
    KqWidthCache one({100, KqWidthCache::kEntryCost, nullptr});
    Keep(one, "short", 1);
    Keep(one, "far longer than the other one", 2);
    EXPECT_TRUE(Find(one, "far longer than the other one", &width));
    EXPECT_EQ(2, width);
    EXPECT_FALSE(Find(one, "short", &width));
}

size_t testLinesAlive = 0;
size_t testBytesAlive = 0;

void TestAlive(size_t* lines, size_t* bytes) {
    *lines = testLinesAlive;
    *bytes = testBytesAlive;
}

std::vector<std::string> Lines(const std::string& prefix, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(prefix + std::to_string(100000 + i));
    return lines;
}

// Two lists shown in turn, each larger than the fixed part of the room, both stay: the room
// is twice what the lines alive cost. When the lines go, so does the room, oldest first.
TEST(WidthCacheTest, TheRoomGrowsWithTheLinesAlive) {
    const std::vector<std::string> first = Lines("first ", 3000);
    const std::vector<std::string> second = Lines("second ", 3000);
    KqWidthCache cache({size_t(1) << 30, 4096, &TestAlive});
    testLinesAlive = first.size();
    testBytesAlive = first.size() * second.back().size();
    for (const std::vector<std::string>* shown : {&first, &second})
        for (size_t i = 0; i < shown->size(); ++i)
            Keep(cache, (*shown)[i], static_cast<int32_t>(i));
    const uint64_t generation = cache.Generation();
    for (int pass = 0; pass < 3; ++pass)
        for (const std::vector<std::string>* shown : {&first, &second})
            for (size_t i = 0; i < shown->size(); ++i) {
                int32_t width = -1;
                ASSERT_TRUE(Find(cache, (*shown)[i], &width)) << (*shown)[i];
                ASSERT_EQ(static_cast<int32_t>(i), width) << (*shown)[i];
            }
    EXPECT_EQ(generation, cache.Generation()) << "nothing went";
    EXPECT_LE(cache.Cost(), cache.Room());

    testLinesAlive = 0;
    testBytesAlive = 0;
    Keep(cache, "new", 1);
    EXPECT_LE(cache.Cost(), cache.Room());
    int32_t width = 0;
    EXPECT_TRUE(Find(cache, "new", &width));
    EXPECT_TRUE(Find(cache, second.back(), &width)) << "the latest used stay";
    EXPECT_FALSE(Find(cache, first.front(), &width)) << "the oldest go";
}

// Two lists shown in turn stay while new texts, many times the room, stream in between their
// showings: the new ones go as their generations do, the lists are carried over.
TEST(WidthCacheTest, ListsShownInTurnStayWarmWhileNewTextsStreamThrough) {
    const std::vector<std::string> first = Lines("first ", 1000);
    const std::vector<std::string> second = Lines("second ", 1000);
    const std::vector<std::string> stream = Lines("new ", 20000);
    KqWidthCache cache({4000, size_t(1) << 30, nullptr});
    for (const std::vector<std::string>* shown : {&first, &second})
        for (size_t i = 0; i < shown->size(); ++i)
            Keep(cache, (*shown)[i], static_cast<int32_t>(i));
    size_t next = 0;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 500; ++i, ++next)
            Keep(cache, stream[next], static_cast<int32_t>(next));
        for (const std::vector<std::string>* shown : {&first, &second})
            for (size_t i = 0; i < shown->size(); ++i) {
                int32_t width = -1;
                ASSERT_TRUE(Find(cache, (*shown)[i], &width)) << (*shown)[i] << ", round " << round;
                ASSERT_EQ(static_cast<int32_t>(i), width) << (*shown)[i];
            }
        ASSERT_LE(cache.Count(), 4000u);
        ASSERT_LE(cache.Generations(), KqWidthCache::kGenerations + 1);
    }
    int32_t width = -1;
    EXPECT_FALSE(Find(cache, stream.front(), &width)) << "the oldest new texts go";
    ASSERT_TRUE(Find(cache, stream.back(), &width));
    EXPECT_EQ(static_cast<int32_t>(stream.size() - 1), width);
}

// Any mix of keeping and finding, with the room passed many times over: a width found is
// always the one kept last for its text, and the texts used last are always found.
TEST(WidthCacheTest, WidthsStayRightThroughManyRoundsOfLettingGo) {
    KqWidthCache cache({200, 1u << 20, nullptr});
    std::vector<int32_t> kept(1000, -1);
    std::vector<int> recent;
    std::mt19937 random(5);
    for (int step = 0; step < 40000; ++step) {
        const int i = static_cast<int>(random() % kept.size());
        const std::string text = "line " + std::to_string(i);
        int32_t width = -1;
        if (Find(cache, text, &width)) {
            ASSERT_EQ(kept[static_cast<size_t>(i)], width) << text << ", step " << step;
        } else {
            kept[static_cast<size_t>(i)] = static_cast<int32_t>(step);
            Keep(cache, text, step);
        }
        recent.push_back(i);
        if (recent.size() > 100)
            recent.erase(recent.begin());
        ASSERT_LE(cache.Count(), 200u);
    }
    for (int i : recent) {
        int32_t width = -1;
        ASSERT_TRUE(Find(cache, "line " + std::to_string(i), &width)) << i;
        EXPECT_EQ(kept[static_cast<size_t>(i)], width);
    }
}

} // namespace
