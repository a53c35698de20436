// SPDX-License-Identifier: MIT
// Character-wise text scanning in the process code page. With double-byte support on, a
// trail byte is never taken for a character of its own; under the UTF-8 code page (65001) a
// character is a whole UTF-8 sequence, so no scan or cut stops inside one either.
#pragma once

#include <cstdint>

// Nonzero when the system has double-byte character sets enabled; asked once per process.
int IsDbcsEnabled();

// Nonzero when scans step whole characters through the system (double-byte support on, or
// the UTF-8 code page); decided once per process, like the double-byte answer.
int StepsWholeCharacters();

// Position of the character after p; null for null. Never call it on the terminator.
const char* NextChar(const char* p);
char* NextChar(char* p);

// 1 when the character at p is a single byte equal to c.
int IsSingleByteChar(const char* p, int c);

// First / last single-byte character equal to c, or null.
const char* FindChar(const char* s, int c);
const char* FindLastChar(const char* s, int c);

// Whether the character at p is a single-byte white-space character.
int IsWhiteSpaceChar(const char* p);

// Bytes of the longest start of the text that ends between two characters and takes at most
// limit bytes; 0 for null.
int32_t WholeCharPrefix(const char* text, int32_t limit);

// Copies the text (null counts as empty) into a buffer of size bytes, cut to the whole
// characters that fit before the terminator. Returns the bytes copied, -1 without a buffer.
int32_t CopyWholeChars(char* buffer, int32_t size, const char* text);

// Drops a last character that the end of the text cut short (a lead byte without all of its
// trail bytes), as a cut made by someone else may leave. Returns the new length.
int32_t TrimIncompleteChar(char* text);

// A menu label from a one-text format: the format's first %s becomes the text with each of
// its '&' doubled, so that the menu shows the text as it is and the format's own '&' stays
// the mnemonic; %% is a percent sign and any other % is kept as it is. The label is cut to
// the buffer between whole characters, never between the two '&' of a doubled one and never
// right after a mnemonic '&'. Returns the bytes written, -1 without a buffer.
int32_t FormatMenuLabel(char* buffer, int32_t size, const char* format, const char* text);

namespace foundation_testing {
// Forgets the cached double-byte answer so a test can switch the process code page.
void ResetDbcsQuery();
} // namespace foundation_testing
