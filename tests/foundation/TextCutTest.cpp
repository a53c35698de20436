// SPDX-License-Identifier: MIT
// Character stepping under the UTF-8 code page and the cuts that fit texts into buffers:
// no scan, cut or label ends inside a character in any code page.
#include "CodePageScope.h"
#include "ScriptNames.h"

#include "foundation/ByteString.h"
#include "foundation/Multibyte.h"
#include "platform/kernel/kqkernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using scriptnames::EncodedName;

namespace {

// Every buffer size the bar cuts a text to.
const int kBarBounds[] = {40, 64, 80, 128, 256, 260, 514};

// One single-byte page, four double-byte pages and UTF-8, so that the tests looping over this list
// meet characters of one, two and more bytes under the same rules.
const unsigned int kCodePages[] = {1252, 932, 936, 949, 950, 65001};

// The list is searched from end to end, so the offsets need no particular order.
bool IsBoundary(const std::vector<int>& at, int offset) {
    return std::find(at.begin(), at.end(), offset) != at.end();
}

// The longest start of the text made of whole characters within `room` bytes.
int LongestWholePrefix(const std::vector<int>& at, int room) {
    // Starting from 0 makes the empty prefix the answer when not even the first character fits.
    // With offsets 0, 3 and 6, a room of 5 gives 3, a room of 6 gives 6 and a room of 2 gives 0.
    int best = 0;
    for (int offset : at)
        if (offset <= room)
            best = std::max(best, offset);
    return best;
}

} // namespace

TEST(Utf8Stepping, CharNextStepsWellFormedSequencesAndSingleBytesOtherwise) {
    struct Case {
        const char* text;
        int step;
    } cases[] = {
        {"a", 1},
        {"\xc3\xa9x", 2},                // é
        {"\xe3\x82\xbdx", 3},            // ソ
        {"\xf0\x9f\x8e\x89x", 4},        // an emoji beyond the first plane
        {"\xf4\x8f\xbf\xbfx", 4},        // the last code point
        {"\xc3", 1},                     // cut short by the terminator
        {"\xe3\x82", 1},                 // likewise
        {"\xf0\x9f\x8e", 1},             // likewise
        {"\xe3" "a" "\xbd", 1},          // a lead byte without its continuation
        {"\xbd\xbd", 1},                 // a continuation byte on its own
        {"\xc0\x80", 1},                 // overlong forms
        {"\xc1\xbf", 1},
        {"\xe0\x80\x80", 1},
        {"\xf0\x80\x80\x80", 1},
        {"\xed\xa0\x80", 1},             // a surrogate
        {"\xed\x9f\xbf", 3},             // the last character before the surrogates
        {"\xf4\x90\x80\x80", 1},         // past the last code point
        {"\xf5\x80\x80\x80", 1},
        {"\xff", 1},
    };
    // CharNextA takes no code page argument and follows the process's, so the scope must stay
    // alive for the loop and the checks after it.
    CodePageScope cp(65001);
    for (const Case& c : cases) {
        // A malformed sequence has to count as one byte. For "\xe3\x82" a step of three, as the
        // lead byte announces, would jump over the terminator and let a scan run out of the
        // string.
        EXPECT_EQ(CharNextA(c.text) - c.text, c.step) << testing::PrintToString(c.text);
        EXPECT_EQ(CharNextExA(65001, c.text, 0) - c.text, c.step);
    }
    const char* end = "";
    EXPECT_EQ(CharNextA(end), end) << "never past the terminator";
    EXPECT_EQ(CharNextA(nullptr), nullptr);
    // UTF-8 is still in force here, where 0x83 is a lone continuation byte and would step by 1.
    // Page 932 joins 0x83 and 0x5C into one character, so a step of 2 can only come from the
    // argument.
    EXPECT_EQ(CharNextExA(932, "\x83\x5c", 0) - static_cast<const char*>("\x83\x5c"), 2)
        << "the explicit code page wins over the process's";
}

