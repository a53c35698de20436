// SPDX-License-Identifier: MIT
// Texts cross between the process code page and the window library's Unicode strings here,
// through the code page that GetACP names at the moment of the call.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kqtext {

// Bytes that are no character of the code page, or that would not come back as themselves,
// become escapes that FromUnicode turns back into the same bytes.
QString ToUnicode(const char* text, int32_t length = -1);
// The same for bytes added in the code page named, whatever GetACP says now.
QString ToUnicodeIn(unsigned int codePage, const char* text, int32_t length = -1);
// Characters the code page lacks become '?'.
QByteArray FromUnicode(const QString& text);
// Writes the text into the buffer, cut to size - 1 bytes without splitting a double-byte
// character, and terminates it. Returns the bytes written before the terminator, or -1 for
// a null buffer or a size below 1.
int32_t CopyOut(const QString& text, char* buffer, int32_t size);
// The same for bytes already in the code page.
int32_t CopyBytes(const char* text, int32_t length, char* buffer, int32_t size);
// The glibc name of the code page's converter.
const char* ConverterName(unsigned int codePage);

} // namespace kqtext
