// SPDX-License-Identifier: MIT
#include "platform/toolkit/CodePageText.h"

#include "platform/kernel/kqkernel.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

#include <QStringDecoder>

namespace kqtext {
namespace {

// Opening a converter costs far more than converting a line, so each thread keeps the pair
// for the code page it used last.
struct Converters {
    unsigned int codePage = 0;
    iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUtf8 = reinterpret_cast<iconv_t>(-1);
    // Room for the converted text and for its way back, kept between calls.
    QByteArray utf8, back;

    ~Converters() { Close(); }
    void Close() {
        if (toUtf8 != reinterpret_cast<iconv_t>(-1))
            iconv_close(toUtf8);
        if (fromUtf8 != reinterpret_cast<iconv_t>(-1))
            iconv_close(fromUtf8);
        toUtf8 = fromUtf8 = reinterpret_cast<iconv_t>(-1);
    }
    bool Select(unsigned int page) {
        if (page == codePage && toUtf8 != reinterpret_cast<iconv_t>(-1) &&
            fromUtf8 != reinterpret_cast<iconv_t>(-1))
            return true;
        Close();
        codePage = page;
        toUtf8 = iconv_open("UTF-8", ConverterName(page));
        fromUtf8 = iconv_open(ConverterName(page), "UTF-8");
        return toUtf8 != reinterpret_cast<iconv_t>(-1) && fromUtf8 != reinterpret_cast<iconv_t>(-1);
    }
};

Converters& ThreadConverters() {
    thread_local Converters converters;
    return converters;
}

// Every code page served here keeps the 7-bit range as it is, and most texts stay in it.
bool IsAscii(const char* text, int32_t length) {
    for (int32_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

// Bytes the converter rejects travel as the lone low surrogates U+DC80 to U+DCFF: no code
// page maps them and no valid text holds them, so they turn back into the same bytes.
constexpr char16_t kEscapeBase = 0xDC00;

// Latin-1 is what remains when the system has no converter at all.
QString Latin1Fallback(const char* text, int32_t length) {
    return QString::fromLatin1(text, length);
}

} // namespace

const char* ConverterName(unsigned int codePage) { return KqConverterName(codePage); }

namespace {

enum class Reading { Faithful, Unfaithful, Rejected };

// Converts the bytes in one call. Faithful when the converter takes all of them and its
// characters turn back into the same bytes; only then does the text receive them. Where a
// converter stops after rejecting a sequence is not trusted: some step over a rejected pair
// before they report it.
Reading ReadWhole(Converters& conv, const char* bytes, size_t count, QByteArray& utf8,
                  QByteArray& back, QString& result) {
    // A byte of the code page never grows beyond three bytes of UTF-8.
    utf8.resize(static_cast<qsizetype>(count * 3 + 4));
    iconv(conv.toUtf8, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = count;
    char* out = utf8.data();
    size_t outLeft = static_cast<size_t>(utf8.size());
    if (iconv(conv.toUtf8, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft)
        return Reading::Rejected;
    const size_t produced = static_cast<size_t>(out - utf8.data());

    // Some characters have two codes in the page and come back as the other one.
    back.resize(static_cast<qsizetype>(count + 4));
    iconv(conv.fromUtf8, nullptr, nullptr, nullptr, nullptr);
    in = utf8.data();
    inLeft = produced;
    out = back.data();
    outLeft = static_cast<size_t>(back.size());
    if (iconv(conv.fromUtf8, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft ||
        static_cast<size_t>(out - back.constData()) != count ||
        std::memcmp(back.constData(), bytes, count) != 0)
        return Reading::Unfaithful;
    // Qt reads what the system's converter passed, except forms beyond U+10FFFF, which it
    // refuses, and an opening U+FEFF, which it would drop unless told to keep it.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
    QString characters = decode(QByteArrayView(utf8.constData(), static_cast<qsizetype>(produced)));
    if (decode.hasError())
        return Reading::Unfaithful;
    result += characters;
    return Reading::Faithful;
}

// The bytes of the character at p as the kernel steps the code page: a lead byte and its
// trail, or a whole UTF-8 sequence, or a single byte. Never beyond the end.
size_t CharacterLength(unsigned int page, const unsigned char* p, size_t left) {
    if (page == 65001) {
        const size_t wanted = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 1;
        size_t n = 1;
        while (n < wanted && n < left && (p[n] & 0xC0) == 0x80)
            ++n;
        return n;
    }
    return left >= 2 && IsDBCSLeadByteEx(page, p[0]) ? 2 : 1;
}

QChar Escape(char byte) {
    return QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(byte)));
}

// The careful reading, one character at a time, for texts that do not read back faithfully
// in one piece.
void ReadByCharacter(Converters& conv, unsigned int page, const char* text, size_t length,
                     QByteArray& utf8, QByteArray& back, QString& result) {
    size_t i = 0;
    while (i < length) {
        const auto* p = reinterpret_cast<const unsigned char*>(text + i);
        if (p[0] < 0x80) {
            result += QChar(static_cast<char16_t>(p[0]));
            ++i;
            continue;
        }
        const size_t unit = CharacterLength(page, p, length - i);
        const Reading reading = ReadWhole(conv, text + i, unit, utf8, back, result);
        if (reading == Reading::Faithful) {
            i += unit;
            continue;
        }
        const bool pair = unit == 2 && page != 65001;
        if (pair && reading == Reading::Rejected &&
            ReadWhole(conv, text + i, 1, utf8, back, result) == Reading::Faithful) {
            // The converter reads a single-byte character where the kernel sees a lead byte.
            ++i;
            continue;
        }
        // A byte the converter has no character for travels as an escape, so that reading
        // the text back gives the byte again. A pair escapes whole, as the kernel steps it,
        // unless its second byte is plain ASCII, which stays the character it is.
        result += Escape(text[i]);
        ++i;
        if (pair && p[1] >= 0x80) {
            result += Escape(text[i]);
            ++i;
        }
    }
}

} // namespace

QString ToUnicode(const char* text, int32_t length) { return ToUnicodeIn(GetACP(), text, length); }

QString ToUnicodeIn(unsigned int page, const char* text, int32_t length) {
    if (!text)
        return QString();
    if (length < 0)
        length = static_cast<int32_t>(std::strlen(text));
    if (length == 0)
        return QString();
    if (IsAscii(text, length))
        return QString::fromLatin1(text, length);
    Converters& conv = ThreadConverters();
    if (!conv.Select(page))
        return Latin1Fallback(text, length);
    QString result;
    if (ReadWhole(conv, text, static_cast<size_t>(length), conv.utf8, conv.back, result) ==
        Reading::Faithful)
        return result;
    ReadByCharacter(conv, page, text, static_cast<size_t>(length), conv.utf8, conv.back, result);
    return result;
}

namespace {

// Converts text that holds no escapes; characters the code page lacks become '?'.
QByteArray FromUnicodeRun(Converters& conv, QStringView text) {
    QByteArray utf8 = text.toUtf8();
    iconv(conv.fromUtf8, nullptr, nullptr, nullptr, nullptr);
    // No character of these code pages takes more bytes than its UTF-8 form.
    QByteArray out(utf8.size() + 4, Qt::Uninitialized);
    char* in = utf8.data();
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        size_t r = iconv(conv.fromUtf8, &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if ((errno == EILSEQ || errno == EINVAL) && outLeft > 0) {
            // Skip the whole UTF-8 sequence of the character the code page lacks.
            unsigned char lead = static_cast<unsigned char>(*in);
            size_t skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (skip > inLeft)
                skip = inLeft;
            *outPtr++ = '?';
            --outLeft;
            in += skip;
            inLeft -= skip;
            iconv(conv.fromUtf8, nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        break;
    }
    out.truncate(static_cast<int>(outPtr - out.constData()));
    return out;
}

// Only a lone low surrogate is an escape: right after a high one it is half of a character
// beyond the basic plane (U+1F4A9 is D83D DCA9).
bool IsEscape(QStringView text, qsizetype i) {
    const char16_t c = text[i].unicode();
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
           !(i > 0 && text[i - 1].isHighSurrogate());
}

} // namespace

QByteArray FromUnicode(const QString& text) {
    if (text.isEmpty())
        return QByteArray();
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    Converters& conv = ThreadConverters();
    if (!conv.Select(GetACP()))
        return text.toLatin1();
    QByteArray out;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsEscape(text, i))
            continue;
        if (i > runStart)
            out += FromUnicodeRun(conv, QStringView(text).mid(runStart, i - runStart));
        if (i < text.size())
            out += static_cast<char>(text[i].unicode() - kEscapeBase);
        runStart = i + 1;
    }
    return out;
}

int32_t CopyOut(const QString& text, char* buffer, int32_t size) {
    QByteArray bytes = FromUnicode(text);
    return CopyBytes(bytes.constData(), static_cast<int32_t>(bytes.size()), buffer, size);
}

int32_t CopyBytes(const char* text, int32_t length, char* buffer, int32_t size) {
    if (!buffer || size < 1)
        return -1;
    if (!text || length < 0)
        length = 0;
    int32_t n = length;
    if (n > size - 1) {
        // Step through whole characters so that the cut never leaves half of one. The
        // bytes come from a terminated string, so stepping stops at its end.
        const char* p = text;
        while (*p) {
            const char* next = CharNextA(p);
            if (next - text > size - 1 || next == p)
                break;
            p = next;
        }
        n = static_cast<int32_t>(p - text);
    }
    if (n > 0)
        std::memcpy(buffer, text, static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

} // namespace kqtext