TEST(Utf8Stepping, AUtf8SystemReportsNoDoubleByteSupportAndStillStepsWholeCharacters) {
    {
        CodePageScope cp(65001);
        const int before = KqSystemMetricsQueries();
        EXPECT_EQ(GetSystemMetrics(SM_DBCSENABLED), 0);
        EXPECT_EQ(IsDbcsEnabled(), 0);
        EXPECT_EQ(StepsWholeCharacters(), 1);
        // é takes bytes 0 and 1, the backslash byte 2 and ソ bytes 3 to 5. Stepping from 0
        // therefore lands on 2, and stepping from 3 lands on 6.
        const char text[] = "\xc3\xa9\\\xe3\x82\xbd";
        EXPECT_EQ(NextChar(text), text + 2);
        EXPECT_EQ(NextChar(text + 3), text + 6);
        // The results of these two calls don't matter. They give the module further occasions to
        // ask for the metric, and the count below shows that it keeps its first answer instead.
        NextChar("ab");
        FindChar("ab", 'b');
        EXPECT_EQ(KqSystemMetricsQueries() - before, 2) << "one direct query, one for the module";
    }
    // The answer kept under UTF-8 was 0, so this loop also shows that a change of code page makes
    // the module find out anew.
    for (unsigned int page : {932u, 936u, 949u, 950u}) {
        CodePageScope cp(page);
        EXPECT_NE(IsDbcsEnabled(), 0) << page;
        EXPECT_EQ(StepsWholeCharacters(), 1) << page;
    }
    // Under 1252 the two bytes of é are two characters, hence a step of 1.
    CodePageScope cp(1252);
    EXPECT_EQ(StepsWholeCharacters(), 0);
    EXPECT_EQ(NextChar("\xc3\xa9") - static_cast<const char*>("\xc3\xa9"), 1);
}

TEST(Utf8Stepping, SearchesAndTrimsNeverMatchInsideASequence) {
    // 0xA9 ends é; 0xA0 ends à and the no-break space.
    const char text[] = "caf\xc3\xa9 \xc3\xa0 \xc2\xa0";
    {
        CodePageScope cp(65001);
        // The byte 0xA9 is in the text at offset 4, but as the second byte of é, so a search by
        // characters must pass over it.
        EXPECT_EQ(FindChar(text, 0xA9), nullptr);
        EXPECT_EQ(FindLastChar(text, 0xA0), nullptr);
        EXPECT_EQ(FindLastChar(text, ' '), text + 8);
        // The byte at offset 3 does equal 0xC3. It still fails the test because it leads a
        // two-byte sequence and is no character by itself.
        EXPECT_EQ(IsSingleByteChar(text + 3, 0xC3), 0);
        ByteString s(text);
        EXPECT_EQ(s.Find(0xA9), -1);
        // The text ends in 0xC2 0xA0. A trim that went byte by byte could take the 0xA0 and leave
        // half a character behind.
        s.TrimRight();
        EXPECT_EQ(std::string(s.c_str()), std::string(text))
            << "a sequence ending in a white-space-like byte is no white space";
    }
    {
        CodePageScope cp(1252);
        EXPECT_EQ(FindChar(text, 0xA9), text + 4) << "single-byte text: every byte is a character";
    }
}

