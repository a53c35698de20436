// SPDX-License-Identifier: MIT
#include "CodePageScope.h"

#include "foundation/ByteString.h"
#include "platform/crt/kqcrt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the address as well as the fields: an empty string points at the shared emptyBuffer and
// does not own it. A string trimmed down to nothing is different, since it keeps its own buffer
// and capacity, so this check does not suit it.
void ExpectEmpty(const ByteString& s) {
    EXPECT_EQ(s.data, emptyBuffer);
    EXPECT_EQ(s.length, 0);
    EXPECT_EQ(s.capacity, 0);
    EXPECT_EQ(s.ownsBuffer, 0u);
}

// Fails every allocation while alive, proving the code under it allocates nothing.
struct NoAllocations {
    // A count of 0 makes the very next allocation fail, and -1 turns the failures off again. Doing
    // that in the destructor ends them however the block is left.
    NoAllocations() { kq_fail_allocations_after(0); }
    ~NoAllocations() { kq_fail_allocations_after(-1); }
};

} // namespace

TEST(ByteString, NullAndEmptyTextsShareTheEmptyBuffer) {
    // Compared again after the inner block, when all four strings are destroyed, so a buffer left
    // behind or freed without having been counted would show.
    long live = kq_live_allocations();
    {
        NoAllocations none;
        ByteString a, b(nullptr), c(""), d(a);
        ExpectEmpty(a);
        ExpectEmpty(b);
        ExpectEmpty(c);
        ExpectEmpty(d);
        EXPECT_EQ(a.reserved1, 0u);
        EXPECT_EQ(a.reserved2, 0u);
        ExpectEmpty(a.Left(3));
        ExpectEmpty(ByteString::Concat(a, ""));
    }
    EXPECT_EQ(kq_live_allocations(), live);
    // Every empty string reads this byte as its terminator, so one stray write here would give
    // text to all of them.
    EXPECT_EQ(emptyBuffer[0], 0);
}

TEST(ByteString, CopiesGetExactlyTheirLength) {
    ByteString abc("abc");
    // Capacity leaves out the terminator: "abc" has capacity 3 and its zero byte sits at data[3].
    EXPECT_EQ(abc.capacity, 3);
    EXPECT_EQ(abc.ownsBuffer, 1u);
    ByteString copy(abc);
    EXPECT_NE(copy.data, abc.data);
    EXPECT_STREQ(copy.data, "abc");
    EXPECT_EQ(copy.capacity, 3);

    ByteString both = ByteString::Concat(abc, ByteString("de"));
    EXPECT_STREQ(both.data, "abcde");
    EXPECT_EQ(both.capacity, 5);
    EXPECT_STREQ(ByteString::Concat(abc, nullptr).data, "abc");

    // A count above the length is cut to it, so Right(5) of three bytes gives all three. Zero and
    // negative counts give the empty string.
    EXPECT_STREQ(abc.Right(5).data, "abc");
    EXPECT_EQ(abc.Right(5).capacity, 3);
    EXPECT_STREQ(abc.Right(2).data, "bc");
    EXPECT_STREQ(abc.Left(2).data, "ab");
    ExpectEmpty(abc.Left(0));
    ExpectEmpty(abc.Left(-4));
}

TEST(ByteString, AppendGrowsToTheExactSize) {
    ByteString s("abc");
    s.Append("def");
    EXPECT_STREQ(s.data, "abcdef");
    EXPECT_EQ(s.length, 6);
    EXPECT_EQ(s.capacity, 6);

    char* before = s.data;
    s.data[6] = 'X'; // the terminator's place; appending nothing writes it again
    s.Append("");
    s.Append(nullptr);
    EXPECT_EQ(s.data, before);
    EXPECT_EQ(s.data[6], 0);
    EXPECT_EQ(s.length, 6);

    // Growing keeps the text, so "abcdef" stays while the capacity goes from 6 to 10. The append
    // then takes only the first two bytes of "ghij", and 6 + 2 = 8 still fits.
    s.GetBuffer(10);
    s.Append(2, "ghij");
    EXPECT_STREQ(s.data, "abcdefgh");
    EXPECT_EQ(s.capacity, 10) << "fits, so no reallocation";

    ByteString e;
    e.Append(3, "xyz");
    EXPECT_STREQ(e.data, "xyz");
    EXPECT_EQ(e.capacity, 3);

    ByteString self("ab");
    // The source is the buffer being outgrown: capacity 2 has to become 4, so the old bytes must
    // be read before that buffer is released.
    self.Append(self.data);
    EXPECT_STREQ(self.data, "abab");
}

