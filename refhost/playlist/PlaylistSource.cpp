// SPDX-License-Identifier: MIT
#include "refhost/playlist/PlaylistSource.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace refhost::playlistcodec {

// The device and the callback are kept as references, so both must outlive the source. Nothing is
// read until the first `Next`.
PlaylistSource::PlaylistSource(QIODevice& from, int64_t bytes, const ReadProgress& told)
    : device(from), size(bytes), progress(told) {}

// `done` is left alone, so progress runs on over all passes. A stop, a limit hit or a device error
// is final, and no later pass starts.
bool PlaylistSource::Rewind() {
    passBytes = 0;
    if (cancelled || tooLarge || !error.isEmpty())
        return false;
    if (!device.seek(0)) {
        error = device.errorString();
        return false;
    }
    return true;
}

// One false stands for several endings; callers tell them apart by `Cancelled`, `TooLarge` and
// `Error`, and a plain end sets none of them.
bool PlaylistSource::Next(QByteArray& piece) {
    if (cancelled || tooLarge || !error.isEmpty())
        return false;
    piece.resize(kPlaylistPieceBytes);
    const qint64 got = device.read(piece.data(), kPlaylistPieceBytes);
    if (got < 0) {
        error = device.errorString();
        piece.clear();
        return false;
    }
    piece.resize(got);
    if (got == 0)
        return false;
    // Read with the limit whatever the size said: the file may be growing.
    passBytes += got;
    if (passBytes > kPlaylistByteLimit) {
        tooLarge = true;
        piece.clear();
        return false;
    }
    done += got;
    // With a size of 102400 and two passes planned, the calls report 65536, 102400, 167936 and
    // 204800 of 204800. If the file grew past `size`, the bytes of this pass take its place in the
    // total.
    if (progress && !progress(done, std::max<int64_t>(size, passBytes) * planned)) {
        cancelled = true;
        piece.clear();
        return false;
    }
    return true;
}

SourceLines::SourceLines(PlaylistSource& from, QByteArray name)
    : source(from), encoding(std::move(name)), decoder(encoding.constData()) {}

// A fresh decoder is needed because the old one may still hold half a character from a pass left
// early. If the rewind fails, the source gives no more pieces and the first `Next` finds no line.
void SourceLines::Restart() {
    source.Rewind();
    decoder = QStringDecoder(encoding.constData());
    buffer.clear();
    at = 0;
    ended = false;
    first = true;
}

bool SourceLines::Fill() {
    // What is read already is let go before more comes: a pass holds one piece at a time.
    buffer.remove(0, at);
    at = 0;
    QByteArray piece;
    if (!source.Next(piece)) {
        ended = true;
        return false;
    }
    // The decoder keeps its state between calls, so a character split over two pieces comes out
    // whole.
    QString text = decoder(piece);
    if (first && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    first = false;
    buffer += text;
    return true;
}

// Empty lines are returned as lines, but a final line end adds none: "a\n\nb\n" gives "a", "" and
// "b", then false.
bool SourceLines::Next(QString& line, bool& tooLong) {
    tooLong = false;
    bool skipping = false;
    qsizetype scanned = 0;  // of the line so far, past `at`
    for (;;) {
        const QChar* text = buffer.constData();
        qsizetype end = -1;
        for (qsizetype i = at + scanned; i < buffer.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'\n' || c == u'\r') {
                end = i;
                break;
            }
        }
        if (end < 0 && !ended) {
            // A line longer than the limit is not kept while its end is looked for.
            if (buffer.size() - at > kPlaylistLineLimit) {
                skipping = true;
                at = buffer.size();
            }
            // Counted from `at`, not from the buffer's start, because `Fill` drops what lies
            // before `at` and moves it to 0. Text already searched is not searched again.
            scanned = buffer.size() - at;
            Fill();
            continue;
        }
        // A CR at the end of what was read may be the first half of a CRLF.
        if (end >= 0 && text[end] == u'\r' && end + 1 == buffer.size() && !ended) {
            // The CR is looked at again once more text is in or the source has ended. Ending the
            // line at once would turn the LF of the next piece into an extra empty line.
            scanned = end - at;
            Fill();
            continue;
        }
        if (end < 0) {
            // An overlong last line has had its text dropped by now, so `skipping` is what still
            // gets it reported.
            if (at >= buffer.size() && !skipping)
                return false;
            end = buffer.size();
        }
        if (skipping || end - at > kPlaylistLineLimit) {
            tooLong = true;
            line.clear();
        } else {
            line = buffer.mid(at, end - at);
        }
        at = end;
        if (at < buffer.size())
            at += buffer[at] == u'\r' && at + 1 < buffer.size() && buffer[at + 1] == u'\n' ? 2 : 1;
        return true;
    }
}

SourceDevice::SourceDevice(PlaylistSource& from, QByteArray name)
    : source(from), encoding(std::move(name)),
      decoder(encoding.isEmpty() ? "UTF-8" : encoding.constData()) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 SourceDevice::readData(char* data, qint64 maxSize) {
    // A loop, since a piece may decode to nothing, and returning 0 for it would look like the end.
    while (at >= piece.size()) {
        if (ended)
            return 0;
        QByteArray raw;
        if (!source.Next(raw)) {
            ended = true;
            piece.clear();
            at = 0;
            return 0;
        }
        if (encoding.isEmpty()) {
            piece = raw;
        } else {
            QString text = decoder(raw);
            if (first) {
                // Without the multiline option `^` matches just at the start of the text, so a
                // later "<?xml" stays. The declaration has to lie whole in the first piece to be
                // found.
                static const QRegularExpression declaration(
                    QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
                text.remove(declaration);
            }
            piece = text.toUtf8();
        }
        first = false;
        at = 0;
    }
    const qsizetype count = std::min<qsizetype>(qsizetype(maxSize), piece.size() - at);
    std::memcpy(data, piece.constData() + at, size_t(count));
    at += count;
    return count;
}

} // namespace refhost::playlistcodec