TEST(TextCuts, EveryNameCutAtEveryBoundEndsOnAWholeCharacter) {
    for (unsigned int page : kCodePages) {
        CodePageScope cp(page);
        for (const EncodedName& name : scriptnames::InCodePage(page)) {
            // Long enough to be cut by the largest bound, at every phase of the name.
            const int times = 600 / static_cast<int>(std::strlen(name.bytes)) + 2;
            // The added 2 makes up for the remainder lost in the division. A name of 7 bytes is
            // repeated 85 + 2 times, which gives 609 bytes, more than the largest bound of 514.
            const std::string text = scriptnames::Repeated(name, times);
            const std::vector<int> at = scriptnames::Boundaries(name, times);
            std::vector<int> sizes(std::begin(kBarBounds), std::end(kBarBounds));
            // Sizes rising by one byte put the cut at every position within a multi-byte
            // character. Size 1 leaves room for the terminator alone.
            for (int size = 1; size <= 40; ++size)
                sizes.push_back(size);
            for (int size : sizes) {
                char buffer[600];
                // The filler is not zero, so the check of buffer[n] can't pass on a byte that
                // CopyWholeChars failed to write.
                std::memset(buffer, 'z', sizeof buffer);
                const int32_t n = CopyWholeChars(buffer, size, text.c_str());
                // One byte of the size belongs to the terminator. With three-byte characters, size
                // 40 leaves 39 bytes and keeps 13 characters, while size 39 leaves 38 bytes and
                // keeps only 12.
                const int expected = LongestWholePrefix(at, size - 1);
                EXPECT_EQ(n, expected) << name.script << " in " << page << ", size " << size;
                EXPECT_EQ(buffer[n], 0);
                EXPECT_EQ(std::memcmp(buffer, text.data(), static_cast<size_t>(n)), 0);
                // WholeCharPrefix is given the room for text, not a buffer size, so the
                // terminator's byte is taken off before the call.
                EXPECT_EQ(WholeCharPrefix(text.c_str(), size - 1), expected);
            }
            char whole[600];
            EXPECT_EQ(CopyWholeChars(whole, sizeof whole, name.bytes),
                      static_cast<int32_t>(std::strlen(name.bytes)))
                << "a text that fits is copied whole";
        }
    }
    char one[1] = {'x'};
    // A buffer of one byte is valid and ends up holding the empty string.
    EXPECT_EQ(CopyWholeChars(one, 1, "abc"), 0);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(CopyWholeChars(one, 1, nullptr), 0);
    // Without a buffer, or with size 0, even the terminator has no place. That is reported as -1,
    // apart from the 0 that a null text gives.
    EXPECT_EQ(CopyWholeChars(nullptr, 8, "abc"), -1);
    EXPECT_EQ(CopyWholeChars(one, 0, "abc"), -1);
}

TEST(TextCuts, AnIncompleteLastCharacterIsDropped) {
    struct Case {
        unsigned int codePage;
        const char* text;
        const char* kept;
    } cases[] = {
        {65001, "ab\xe3\x82", "ab"},          {65001, "ab\xe3\x82\xbd", "ab\xe3\x82\xbd"},
        {65001, "ab\xf0\x9f\x8e", "ab"},      {65001, "ab\xf0\x9f", "ab"},
        {65001, "ab\xc3", "ab"},              {65001, "\xc3", ""},
        {65001, "ab\x82", "ab\x82"},          {65001, "\xc3\xa9\xbd", "\xc3\xa9\xbd"},
        {65001, "ab\xc0", "ab\xc0"},          {932, "ab\x83", "ab"},
        {932, "ab\x83\x5c", "ab\x83\x5c"},    {932, "ab\xbf", "ab\xbf"},
        {936, "\xd6\xd0\xd6", "\xd6\xd0"},    {1252, "ab\x83", "ab\x83"},
        {1252, "ab\xe3\x82", "ab\xe3\x82"},   {65001, "", ""},
    };
    // Only a character broken off by the end of the text goes. Bytes that can't start one, such as
    // a stray 0x82 or 0xC0 under UTF-8, count as single characters and stay.
    for (const Case& c : cases) {
        CodePageScope cp(c.codePage);
        char text[16];
        // TrimIncompleteChar shortens the text in place, so it needs a writable copy of the
        // literal.
        std::strcpy(text, c.text);
        EXPECT_EQ(TrimIncompleteChar(text), static_cast<int32_t>(std::strlen(c.kept)));
        EXPECT_STREQ(text, c.kept) << c.codePage << " " << testing::PrintToString(c.text);
    }
    EXPECT_EQ(TrimIncompleteChar(nullptr), 0);
}

