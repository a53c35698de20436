// SPDX-License-Identifier: MIT
#include "foundation/Multibyte.h"

#include "platform/crt/kqcrt.h"
#include "platform/kernel/kqkernel.h"

#include <cstring>

namespace {
constexpr unsigned int kUtf8CodePage = 65001;

int dbcsEnabled = -1;
// 0: byte by byte; 1: double-byte system; 2: UTF-8 code page.
int stepping = -1;

int Stepping() {
    if (stepping < 0) {
        // A UTF-8 system reports no double-byte support, so the code page is asked only
        // when the metric says no.
        if (IsDbcsEnabled())
            stepping = 1;
        else
            stepping = GetACP() == kUtf8CodePage ? 2 : 0;
    }
    return stepping;
}

bool IsContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// The bytes a UTF-8 sequence that starts with b takes, 0 when b starts none.
int Utf8SequenceLength(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}
} // namespace

int IsDbcsEnabled() {
    if (dbcsEnabled < 0)
        dbcsEnabled = GetSystemMetrics(SM_DBCSENABLED);
    return dbcsEnabled;
}

int StepsWholeCharacters() { return Stepping() != 0 ? 1 : 0; }

const char* NextChar(const char* p) {
    if (!p)
        return nullptr;
    if (!StepsWholeCharacters())
        return p + 1;
    const char* q = CharNextA(p);
    return q == p ? p + 1 : q;
}

char* NextChar(char* p) { return const_cast<char*>(NextChar(static_cast<const char*>(p))); }

int IsSingleByteChar(const char* p, int c) {
    if (!p)
        return 0;
    if (StepsWholeCharacters()) {
        const char* q = NextChar(p);
        if (q && q - p != 1)
            return 0;
    }
    return static_cast<unsigned char>(*p) == static_cast<unsigned char>(c);
}

const char* FindChar(const char* s, int c) {
    if (!s)
        return nullptr;
    if (!StepsWholeCharacters())
        return std::strchr(s, c);
    for (const char* p = s; *p; p = NextChar(p))
        if (IsSingleByteChar(p, c))
            return p;
    return nullptr;
}

const char* FindLastChar(const char* s, int c) {
    if (!s)
        return nullptr;
    if (!StepsWholeCharacters())
        return std::strrchr(s, c);
    const char* found = nullptr;
    for (const char* p = s; *p; p = NextChar(p))
        if (IsSingleByteChar(p, c))
            found = p;
    return found;
}

int IsWhiteSpaceChar(const char* p) {
    if (!p || !IsSingleByteChar(p, *p))
        return 0;
    // The runtime's test takes the byte as the signed character it is, widened.
    return _ismbcspace(static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(*p))));
}

int32_t WholeCharPrefix(const char* text, int32_t limit) {
    if (!text || limit <= 0)
        return 0;
    const char* p = text;
    while (*p) {
        const char* next = NextChar(p);
        if (next - text > limit)
            break;
        p = next;
    }
    return static_cast<int32_t>(p - text);
}

int32_t CopyWholeChars(char* buffer, int32_t size, const char* text) {
    if (!buffer || size < 1)
        return -1;
    const int32_t n = WholeCharPrefix(text, size - 1);
    if (n > 0)
        std::memcpy(buffer, text, static_cast<std::size_t>(n));
    buffer[n] = 0;
    return n;
}

int32_t TrimIncompleteChar(char* text) {
    if (!text)
        return 0;
    const int mode = Stepping();
    const char* last = nullptr;
    const char* p = text;
    for (; *p; p = NextChar(p))
        last = p;
    int32_t length = static_cast<int32_t>(p - text);
    if (!last || mode == 0)
        return length;
    const auto lastByte = static_cast<unsigned char>(*last);
    if (mode == 1) {
        // The kernel steps a lead byte before the terminator on its own.
        if (p - last == 1 && IsDBCSLeadByte(lastByte))
            length = static_cast<int32_t>(last - text);
    } else {
        // The bytes of a cut UTF-8 sequence were stepped one by one: find the lead byte among
        // the last three and see whether its sequence is missing bytes.
        int32_t start = length - 1;
        while (start > 0 && length - start < 4 &&
               IsContinuation(static_cast<unsigned char>(text[start])))
            --start;
        const char* lead = text + start;
        const int need = Utf8SequenceLength(static_cast<unsigned char>(*lead));
        if (need > length - start && NextChar(lead) == lead + 1)
            length = start;
    }
    text[length] = 0;
    return length;
}

namespace {
// Writes a label piece by piece; a piece that does not fit ends the label, and a mnemonic
// '&' left waiting for its character goes with it.
class LabelWriter {
public:
    LabelWriter(char* out, int32_t size) : buffer(out), room(size - 1) {}

    void Put(const char* bytes, int32_t count, bool mnemonic = false) {
        if (full)
            return;
        if (count > room - length) {
            full = true;
            if (markerAt >= 0)
                length = markerAt;
            return;
        }
        std::memcpy(buffer + length, bytes, static_cast<std::size_t>(count));
        markerAt = mnemonic ? length : -1;
        length += count;
    }

    int32_t Finish() {
        buffer[length] = 0;
        return length;
    }

private:
    char* buffer;
    int32_t room;
    int32_t length = 0;
    int32_t markerAt = -1;
    bool full = false;
};

void PutLiteralText(LabelWriter& out, const char* text) {
    for (const char* p = text; *p;) {
        const char* next = NextChar(p);
        if (IsSingleByteChar(p, '&'))
            out.Put("&&", 2);
        else
            out.Put(p, static_cast<int32_t>(next - p));
        p = next;
    }
}
} // namespace

int32_t FormatMenuLabel(char* buffer, int32_t size, const char* format, const char* text) {
    if (!buffer || size < 1)
        return -1;
    LabelWriter out(buffer, size);
    bool inserted = false;
    for (const char* p = format ? format : ""; *p;) {
        const char* next = NextChar(p);
        const bool percent = IsSingleByteChar(p, '%') != 0;
        if (percent && next[0] == 's' && !inserted) {
            PutLiteralText(out, text ? text : "");
            inserted = true;
            p = next + 1;
        } else if (percent && next[0] == '%') {
            out.Put("%", 1);
            p = next + 1;
        } else if (IsSingleByteChar(p, '&') && next[0] == '&') {
            out.Put("&&", 2);
            p = next + 1;
        } else {
            out.Put(p, static_cast<int32_t>(next - p), IsSingleByteChar(p, '&') != 0);
            p = next;
        }
    }
    return out.Finish();
}

namespace foundation_testing {
void ResetDbcsQuery() {
    dbcsEnabled = -1;
    stepping = -1;
}
} // namespace foundation_testing
