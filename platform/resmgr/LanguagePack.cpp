// SPDX-License-Identifier: MIT
#include "LanguagePack.h"

#include "platform/crt/kqcrt.h"

#include <cstdio>
#include <cstring>
#include <new>

bool LanguagePack::IsValidTag(const char* tag) {
    if (!tag || !*tag)
        return false;
    std::size_t n = 0;
    for (; tag[n]; ++n) {
        const char c = tag[n];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok || n >= maxTagBytes)
            return false;
    }
    return true;
}

void LanguagePack::Clear() {
    for (std::size_t i = 0; i < count; ++i)
        kq_free(entries[i].text);
    delete[] entries;
    entries = nullptr;
    count = capacity = 0;
}

const char* LanguagePack::Find(uint32_t fullId) const {
    // A later line for the same id wins, so search from the end.
    for (std::size_t i = count; i > 0; --i)
        if (entries[i - 1].fullId == fullId)
            return entries[i - 1].text;
    return nullptr;
}

void LanguagePack::AddEntry(uint32_t fullId, const char* text, std::size_t length) {
    if (count == capacity) {
        const std::size_t grown = capacity ? capacity * 2 : 32;
        Entry* larger = new (std::nothrow) Entry[grown];
        if (!larger)
            return;
        if (count)
            std::memcpy(larger, entries, count * sizeof(Entry));
        delete[] entries;
        entries = larger;
        capacity = grown;
    }
    char* copy = static_cast<char*>(kq_malloc(length + 1));
    if (!copy)
        return;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    entries[count++] = {fullId, copy};
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Control characters have no place in a caption, a menu item or a tooltip: a tab inside a menu
// text would start a shortcut column, and the rest draw as nothing or as boxes. The UTF-8 forms
// of U+0080 to U+009F count too.
bool HoldsControl(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < length && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80)
            return true;
    }
    return false;
}

// The end of the line that starts at p: a line feed, a carriage return, or the end of the text.
const char* LineEnd(const char* p, const char* end) {
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

// Reads a decimal number of at most 65535; false when there is none.
bool ReadNumber(const char*& p, const char* end, uint32_t& value) {
    const char* start = p;
    value = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        if (value > 0xFFFFu)
            return false;
        ++p;
    }
    return p != start;
}

} // namespace

void LanguagePack::ParseText(const char* text, std::size_t length) {
    const char* end = text + length;
    const char* line = text;
    // A byte-order mark may open a file that an editor saved.
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        line += 3;
    while (line < end) {
        // Editors end lines with a line feed, a carriage return and a line feed, or a carriage
        // return alone.
        const char* lineEnd = LineEnd(line, end);
        const char* p = line;
        line = lineEnd;
        if (line < end)
            line += *line == '\r' && line + 1 < end && line[1] == '\n' ? 2 : 1;
        if (static_cast<std::size_t>(lineEnd - p) > maxLineBytes)
            continue;
        while (p < lineEnd && IsBlank(*p))
            ++p;
        if (p == lineEnd || *p == '#')
            continue;
        uint32_t module = 0, id = 0;
        if (!ReadNumber(p, lineEnd, module) || p == lineEnd || *p++ != '.' ||
            !ReadNumber(p, lineEnd, id))
            continue;
        while (p < lineEnd && IsBlank(*p))
            ++p;
        if (p == lineEnd || *p++ != '=')
            continue;
        while (p < lineEnd && IsBlank(*p))
            ++p;
        const char* textEnd = lineEnd;
        while (textEnd > p && IsBlank(textEnd[-1]))
            --textEnd;
        // An empty text would blank what it names, and one with a zero byte inside would be cut
        // where the file did not say so: the built-in text stays in their place.
        if (textEnd == p || HoldsControl(p, static_cast<std::size_t>(textEnd - p)))
            continue;
        AddEntry((module << 16) | id, p, static_cast<std::size_t>(textEnd - p));
    }
}

bool LanguagePack::Read(const char* directory, const char* tag) {
    Clear();
    if (!directory || !IsValidTag(tag))
        return false;
    char path[4096];
    const int n = kq_snprintf(path, sizeof path, "%skqrs3260.%s.lang", directory, tag);
    if (n < 0)
        return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char* content = static_cast<char*>(kq_malloc(maxFileBytes));
    if (!content) {
        std::fclose(file);
        return false;
    }
    const std::size_t length = std::fread(content, 1, maxFileBytes, file);
    // A file larger than any pack needs is refused whole rather than read in part.
    const bool tooLarge = length == maxFileBytes && std::fgetc(file) != EOF;
    std::fclose(file);
    if (!tooLarge)
        ParseText(content, length);
    kq_free(content);
    return !tooLarge;
}
