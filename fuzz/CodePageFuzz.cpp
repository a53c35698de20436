// SPDX-License-Identifier: MIT
// The code-page conversions both ways: the toolkit's (bytes to Unicode and back, and the cut
// into a caller's buffer) and the resource manager's (UTF-8 and UTF-16 to the code page, and
// its cut). The first byte picks the code page; the rest is read as bytes of that code page,
// as UTF-8 and as UTF-16.
//
// What must hold: bytes that are no character of the code page come back unchanged, so any
// text read from bytes gives the same Unicode when written and read again; in the single-byte
// and UTF-8 pages, where every character has one form, the very same bytes come back. The two
// converters agree on what a valid UTF-8 text becomes.
#include "fuzz/FuzzCheck.h"
#include "TextConversion.h"
#include "platform/crt/kqcrt.h"
#include "platform/kernel/kqkernel.h"
#include "platform/toolkit/CodePageText.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const unsigned int codePages[] = {932, 936, 949, 950, 1252, 65001};

bool IsLead(unsigned int cp, unsigned char b) {
    switch (cp) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return false;
    }
}

// Qt's decoding drops a byte-order mark that opens the text; these texts keep it.
QString Utf8(const QByteArray& bytes) { return QString::fromUtf8("a" + bytes).mid(1); }

