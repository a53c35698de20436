// SPDX-License-Identifier: MIT
// A language pack: one UTF-8 text file per language beside the manager, named
// kqrs3260.<language>.lang, with lines of the form
//     <module>.<id> = <text>
// ending in a line feed, a carriage return and a line feed, or a carriage return alone.
// Blank lines and lines starting with '#' are ignored; the text runs to the end of the line
// with the spaces and tabs around it removed. A line whose text is then empty or holds a
// control character (a tab inside it among them) is ignored, so the built-in text stands.
#pragma once

#include <cstddef>
#include <cstdint>

class LanguagePack {
public:
    static constexpr std::size_t maxFileBytes = std::size_t(1) << 20;
    static constexpr std::size_t maxLineBytes = 4096;
    static constexpr std::size_t maxTagBytes = 16;

    LanguagePack() = default;
    LanguagePack(const LanguagePack&) = delete;
    LanguagePack& operator=(const LanguagePack&) = delete;
    ~LanguagePack() { Clear(); }

    // A tag is 1 to 16 letters, digits, '-' or '_': it becomes part of a file name.
    static bool IsValidTag(const char* tag);

    // Reads the pack of the language from `directory` (ending in '/'); false when there is
    // none or the tag is not valid. Replaces what was read before.
    bool Read(const char* directory, const char* tag);
    // Parses pack text held in memory.
    void ParseText(const char* text, std::size_t length);
    void Clear();

    // The UTF-8 text for a full id, or null.
    const char* Find(uint32_t fullId) const;
    std::size_t GetCount() const { return count; }

private:
    struct Entry {
        uint32_t fullId;
        char* text;
    };
    void AddEntry(uint32_t fullId, const char* text, std::size_t length);

    Entry* entries = nullptr;
    std::size_t count = 0;
    std::size_t capacity = 0;
};
