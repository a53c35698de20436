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

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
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
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', end - line));
        if (!lineEnd)
            lineEnd = end;
        const char* p = line;
        line = lineEnd + 1;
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
        // A text with a zero byte inside would be cut where the file did not say so.
        if (std::memchr(p, 0, static_cast<std::size_t>(textEnd - p)))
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
