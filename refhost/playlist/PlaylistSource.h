// SPDX-License-Identifier: MIT
// A playlist read in pieces: the file (or a buffer) is gone through as often as a reader
// needs, one piece at a time, so that a large playlist is never held whole, and every piece
// tells how far the read has come and lets the user stop it.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>

#include <cstdint>

#include "refhost/playlist/PlaylistCodec.h"
#include "refhost/playlist/PlaylistImport.h"

namespace refhost::playlistcodec {

// The bytes handed on at a time: large enough that the system's reads cost nothing, small
// enough that a step of the progress comes often.
inline constexpr qsizetype kPlaylistPieceBytes = 64 * 1024;

class PlaylistSource {
public:
    // `device` is open for reading and stays the caller's; `size` is what it holds.
    PlaylistSource(QIODevice& device, int64_t size, const ReadProgress& progress);

    // How many times the whole source will be gone through, for the progress's total.
    void PlanPasses(int passes) { planned = passes; }
    // Back to the first byte, for another pass. False when the device cannot go back.
    bool Rewind();
    // The next piece; false at the end, when the user stopped the read, or when the device
    // failed (Error then says why).
    bool Next(QByteArray& piece);
    bool Cancelled() const { return cancelled; }
    // A pass went past the byte limit: the file grew while it was read.
    bool TooLarge() const { return tooLarge; }
    const QString& Error() const { return error; }
    int64_t Size() const { return size; }

private:
    QIODevice& device;
    int64_t size;
    const ReadProgress& progress;
    int planned = 1;
    int64_t done = 0;  // over every pass
    int64_t passBytes = 0;
    bool cancelled = false;
    bool tooLarge = false;
    QString error;
};

// The text of the source, decoded in its encoding, line by line; any line end is one: LF,
// CRLF, and the CR alone of old Mac writers.
class SourceLines final : public PlaylistLines {
public:
    // `encoding` is a decoder's name; a byte order mark at the start is not text.
    SourceLines(PlaylistSource& source, QByteArray encoding);
    void Restart() override;
    bool Next(QString& line, bool& tooLong) override;

private:
    bool Fill();

    PlaylistSource& source;
    QByteArray encoding;
    QStringDecoder decoder;
    QString buffer;
    qsizetype at = 0;
    bool ended = false;
    bool first = true;
};

// The source as a device an XML reader reads from. With an encoding it is decoded here and
// handed on in UTF-8, the XML declaration taken off, so that the reader does not decode it
// again by what the file claims.
class SourceDevice final : public QIODevice {
public:
    explicit SourceDevice(PlaylistSource& source, QByteArray encoding = QByteArray());
    bool isSequential() const override { return true; }
    bool atEnd() const override { return ended && at >= piece.size(); }
    qint64 bytesAvailable() const override { return piece.size() - at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PlaylistSource& source;
    QByteArray encoding;
    QStringDecoder decoder;
    QByteArray piece;
    qsizetype at = 0;
    bool ended = false;
    bool first = true;
};

} // namespace refhost::playlistcodec