TEST(MenuLabels, TheInsertedTextShowsItsAmpersandsAndTheFormatKeepsItsMnemonic) {
    struct Case {
        const char* format;
        const char* text;
        const char* label;
    } cases[] = {
        {"&Scan '%s'", "Rock & Roll", "&Scan 'Rock && Roll'"},
        {"E&xport '%s'", "&&", "E&xport '&&&&'"},
        {"&Save %s As...", "A&", "&Save A&& As..."},
        {"Fish && %s", "Chips", "Fish && Chips"},
        {"100%% '%s' %d %s", "x", "100% 'x' %d %s"},
        {"%s", nullptr, ""},
        {"&Scan '%s'", "", "&Scan ''"},
        {nullptr, "x", ""},
        {"no text", "x", "no text"},
    };
    // Ampersands are doubled in the inserted text only. "%%" becomes one percent sign, the first
    // "%s" is replaced, and later specifiers stay as they are. A null format or a null text counts
    // as empty.
    for (const Case& c : cases) {
        char label[128];
        EXPECT_EQ(FormatMenuLabel(label, sizeof label, c.format, c.text),
                  static_cast<int32_t>(std::strlen(c.label)));
        EXPECT_STREQ(label, c.label) << (c.format ? c.format : "null");
    }
    char label[8];
    EXPECT_EQ(FormatMenuLabel(label, sizeof label, "Ab&cdefgh", "x"), 7);
    EXPECT_STREQ(label, "Ab&cdef");
    // Three bytes are free and "Ab&" would fill them, but the cut moves back to 2 so that the
    // label does not end in a bare ampersand.
    EXPECT_EQ(FormatMenuLabel(label, 4, "Ab&cdefgh", "x"), 2);
    EXPECT_STREQ(label, "Ab") << "a mnemonic is never left without its character";
    // The full label is "'a&&b'". Three bytes would hold "'a&", which splits the pair, so the cut
    // falls before both ampersands.
    EXPECT_EQ(FormatMenuLabel(label, 4, "'%s'", "a&b"), 2);
    EXPECT_STREQ(label, "'a") << "a doubled '&' stays whole";
    EXPECT_EQ(FormatMenuLabel(nullptr, 8, "%s", "x"), -1);
}

TEST(MenuLabels, LabelsOfEveryNameCutAtWholeCharactersAndWholeAmpersandPairs) {
    const char* const formats[] = {"E&xport '%s'", "&Scan '%s'", "&Save %s As..."};
    for (unsigned int page : kCodePages) {
        CodePageScope cp(page);
        for (const EncodedName& name : scriptnames::InCodePage(page)) {
            const int times = 300 / static_cast<int>(std::strlen(name.bytes)) + 2;
            const std::string text = scriptnames::Repeated(name, times);
            for (const char* format : formats) {
                // The full label as the menu must show it, and where a cut may fall in it.
                const char* slot = std::strstr(format, "%s");
                std::string full(format, slot);
                std::vector<int> at;
                // A cut right after an ampersand of the format would part the mnemonic from its
                // character. For "E&xport '" offset 2 is therefore left out, while 0, 1 and 3 are
                // allowed.
                for (size_t i = 0; i <= full.size(); ++i)
                    if (i == 0 || full[i - 1] != '&')
                        at.push_back(static_cast<int>(i));
                const std::vector<int> nameAt = scriptnames::Boundaries(name, times);
                for (size_t c = 1; c < nameAt.size(); ++c) {
                    std::string character = text.substr(static_cast<size_t>(nameAt[c - 1]),
                                                        static_cast<size_t>(nameAt[c] - nameAt[c - 1]));
                    // The offset is recorded once the whole pair is appended, so no permitted cut
                    // lies between the two ampersands.
                    full += character == "&" ? "&&" : character;
                    at.push_back(static_cast<int>(full.size()));
                }
                // None of the formats has an ampersand or a multi-byte character after its slot,
                // so each byte here may end a label.
                for (const char* p = slot + 2; *p; ++p) {
                    full += *p;
                    at.push_back(static_cast<int>(full.size()));
                }
                for (int size : {64, 128, 256}) {
                    char label[256];
                    const int32_t n = FormatMenuLabel(label, size, format, text.c_str());
                    EXPECT_EQ(n, LongestWholePrefix(at, size - 1))
                        << name.script << " in " << page << ", " << format << ", size " << size;
                    EXPECT_TRUE(IsBoundary(at, n));
                    EXPECT_EQ(std::string(label), full.substr(0, static_cast<size_t>(n)));
                }
                char label[1024];
                // This buffer is meant to hold the label uncut, which checks the expected text
                // itself and not just its first 255 bytes.
                FormatMenuLabel(label, sizeof label, format, text.c_str());
                EXPECT_EQ(std::string(label), full);
            }
        }
    }
}