TEST(ByteString, AssignReusesTheBufferWhenItHasRoomForOneMore) {
    ByteString s;
    s.Assign("abc");
    EXPECT_STREQ(s.data, "abc");
    EXPECT_EQ(s.length, 3);
    // Assign asks for one more than the length, 3 + 1 = 4, where the constructor and Append take
    // the exact size.
    EXPECT_EQ(s.capacity, 4);

    char* buffer = s.data;
    // Two bytes plus one is 3, within the capacity of 4, so the buffer stays and the capacity does
    // not drop.
    s.Assign("xy");
    EXPECT_EQ(s.data, buffer);
    EXPECT_STREQ(s.data, "xy");
    EXPECT_EQ(s.capacity, 4);

    s.Assign(s.data + 1); // a source inside the own buffer
    EXPECT_STREQ(s.data, "y");
    s.Assign(s);
    EXPECT_STREQ(s.data, "y");

    s.Assign(nullptr);
    EXPECT_EQ(s.length, 0);
    EXPECT_STREQ(s.data, "");

    ByteString t("abcd"); // capacity 4 leaves no room for a fourth byte plus one
    s.Assign(t);
    EXPECT_STREQ(s.data, "abcd");
    EXPECT_EQ(s.capacity, 5);
}

TEST(ByteString, GetAndReleaseBuffer) {
    ByteString s;
    char* p = s.GetBuffer(10);
    // The third byte copied is the terminator, which ReleaseBuffer(-1) needs to find the length 2.
    std::memcpy(p, "xy", 3);
    s.ReleaseBuffer(-1);
    EXPECT_EQ(s.length, 2);
    EXPECT_EQ(s.capacity, 10);
    EXPECT_EQ(s.GetBuffer(4), p) << "a buffer never shrinks";

    s.ReleaseBuffer(1);
    EXPECT_STREQ(s.data, "x");

    // A length beyond the buffer is cut to it instead of writing past the end.
    std::memset(s.data, 'z', 11);
    // The fill covers the ten bytes of capacity and the terminator's place, so no zero byte is
    // left to find and the search has to stop at 10.
    s.ReleaseBuffer(-1);
    EXPECT_EQ(s.length, 10);
    s.ReleaseBuffer(500);
    EXPECT_EQ(s.length, 10);
    EXPECT_EQ(s.data[10], 0);
}