// Whether a cut after n bytes of a terminated text ends on a character boundary.
bool EndsOnBoundary(const char* text, std::size_t n, unsigned int cp) {
    std::size_t i = 0;
    while (i < n)
        i += IsLead(cp, static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
    return i == n;
}

// The toolkit's cut into buffers of every small size: a whole-character prefix, terminated,
// that a buffer one byte larger could not have held with one more character.
void CheckCopyBytes(const QByteArray& bytes, unsigned int cp) {
    const char* text = bytes.constData();
    const int32_t length = static_cast<int32_t>(bytes.size());
    char buffer[80];
    CHECK(kqtext::CopyBytes(text, length, nullptr, 4) == -1);
    CHECK(kqtext::CopyBytes(text, length, buffer, 0) == -1);
    for (int32_t size = 1; size <= 72 && size <= length + 2; ++size) {
        std::memset(buffer, 0x55, sizeof buffer);
        const int32_t n = kqtext::CopyBytes(text, length, buffer, size);
        CHECK(n >= 0 && n < size && buffer[n] == 0 && buffer[size] == 0x55);
        CHECK(std::memcmp(buffer, text, static_cast<std::size_t>(n)) == 0);
        if (length <= size - 1) {
            CHECK(n == length);
        } else if (cp != 65001 && std::memchr(text, 0, static_cast<std::size_t>(length)) == nullptr) {
            CHECK(EndsOnBoundary(text, static_cast<std::size_t>(n), cp));
            const std::size_t next =
                IsLead(cp, static_cast<unsigned char>(text[n])) && text[n + 1] ? 2 : 1;
            CHECK(static_cast<int32_t>(n + next) > size - 1);
        }
    }
}

void CheckToolkit(const std::string& input, unsigned int cp) {
    // From bytes: every byte is kept, as a character or as an escape.
    const QString unicode = kqtext::ToUnicode(input.data(), static_cast<int32_t>(input.size()));
    const QByteArray back = kqtext::FromUnicode(unicode);
    bool escapes = false, onlyAsciiAndEscapes = true;
    for (QChar c : unicode) {
        const bool escape = c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
        escapes = escapes || escape;
        onlyAsciiAndEscapes = onlyAsciiAndEscapes && (escape || c.unicode() < 0x80);
    }
    const QByteArray original(input.data(), static_cast<qsizetype>(input.size()));
    if (cp == 1252 || cp == 65001)
        CHECK(back == original);
    if (onlyAsciiAndEscapes)
        CHECK(back == original);
    // In the double-byte pages a character may be written in another of its forms, whose
    // bytes can pair with an escaped byte beside them when read again; without escapes the
    // text reads back the same.
    if (!escapes || !KqIsDbcsCodePage(cp))
        CHECK(kqtext::ToUnicode(back.constData(), static_cast<int32_t>(back.size())) == unicode);
    CHECK(kqtext::FromUnicode(unicode) == back);
    // The terminated form reads to the first zero byte.
    const std::string text = input.substr(0, input.find('\0'));
    CHECK(kqtext::ToUnicode(text.c_str()) ==
          kqtext::ToUnicode(text.data(), static_cast<int32_t>(text.size())));
    CheckCopyBytes(back, cp);

    // From Unicode (the input's bytes as UTF-16): a character the page lacks becomes '?', and
    // what is written reads back to what it was written from.
    std::vector<char16_t> units(input.size() / 2 + 1);
    std::memcpy(units.data(), input.data(), (input.size() / 2) * 2);
    units.pop_back();
    const QString wide = QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
    const QByteArray written = kqtext::FromUnicode(wide);
    const QString reread = kqtext::ToUnicode(written.constData(), static_cast<int32_t>(written.size()));
    bool wideEscapes = false;
    for (QChar c : wide)
        wideEscapes = wideEscapes || (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF);
    if (!wideEscapes || !KqIsDbcsCodePage(cp))
        CHECK(kqtext::FromUnicode(reread) == written);

    char out[48];
    const int32_t n = kqtext::CopyOut(wide, out, sizeof out);
    CHECK(n >= 0 && n < static_cast<int32_t>(sizeof out) && out[n] == 0);
    CHECK(std::memcmp(out, written.constData(), static_cast<std::size_t>(n)) == 0);
}

void CheckManager(const std::string& input, unsigned int cp) {
    // UTF-8 to the code page: the lenient form never fails and never grows the text; the
    // strict one gives the same or nothing.
    char* lenient = ConvertUtf8ToCodePage(input.data(), input.size(), cp, false);
    CHECK(lenient != nullptr);
    char* strict = ConvertUtf8ToCodePage(input.data(), input.size(), cp, true);
    const QByteArray utf8(input.data(), static_cast<qsizetype>(input.size()));
    const QString decoded = Utf8(utf8);
    const bool valid = decoded.toUtf8() == utf8;
    if (strict) {
        CHECK(std::strcmp(strict, lenient) == 0);
        CHECK(valid);
    }
    if (valid && input.find('\0') == std::string::npos) {
        // Both converters give the same bytes, and the same '?' for a missing character.
        const QByteArray toolkit = kqtext::FromUnicode(decoded);
        CHECK(std::strlen(lenient) == static_cast<std::size_t>(toolkit.size()));
        CHECK(std::memcmp(lenient, toolkit.constData(), static_cast<std::size_t>(toolkit.size())) == 0);
    }

    // The manager's cut into a caller's buffer.
    char buffer[72];
    for (int32_t size = 1; size <= 64; size += 7) {
        std::memset(buffer, 0x55, sizeof buffer);
        const int32_t n = CopyCut(lenient, buffer, size, cp);
        const std::size_t length = std::strlen(lenient);
        CHECK(n >= 0 && n < size && buffer[n] == 0 && buffer[size] == 0x55);
        CHECK(std::memcmp(buffer, lenient, static_cast<std::size_t>(n)) == 0);
        CHECK(static_cast<std::size_t>(n) == length || EndsOnBoundary(lenient, static_cast<std::size_t>(n), cp));
    }
    kq_free(strict);
    kq_free(lenient);

    // UTF-16 to UTF-8: the same as Qt's, where the text holds no unpaired surrogate.
    std::vector<char16_t> units(input.size() / 2 + 1, 0);
    std::memcpy(units.data(), input.data(), (input.size() / 2) * 2);
    std::size_t count = 0;
    while (units[count])
        ++count;
    char* converted = Utf16ToUtf8(units.data());
    CHECK(converted != nullptr);
    const QString wide = QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(count));
    const QByteArray expected = wide.toUtf8();
    if (Utf8(expected) == wide)
        CHECK(expected == QByteArray(converted));
    else
        CHECK(Utf8(QByteArray(converted)).size() == wide.size());
    kq_free(converted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const unsigned int cp = codePages[data[0] % 6];
    KqSetCodePage(cp);
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    // An exact-size copy, so that reading past the text shows.
    std::vector<char> exact(input.begin(), input.end());
    const QString fromExact = kqtext::ToUnicode(exact.data(), static_cast<int32_t>(exact.size()));
    CHECK(fromExact == kqtext::ToUnicode(input.data(), static_cast<int32_t>(input.size())));
    CheckToolkit(input, cp);
    CheckManager(input, cp);
    return 0;
}
