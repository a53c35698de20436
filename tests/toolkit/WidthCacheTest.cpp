// The width cache on its own: which texts it tells apart, what it hands back when asked in
// the order of the last pass and in any other, and how it starts again when full.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/toolkit/WidthCache.h"

namespace {

int32_t Length(const std::string& text) { return static_cast<int32_t>(text.size()); }

bool Find(KqWidthCache& cache, const std::string& text, int32_t* width) {
    return cache.Find(text.data(), Length(text), width);
}

void Keep(KqWidthCache& cache, const std::string& text, int32_t width) {
    cache.Keep(text.data(), Length(text), width);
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

// Full by the number of texts or by their bytes, the cache starts again with the text that
// did not fit; a text larger than all the room it has is measured every time.
TEST(WidthCacheTest, AFullCacheStartsAgain) {
    struct Case {
        const char* what;
        KqWidthCache::Limits limits;
        int keptBeforeFull;
    } cases[] = {
        {"by texts", {4, 1000}, 4},
        {"by bytes", {1000, 20}, 3},  // texts of 6 bytes
    };
    for (const Case& c : cases) {
        KqWidthCache cache(c.limits);
        for (int i = 0; i < c.keptBeforeFull; ++i)
            Keep(cache, "text " + std::to_string(i), i);
        EXPECT_EQ(static_cast<size_t>(c.keptBeforeFull), cache.Count()) << c.what;
        const uint64_t before = cache.Generation();
        Keep(cache, "text 9", 9);
        EXPECT_EQ(1u, cache.Count()) << c.what;
        EXPECT_NE(before, cache.Generation()) << c.what;
        int32_t width = 0;
        EXPECT_FALSE(Find(cache, "text 0", &width)) << c.what;
        ASSERT_TRUE(Find(cache, "text 9", &width)) << c.what;
        EXPECT_EQ(9, width) << c.what;
    }
    KqWidthCache small({100, 8});
    Keep(small, "short", 1);
    Keep(small, "far too long for it", 2);
    int32_t width = 0;
    EXPECT_FALSE(Find(small, "far too long for it", &width));
    EXPECT_TRUE(Find(small, "short", &width)) << "what was kept stays";
}

} // namespace
