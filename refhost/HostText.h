// SPDX-License-Identifier: MIT
// The module and the store's records speak the process code page; the host's widgets and
// its database speak Unicode. Every text crosses between the two here, through the same
// conversion the toolkit uses for what it shows.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace hosttext {

// Bytes that are no character of the code page become U+FFFD; null is the empty text.
QString FromCodePage(const char* text);
// Characters the code page lacks become '?'.
QByteArray ToCodePage(const QString& text);

// Whether the code page holds every character of the text, so that it comes back unchanged.
bool FitsCodePage(const QString& text);
// The longest start of the text, in whole graphemes (a letter with its combining marks, an
// emoji sequence), whose code-page form takes at most `bytes` bytes.
QString CutToCodePage(const QString& text, int bytes);
// Code-page bytes cut to at most `bytes` without splitting a double-byte character.
QByteArray CutBytes(const QByteArray& text, int bytes);
// ASCII letters folded to lower case, nothing else: the case rule of the library's names
// and of the bar's own comparisons.
QByteArray FoldCase(const QByteArray& text);
QString FoldCase(const QString& text);

inline std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }
inline QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.c_str()); }

} // namespace hosttext
