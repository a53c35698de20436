// SPDX-License-Identifier: MIT
// Texts as the manager hands them out: in the process code page, cut to the caller's buffer
// at a character boundary.
#pragma once

#include <cstddef>
#include <cstdint>

// The converter name glibc knows for a code page ("CP932", "GBK", ...).
const char* ConverterNameOfCodePage(unsigned int codePage);

// Converts UTF-8 to the code page into a new kq_malloc'd, terminated text. With `strict`
// a character the code page lacks (or malformed UTF-8) fails the whole text (null);
// otherwise each such character, and each ill-formed piece of UTF-8, becomes one '?'.
char* ConvertUtf8ToCodePage(const char* utf8, std::size_t length, unsigned int codePage,
                            bool strict);

// UTF-16 (as the module's string tables hold it) to UTF-8, in a new kq_malloc'd text;
// unpaired surrogates become U+FFFD.
char* Utf16ToUtf8(const char16_t* text);

// Copies text into buffer, cut to size - 1 bytes without splitting a double-byte character
// of the code page, and terminated. Returns the bytes copied.
int32_t CopyCut(const char* text, char* buffer, int32_t size, unsigned int codePage);

// The printf conversions of a text, written one after the other ("%s", "%d%s"), "%%"
// left out. False when a conversion is malformed or the list does not fit `size`.
bool FormatConversions(const char* text, char* list, std::size_t size);
