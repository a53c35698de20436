// What the readers and writers of the playlist formats share inside this folder: the
// collector that keeps a read within its limits and counts what it leaves out, the form a
// location takes in a written playlist, and each format's reader and writer.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "refhost/playlist/PlaylistFile.h"
#include "refhost/playlist/PlaylistImport.h"

namespace refhost::playlistcodec {

// ---- Reading ------------------------------------------------------------------------------

// Gathers the entries of one playlist within the limits and counts what it leaves out.
class Collector {
public:
    explicit Collector(QString playlistFolder) : folder(std::move(playlistFolder)) {}

    // `uri` true: the text is a URI reference (XSPF); false: a path or an address as a line
    // of text holds it.
    void Add(const QString& title, const QString& text, bool uri,
             std::optional<int64_t> positionMs = std::nullopt);

    // Lines a reader left out for their length, and entries beyond the limit it did not hand on.
    void LongLines(int count) { longLines += count; }
    void OverLimit(int count) { overLimit += count; }
    void LongLocations(int count) { tooLong += count; }

    PlaylistImport Finish();
    // The playlist could not be read on from here: why, said once.
    void Damaged(const QString& why);

private:
    QString Resolve(const QString& text, bool uri) const;
    static QString CutTitle(const QString& title);
    static bool IsPlaylist(const QString& path);

    QString folder;
    PlaylistImport result;
    int overLimit = 0;
    int longLines = 0;
    int tooLong = 0;
    int nested = 0;
    int withoutLocation = 0;
};

PlaylistImport Refused(const QString& why);

// ---- Writing ------------------------------------------------------------------------------

// A title or a location as one line: control characters and line breaks become spaces.
QString OneLine(const QString& text);

// One location as it goes into a playlist.
struct Target {
    QString text;         // an address, an absolute path, or a path relative to the playlist
    bool address = false;
    bool relative = false;
    std::optional<int64_t> positionMs;
};

Target TargetOf(const QString& stored, const PlaylistPlaces& places);
// The location as a line of M3U or PLS holds it, and as an XSPF URI.
QString LineLocation(const Target& target);
QString UriLocation(const Target& target);

// ---- The formats --------------------------------------------------------------------------

PlaylistImport ReadM3u(const QByteArray& bytes, const QString& folder, Collector& collector);
QByteArray WriteM3u8(const std::vector<PlaylistEntry>& entries, const PlaylistPlaces& places);

PlaylistImport ReadPls(const QString& text, Collector& collector);
QByteArray WritePls(const std::vector<PlaylistEntry>& entries, const PlaylistPlaces& places);

PlaylistImport ReadXspf(const QByteArray& bytes, Collector& collector);
QByteArray WriteXspf(const std::vector<PlaylistEntry>& entries, const PlaylistPlaces& places);

} // namespace refhost::playlistcodec
