// SPDX-License-Identifier: MIT
// Every one- and two-byte sequence of each code page, alone, at the end of a text and inside
// one, through the toolkit's conversion and back. Each text lies in a heap block of exactly its
// own size, so a converter that reads past it is caught by the address sanitizer.
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/kqkernel.h"
#include "platform/toolkit/QtBridge.h"

namespace {

class CodePage {
public:
    explicit CodePage(unsigned int page) { KqSetCodePage(page); }
    ~CodePage() { KqSetCodePage(0); }
};

std::string Hex(const QByteArray& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

// Converts the bytes from a block that ends where they end.
QString ToUnicodeExactly(const QByteArray& bytes) {
    std::unique_ptr<char[]> block(new char[static_cast<size_t>(bytes.size())]);
    std::copy(bytes.begin(), bytes.end(), block.get());
    return KqToUnicode(block.get(), static_cast<int32_t>(bytes.size()));
}

// What goes wrong with one text, or an empty string.
std::string Fault(const QByteArray& bytes, const QString& prefix, const QString& suffix) {
    const QString text = ToUnicodeExactly(bytes);
    if (!text.startsWith(prefix))
        return "the text before the sequence changed";
    if (!text.endsWith(suffix))
        return "the text after the sequence changed";
    const QByteArray back = KqFromUnicode(text);
    if (back != bytes)
        return "came back as " + Hex(back);
    return std::string();
}

struct Sweep {
    std::vector<std::string> faults;
    int checked = 0;
    void Check(unsigned int page, const QByteArray& sequence) {
        const QByteArray prefix("\x03Mix ");
        const QByteArray suffix(" ok");
        const struct {
            const char* where;
            QByteArray bytes;
            QString prefix, suffix;
        } placings[] = {
            {"alone", sequence, QString(), QString()},
            {"at the end", prefix + sequence, QString::fromLatin1(prefix), QString()},
            {"inside", prefix + sequence + suffix, QString::fromLatin1(prefix),
             QString::fromLatin1(suffix)},
        };
        for (const auto& p : placings) {
            ++checked;
            const std::string fault = Fault(p.bytes, p.prefix, p.suffix);
            if (!fault.empty() && faults.size() < 12)
                faults.push_back(std::to_string(page) + ": " + Hex(sequence) + p.where + ": " +
                                 fault);
        }
    }
};

TEST(CodePageText, EverySequenceOfOneAndTwoBytesComesBackAsItWas) {
    for (unsigned int page : {932u, 936u, 949u, 950u, 1252u, 65001u}) {
        CodePage scope(page);
        Sweep sweep;
        for (int first = 1; first < 256; ++first) {
            sweep.Check(page, QByteArray(1, static_cast<char>(first)));
            for (int second = 1; second < 256; ++second) {
                const char pair[] = {static_cast<char>(first), static_cast<char>(second)};
                sweep.Check(page, QByteArray(pair, 2));
            }
        }
        EXPECT_EQ(sweep.checked, 3 * 255 * 256);
        std::string report;
        for (const std::string& f : sweep.faults)
            report += f + "\n";
        EXPECT_TRUE(sweep.faults.empty()) << report;
    }
}

// Rejected bytes turn into characters of their own, so the characters around them stay what
// they were: the pair in the middle is neither dropped nor allowed to take the space after it.
TEST(CodePageText, ARejectedPairStandsForItsOwnBytes) {
    CodePage korean(949);
    const QString text = ToUnicodeExactly(QByteArray("\x03Mix \xa2\xe8 ok"));
    ASSERT_EQ(text.size(), 10);
    EXPECT_EQ(text.left(5), QString::fromLatin1("\x03Mix "));
    EXPECT_NE(text[5], QChar(0xa2));
    EXPECT_NE(text[6], QChar(0xe8));
    EXPECT_EQ(text.mid(7), QString::fromLatin1(" ok"));
    // A character the code page has still reads as itself right after a rejected byte.
    EXPECT_EQ(ToUnicodeExactly(QByteArray("\xa2\xe8\xb0\xa1")).mid(2), QString(QChar(0xac00)));
}

// Unicode text the code page cannot hold comes out with '?' in place of each such character,
// and nothing around it is lost.
TEST(CodePageText, CharactersTheCodePageLacksBecomeOneQuestionMarkEach) {
    const QString thai = QString::fromUtf8("a\xe0\xb8\x81z");
    const QString note = QString::fromUtf8("a\xf0\x9f\x8e\xb5z");
    for (unsigned int page : {932u, 936u, 949u, 950u, 1252u}) {
        CodePage scope(page);
        EXPECT_EQ(KqFromUnicode(thai), QByteArray("a?z")) << page;
        EXPECT_EQ(KqFromUnicode(note), QByteArray("a?z")) << page;
    }
}

// The second halves of these pairs (DC80, DCA9, DCFF) lie in the range that carries rejected
// bytes; in a pair they are a character, never a byte.
TEST(CodePageText, APairWhoseSecondHalfLooksLikeAnEscapeIsOneCharacter) {
    for (const char* utf8 : {"\xf0\x9f\x92\x80", "\xf0\x9f\x92\xa9", "\xf0\x9f\x93\xbf"}) {
        const QString text = QStringLiteral("a") + QString::fromUtf8(utf8) + QStringLiteral("z");
        {
            CodePage scope(1252);
            EXPECT_EQ(KqFromUnicode(text), QByteArray("a?z")) << utf8;
        }
        CodePage scope(65001);
        const QByteArray bytes = QByteArray("a") + utf8 + "z";
        EXPECT_EQ(KqFromUnicode(text), bytes) << utf8;
        EXPECT_EQ(KqToUnicode(bytes.constData()), text) << utf8;
    }
}

// What the system's UTF-8 reader lets through but is no character, and a character that a
// reader may take for a byte-order mark, under the UTF-8 code page.
TEST(CodePageText, UnderUtf8EveryByteOfAFormBeyondUnicodeComesBackAndAnOpeningFeffStays) {
    CodePage scope(65001);
    const QByteArray beyond("a\xf4\x90\x80\x80z");
    const QString read = KqToUnicode(beyond.constData());
    EXPECT_EQ(read.size(), 6);
    EXPECT_FALSE(read.contains(QChar(0xFFFD)));
    EXPECT_EQ(KqFromUnicode(read), beyond);
    const QByteArray mark("\xef\xbb\xbf" "A");
    EXPECT_EQ(KqToUnicode(mark.constData()), QString(QChar(0xFEFF)) + QLatin1Char('A'));
    EXPECT_EQ(KqFromUnicode(KqToUnicode(mark.constData())), mark);
}

} // namespace

namespace {

// The other way: each character of the basic plane between two letters becomes its code, one
// '?' when the page lacks it, or the code of the page's nearest character (the Japanese page
// writes the yen sign as its backslash). Whatever the bytes, they read back to three characters
// that keep those bytes, and the letters around stay.
TEST(CodePageText, EveryCharacterOfTheBasicPlaneBecomesACodeOfItsOwnOrOneQuestionMark) {
    for (unsigned int page : {932u, 936u, 949u, 950u, 1252u, 65001u}) {
        CodePage scope(page);
        std::vector<std::string> faults;
        int nearest = 0;
        for (char32_t c = 1; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char16_t units[] = {u'a', static_cast<char16_t>(c), u'z'};
            const QString text(reinterpret_cast<const QChar*>(units), 3);
            const QByteArray bytes = KqFromUnicode(text);
            const QString read = ToUnicodeExactly(bytes);
            std::string fault;
            if (read.size() != 3 || read[0] != u'a' || read[2] != u'z')
                fault = "reads back as " + read.toStdString();
            else if (KqFromUnicode(read) != bytes)
                fault = "does not keep its bytes";
            else if (read != text && bytes != "a?z")
                ++nearest;
            if (!fault.empty() && faults.size() < 12)
                faults.push_back(std::to_string(page) + ": U+" +
                                 QString::number(c, 16).toStdString() + " became " + Hex(bytes) +
                                 fault);
        }
        std::string report;
        for (const std::string& f : faults)
            report += f + "\n";
        EXPECT_TRUE(faults.empty()) << report;
        EXPECT_LT(nearest, 16) << page << ": only a few characters borrow another's code";
    }
}

} // namespace
