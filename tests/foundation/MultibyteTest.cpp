// SPDX-License-Identifier: MIT
#include "CodePageScope.h"

#include "foundation/Multibyte.h"
#include "platform/crt/kqcrt.h"
#include "platform/kernel/kqkernel.h"

#include <gtest/gtest.h>

#include <cstring>

// Exercises the code-page dependent text functions: lead-byte ranges, stepping, forward and
// backward search, and the white-space test. Several tests read the same bytes first under 932 and
// then under 1252, so the expected offsets differ only in whether 0x5C counts as a trail byte or
// as a backslash. The double-byte setting is queried once and remembered, so a CodePageScope has
// to be in place before the first call that depends on it.
TEST(Multibyte, DbcsMetricIsAskedOncePerProcess) {
    CodePageScope cp(932);
    // Read after the scope has reset the remembered answer, so the first call below makes the one
    // query and NextChar reuses it.
    int before = KqSystemMetricsQueries();
    EXPECT_NE(IsDbcsEnabled(), 0);
    EXPECT_NE(IsDbcsEnabled(), 0);
    NextChar("ab");
    EXPECT_EQ(KqSystemMetricsQueries() - before, 1);
}

TEST(Multibyte, LeadByteRangesOfTheDoubleByteCodePages) {
    struct Case {
        unsigned int codePage;
        unsigned char byte;
        int lead;
    } cases[] = {{932, 0x81, 1}, {932, 0x9F, 1}, {932, 0xA0, 0}, {932, 0xDF, 0}, {932, 0xE0, 1},
                 {932, 0xFC, 1}, {932, 0xFD, 0}, {936, 0x80, 0}, {936, 0x81, 1}, {936, 0xFE, 1},
                 {949, 0xA0, 1}, {949, 0xFF, 0}, {950, 0xB0, 1}, {1252, 0x81, 0}, {932, 0x5C, 0}};
    // The rows sit at the edges of the ranges, such as 0x81-0x9F and 0xE0-0xFC for 932. The code
    // page is an argument here, so no CodePageScope is needed.
    for (const Case& c : cases)
        EXPECT_EQ(IsDBCSLeadByteEx(c.codePage, c.byte) != 0, c.lead != 0)
            << c.codePage << " byte " << int(c.byte);
}

TEST(Multibyte, NextCharStepsWholeCharactersAndNeverPastTheEnd) {
    EXPECT_EQ(NextChar(static_cast<const char*>(nullptr)), nullptr);
    // Offsets: "a" at 0, the double-byte character at 1-2, "b" at 3, a lone lead byte at 4, the
    // terminator at 5.
    const char text[] = "a" SJIS_HYOU "b\x81";
    {
        CodePageScope cp(932);
        const char* p = text;
        p = NextChar(p);
        EXPECT_EQ(p, text + 1);
        p = NextChar(p);
        EXPECT_EQ(p, text + 3) << "a double-byte character is one step";
        p = NextChar(p);
        EXPECT_EQ(p, text + 4);
        p = NextChar(p);
        EXPECT_EQ(p, text + 5) << "a lead byte before the terminator steps one byte";
        EXPECT_EQ(*p, 0);
    }
    {
        CodePageScope cp(1252);
        EXPECT_EQ(NextChar(text + 1), text + 2);
    }
}

TEST(Multibyte, SearchesNeverMatchATrailByte) {
    // Offsets: double-byte characters at 0-1, 3-4 and 6-7, the real backslash at 2, "x" at 5.
    // Every trail byte is 0x5C.
    const char text[] = SJIS_SO "\\" SJIS_NOU "x" SJIS_HYOU;
    {
        CodePageScope cp(932);
        EXPECT_EQ(FindChar(text, '\\'), text + 2);
        EXPECT_EQ(FindLastChar(text, '\\'), text + 2);
        EXPECT_EQ(FindChar(SJIS_HYOU, '\\'), nullptr);
        EXPECT_EQ(FindLastChar(SJIS_HYOU "a", '\\'), nullptr);
        EXPECT_EQ(IsSingleByteChar(text + 1, '\\'), 1) << "looked at on its own, a byte is a byte";
        EXPECT_EQ(IsSingleByteChar(text, '\x83'), 0);
        // The unfinished lead byte must not carry the search over the terminator.
        EXPECT_EQ(FindChar("ab\x81", 'q'), nullptr);
    }
    {
        CodePageScope cp(1252);
        EXPECT_EQ(FindChar(text, '\\'), text + 1);
        EXPECT_EQ(FindLastChar(text, '\\'), text + 7);
    }
    EXPECT_EQ(FindChar(nullptr, 'a'), nullptr);
    EXPECT_EQ(FindLastChar(nullptr, 'a'), nullptr);
    EXPECT_EQ(IsSingleByteChar(nullptr, 'a'), 0);
}

TEST(Multibyte, WhiteSpaceTestIsSafeForEveryValue) {
    // Negative values arrive as huge unsigned ones, -1 as 4294967295, and values above 255 are
    // covered too, so a plain table lookup by value would not do.
    for (int v = -1024; v < 1024; ++v) {
        bool expected = v == ' ' || (v >= '\t' && v <= '\r');
        EXPECT_EQ(_ismbcspace(static_cast<unsigned int>(v)) != 0, expected) << v;
    }
    for (int b = 0x80; b <= 0xFF; ++b) {
        char text[2] = {static_cast<char>(b), 0};
        EXPECT_EQ(IsWhiteSpaceChar(text), 0) << b;
    }
    EXPECT_EQ(IsWhiteSpaceChar(nullptr), 0);
}
