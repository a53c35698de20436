// Character-wise text scanning in the process code page. With double-byte support on, a
// trail byte is never taken for a character of its own.
#pragma once

// Nonzero when the system has double-byte character sets enabled; asked once per process.
int IsDbcsEnabled();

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

namespace foundation_testing {
// Forgets the cached double-byte answer so a test can switch the process code page.
void ResetDbcsQuery();
} // namespace foundation_testing
