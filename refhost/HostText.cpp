// SPDX-License-Identifier: MIT
#include "refhost/HostText.h"

#include <QTextBoundaryFinder>

#include "platform/kernel/kqkernel.h"
#include "platform/toolkit/QtBridge.h"

namespace hosttext {

QString FromCodePage(const char* text) { return text && *text ? KqToUnicode(text) : QString(); }

QByteArray ToCodePage(const QString& text) { return text.isEmpty() ? QByteArray() : KqFromUnicode(text); }

bool FitsCodePage(const QString& text) {
    const QByteArray bytes = ToCodePage(text);
    return FromCodePage(bytes.constData()) == text;
}

QString CutToCodePage(const QString& text, int bytes) {
    if (ToCodePage(text).size() <= bytes)
        return text;
    // At whole graphemes: a letter keeps its combining marks and an emoji sequence (joined,
    // flagged or skin-toned) stays one, or goes whole. The code pages served here have no
    // shift states, so the parts' lengths add up to the whole's.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    int used = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        const int size = static_cast<int>(ToCodePage(text.mid(end, next - end)).size());
        if (used + size > bytes)
            break;
        used += size;
        end = next;
    }
    return text.left(end);
}

QByteArray CutBytes(const QByteArray& text, int bytes) {
    if (text.size() <= bytes)
        return text;
    const char* start = text.constData();
    const char* p = start;
    while (*p) {
        const char* next = CharNextA(p);
        if (next == p || next - start > bytes)
            break;
        p = next;
    }
    return text.left(p - start);
}

QByteArray FoldCase(const QByteArray& text) {
    QByteArray folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

QString FoldCase(const QString& text) {
    QString folded = text;
    for (QChar& c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    return folded;
}

} // namespace hosttext
