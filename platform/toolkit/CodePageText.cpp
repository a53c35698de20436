#include "platform/toolkit/CodePageText.h"

#include "platform/kernel/kqkernel.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace kqtext {
namespace {

// Opening a converter costs far more than converting a line, so each thread keeps the pair
// for the code page it used last.
struct Converters {
    unsigned int codePage = 0;
    iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUtf8 = reinterpret_cast<iconv_t>(-1);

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

QString ToUnicode(const char* text, int32_t length) {
    if (!text)
        return QString();
    if (length < 0)
        length = static_cast<int32_t>(std::strlen(text));
    if (length == 0)
        return QString();
    if (IsAscii(text, length))
        return QString::fromLatin1(text, length);
    Converters& conv = ThreadConverters();
    if (!conv.Select(GetACP()))
        return Latin1Fallback(text, length);
    iconv(conv.toUtf8, nullptr, nullptr, nullptr, nullptr);

    // A byte of the code page never grows beyond three bytes of UTF-8.
    QByteArray out(length * 3 + 4, Qt::Uninitialized);
    QString result;
    char* in = const_cast<char*>(text);
    size_t inLeft = static_cast<size_t>(length);
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    auto flush = [&] {
        result += QString::fromUtf8(out.constData(), static_cast<int>(outPtr - out.constData()));
        outPtr = out.data();
        outLeft = static_cast<size_t>(out.size());
    };
    while (inLeft > 0) {
        size_t r = iconv(conv.toUtf8, &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // A byte the converter has no character for (or a lead byte cut off by the end)
            // travels as an escape, so that reading the text back gives the byte again.
            flush();
            result += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(*in)));
            ++in;
            --inLeft;
            iconv(conv.toUtf8, nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        break;
    }
    flush();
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

bool IsEscape(QChar c) { return c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF; }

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
        if (i < text.size() && !IsEscape(text[i]))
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
