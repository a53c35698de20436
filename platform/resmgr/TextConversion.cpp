// SPDX-License-Identifier: MIT
#include "TextConversion.h"

#include "platform/crt/kqcrt.h"
#include "platform/kernel/kqkernel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {

// The bytes that one '?' stands for at p: a whole character, or else the longest start of one
// (an ill-formed byte alone), so a stray byte after a broken character is a piece of its own.
std::size_t RejectedLength(const unsigned char* p, std::size_t left) {
    const unsigned char lead = p[0];
    std::size_t wanted = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        wanted = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        wanted = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        wanted = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 1;
    }
    std::size_t n = 1;
    while (n < wanted && n < left) {
        const unsigned char next = p[n];
        if (n == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80)
            break;
        ++n;
    }
    return n;
}

// The length of the well-formed UTF-8 character at p, or 0 when the bytes there start none.
// The system's converter is not asked: to itself, UTF-8 also holds forms beyond U+10FFFF.
std::size_t WellFormedLength(const unsigned char* p, std::size_t left) {
    if (p[0] < 0x80)
        return 1;
    if (p[0] < 0xC2 || p[0] > 0xF4)
        return 0;
    const std::size_t wanted = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : 2;
    return RejectedLength(p, left) == wanted ? wanted : 0;
}

} // namespace

const char* ConverterNameOfCodePage(unsigned int codePage) { return KqConverterName(codePage); }

char* ConvertUtf8ToCodePage(const char* utf8, std::size_t length, unsigned int codePage,
                            bool strict) {
    // Ill-formed pieces are refused, or become one '?' each, before the converter sees them.
    std::string cleaned;
    bool illFormed = false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    for (std::size_t i = 0; i < length;) {
        const std::size_t n = WellFormedLength(bytes + i, length - i);
        if (n) {
            if (illFormed)
                cleaned.append(utf8 + i, n);
            i += n;
            continue;
        }
        if (strict)
            return nullptr;
        if (!illFormed)
            cleaned.assign(utf8, i);
        illFormed = true;
        cleaned += '?';
        i += RejectedLength(bytes + i, length - i);
    }
    if (illFormed) {
        utf8 = cleaned.data();
        length = cleaned.size();
    }
    iconv_t converter = iconv_open(ConverterNameOfCodePage(codePage), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    // No code page here takes more bytes for a character than UTF-8 does, except that a
    // replacement '?' may stand for a single invalid byte: the input length bounds the output.
    const std::size_t capacity = length + 1;
    char* out = static_cast<char*>(kq_malloc(capacity));
    if (!out) {
        iconv_close(converter);
        return nullptr;
    }
    char* in = const_cast<char*>(utf8);
    std::size_t inLeft = length;
    char* cursor = out;
    std::size_t outLeft = capacity - 1;
    bool failed = false;
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &cursor, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (strict || errno == E2BIG || outLeft == 0) {
            failed = true;
            break;
        }
        // One '?' for the character the code page cannot take, or for each malformed piece.
        const std::size_t skip = RejectedLength(reinterpret_cast<const unsigned char*>(in), inLeft);
        in += skip;
        inLeft -= skip;
        *cursor++ = '?';
        --outLeft;
    }
    iconv_close(converter);
    if (failed) {
        kq_free(out);
        return nullptr;
    }
    *cursor = 0;
    return out;
}

char* Utf16ToUtf8(const char16_t* text) {
    std::size_t units = 0;
    while (text[units])
        ++units;
    char* out = static_cast<char*>(kq_malloc(units * 3 + 1));
    if (!out)
        return nullptr;
    char* p = out;
    for (std::size_t i = 0; i < units; ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // A pair takes four bytes for two units, so three bytes per unit always suffice.
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *p = 0;
    return out;
}

int32_t CopyCut(const char* text, char* buffer, int32_t size, unsigned int codePage) {
    if (!buffer || size <= 0)
        return 0;
    int32_t n = 0;
    while (text[n]) {
        // The kernel's stepping knows every code page's characters, UTF-8 sequences included.
        const int32_t step = static_cast<int32_t>(
            CharNextExA(static_cast<unsigned short>(codePage), text + n, 0) - (text + n));
        if (n + step > size - 1)
            break;
        n += step;
    }
    std::memcpy(buffer, text, static_cast<std::size_t>(n));
    buffer[n] = 0;
    return n;
}

bool FormatConversions(const char* text, char* list, std::size_t size) {
    std::size_t used = 0;
    if (size == 0)
        return false;
    list[0] = 0;
    for (const char* p = text; *p; ++p) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        const char* start = p++;
        while (*p && std::strchr("-+ #0'", *p))
            ++p;
        while (*p && (std::strchr("0123456789*", *p)))
            ++p;
        if (*p == '.') {
            ++p;
            while (*p && std::strchr("0123456789*", *p))
                ++p;
        }
        while (*p && std::strchr("hlLqjzt", *p))
            ++p;
        if (!*p || !std::strchr("diouxXeEfFgGaAcspnCSm", *p))
            return false;
        const std::size_t length = static_cast<std::size_t>(p - start + 1);
        if (used + length + 1 > size)
            return false;
        std::memcpy(list + used, start, length);
        used += length;
        list[used] = 0;
    }
    return true;
}