TEST(ByteString, Trim) {
    struct Case {
        const char* text;
        const char* left;
        const char* right;
    } cases[] = {
        {"ab  ", "ab  ", "ab"},     {"   ", "", ""},        {"  ab", "ab", "  ab"},
        {"\t a b \r\n", "a b \r\n", "\t a b"}, {"", "", ""}, {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
    };
    for (const Case& c : cases) {
        ByteString l(c.text), r(c.text);
        // TrimRight shortens the text in place, so buffer and capacity must stay the same even for
        // "   ", which ends with length 0.
        char* rightBuffer = r.data;
        int32_t rightCapacity = r.capacity;
        l.TrimLeft();
        r.TrimRight();
        EXPECT_STREQ(l.data, c.left) << '"' << c.text << '"';
        EXPECT_EQ(l.length, static_cast<int32_t>(std::strlen(c.left)));
        EXPECT_STREQ(r.data, c.right) << '"' << c.text << '"';
        EXPECT_EQ(r.length, static_cast<int32_t>(std::strlen(c.right)));
        EXPECT_EQ(r.data, rightBuffer);
        EXPECT_EQ(r.capacity, rightCapacity);
    }
}

// A string holds its `length` bytes, zero bytes among them (Append and Assign copy them), so
// trimming drops only white space at either end of those bytes and keeps the rest, and
// `length` still counts the bytes before the terminator.
TEST(ByteString, TrimKeepsTheBytesAfterAZeroByte) {
    // The sizes are given because a plain literal would end at its first zero byte. In the second
    // case seven bytes lose two on the left, leaving 5, or one on the right, leaving 6.
    struct Case {
        std::string text;
        std::string left;
        std::string right;
    } cases[] = {
        {std::string(" \0ab", 4), std::string("\0ab", 3), std::string(" \0ab", 4)},
        {std::string("  a\0 b ", 7), std::string("a\0 b ", 5), std::string("  a\0 b", 6)},
        {std::string("ab \0cd", 6), std::string("ab \0cd", 6), std::string("ab \0cd", 6)},
        {std::string("ab\0  ", 5), std::string("ab\0  ", 5), std::string("ab\0", 3)},
        {std::string("\0  ", 3), std::string("\0  ", 3), std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        ByteString l, r;
        // Append with a count is used because the constructor from a plain pointer would stop at
        // the zero byte.
        l.Append(static_cast<int32_t>(c.text.size()), c.text.data());
        r.Append(static_cast<int32_t>(c.text.size()), c.text.data());
        l.TrimLeft();
        r.TrimRight();
        ASSERT_EQ(l.length, static_cast<int32_t>(c.left.size())) << testing::PrintToString(c.text);
        EXPECT_EQ(std::string(l.data, static_cast<size_t>(l.length)), c.left)
            << testing::PrintToString(c.text);
        EXPECT_EQ(l.data[l.length], 0);
        ASSERT_EQ(r.length, static_cast<int32_t>(c.right.size())) << testing::PrintToString(c.text);
        EXPECT_EQ(std::string(r.data, static_cast<size_t>(r.length)), c.right)
            << testing::PrintToString(c.text);
        EXPECT_EQ(r.data[r.length], 0);
    }
}

TEST(ByteString, DoubleByteTextsAreScannedByCharacter) {
    // In code page 932 the second byte of a character can have the value of a backslash, so a
    // search byte by byte would report a match inside a character.
    CodePageScope cp(932);
    ByteString s(SJIS_HYOU "\\" SJIS_SO);
    // The result is a byte offset: the one character before the backslash fills bytes 0 and 1.
    EXPECT_EQ(s.Find('\\'), 2);
    EXPECT_EQ(s.ReverseFind('\\'), 2);
    EXPECT_EQ(ByteString(SJIS_NOU SJIS_SO).Find('\\'), -1);
    EXPECT_EQ(ByteString(SJIS_NOU SJIS_SO).ReverseFind('\\'), -1);

    ByteString t(" " SJIS_SO "  ");
    t.TrimRight();
    t.TrimLeft();
    EXPECT_STREQ(t.data, SJIS_SO);

    ByteString lead("a \x81"); // a lead byte with nothing after it
    // Stepping two bytes for this lead byte would jump over the terminator and read past the text.
    lead.TrimRight();
    EXPECT_STREQ(lead.data, "a \x81");
    EXPECT_EQ(lead.Find('q'), -1);
}

TEST(ByteString, OutOfMemoryLeavesTheTextAsItWas) {
    ByteString s("abc");
    kq_fail_allocations_after(0);
    s.Append("def");
    // When it cannot grow, GetBuffer returns the old buffer, here with room for 3 bytes and not
    // 100, so a non-null result does not prove that the requested size is there.
    char* p = s.GetBuffer(100);
    kq_fail_allocations_after(-1);
    EXPECT_STREQ(s.data, "abc");
    EXPECT_EQ(s.capacity, 3);
    EXPECT_EQ(p, s.data);
}

TEST(ByteString, StringsLiveOnTheSharedHeap) {
    long live = kq_live_allocations();
    auto* s = new (std::nothrow) ByteString("shared");
    ASSERT_NE(s, nullptr);
    // The count rises by two only if the object itself, and not just its text, comes from the
    // counted heap.
    EXPECT_EQ(kq_live_allocations(), live + 2) << "the object and its buffer";
    delete s;
    EXPECT_EQ(kq_live_allocations(), live);
}

TEST(ByteString, AssignTakesTheSourcesLengthAndKeepsTheTextWithoutMemory) {
    ByteString withZero;
    withZero.Append(3, "a\0b");
    ByteString copy;
    copy.Assign(withZero);
    EXPECT_EQ(copy.length, 3) << "a string is copied by its length, not up to a zero byte";
    EXPECT_EQ(copy.data[2], 'b');

    ByteString kept("hello");
    kq_fail_allocations_after(0);
    // The length may change only once the bigger buffer is there; otherwise it would no longer
    // match the five bytes of "hello".
    kept.Assign("a text that needs a bigger buffer");
    kq_fail_allocations_after(-1);
    EXPECT_STREQ(kept.data, "hello");
    EXPECT_EQ(kept.length, 5);
}
