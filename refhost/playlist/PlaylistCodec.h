// SPDX-License-Identifier: MIT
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

class QIODevice;
class QXmlStreamReader;

namespace refhost::playlistcodec {

// ---- Reading ------------------------------------------------------------------------------

// Gathers the entries of one playlist within the limits and counts what it leaves out.
class Collector {
public:
    explicit Collector(QString playlistFolder) : folder(std::move(playlistFolder)) {}

    // `uri` true: the text is a URI reference (XSPF); false: a path or an address as a line
    // of text holds it.
    void Add(const QString& title, const QString& text, bool uri,
             std::optional<int64_t> positionMs = std::nullopt,
             std::optional<int64_t> lengthMs = std::nullopt);
    // The playlist itself as one entry: a stream's segment list.
    void AddStream(const QString& path);
    // Whether "#t=" fragments on paths are the host's own places (its writer's mark).
    void OwnPlaces(bool own) { ownPlaces = own; }
    const QString& Folder() const { return folder; }

    // Lines a reader left out for their length, and entries beyond the limit it did not hand on.
    void LongLines(int count) { longLines += count; }
    void OverLimit(int count) { overLimit += count; }
    void LongLocations(int count) { tooLong += count; }

    PlaylistImport Finish();
    static QString CutTitle(const QString& title);
    // The playlist could not be read on from here: why, said once.
    void Damaged(const QString& why);

private:
    static bool IsPlaylist(const QString& path);

    QString folder;
    PlaylistImport result;
    int overLimit = 0;
    int longLines = 0;
    int tooLong = 0;
    int nested = 0;
    int withoutLocation = 0;
    int control = 0;
    int invalid = 0;
    int notFound = 0;
    bool ownPlaces = false;
};

// Shared by the line formats and the XML ones: a title as one line, cut to the limit.
QString CleanTitle(const QString& title);

PlaylistImport Refused(const QString& why);

// A playlist's text as a line reader sees it, gone through again from its first line as often
// as the reader asks.
class PlaylistLines {
public:
    virtual ~PlaylistLines() = default;
    // Back to the first line.
    virtual void Restart() = 0;
    // The next line without its line end; false after the last one. A line longer than the
    // line limit comes with `tooLong` and without its text, which is never held whole.
    virtual bool Next(QString& line, bool& tooLong) = 0;
};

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

// A length as M3U and PLS write it: whole seconds, -1 for unknown.
QString SecondsOf(std::optional<int64_t> lengthMs);

Target TargetOf(const QString& stored, const PlaylistPlaces& places);
// The location as a line of M3U or PLS holds it, and as an XSPF URI.
QString LineLocation(const Target& target);
// Every entry's location as it goes into the playlist, worked out once for the whole write.
std::vector<Target> TargetsOf(const std::vector<PlaylistEntry>& entries,
                              const PlaylistPlaces& places);
// Whether any entry has a saved place to write, so the file is marked as one with places.
bool HoldsPlaces(const std::vector<Target>& targets);

// Text written out in pieces as it is made, with a step of the progress every so many
// entries; false once the user stopped the write or the device refused it.
class PieceWriter {
public:
    PieceWriter(QIODevice& device, const WriteProgress& progress, size_t total);
    void Add(const QString& text) { pending += text; }
    // After each entry.
    bool Entry(size_t done);
    bool Finish();

private:
    bool Flush();
    QIODevice& device;
    const WriteProgress& progress;
    size_t total;
    QString pending;
};
// A line location with its place as a "#t=" fragment. In a marked file, a path whose own
// name ends like a place gets an empty place after it, so it reads back as the name it is.
QString PlacedLocation(const QString& line, const Target& target, bool marked);
QString UriLocation(const Target& target);

// ---- The formats --------------------------------------------------------------------------

// The line that marks a playlist whose "#t=" fragments on paths are saved places.
inline constexpr char kM3uPlacesMark[] = "#PLACES:t";
inline constexpr char kPlsPlacesKey[] = "Places";

PlaylistImport ReadM3u(PlaylistLines& lines, const QString& fileName, Collector& collector);
// The writers write into the device as they go; false when the write was stopped or failed.
bool WriteM3u8(QIODevice& device, const std::vector<PlaylistEntry>& entries,
               const PlaylistPlaces& places, const WriteProgress& progress);

PlaylistImport ReadPls(PlaylistLines& lines, Collector& collector);
bool WritePls(QIODevice& device, const std::vector<PlaylistEntry>& entries,
              const PlaylistPlaces& places, const WriteProgress& progress);

// XML playlists and feeds, read from the device as the reader needs them, in the encoding the
// document declares (or UTF-8).
PlaylistImport ReadXml(QIODevice& device, Collector& collector);
// An RSS or Atom podcast feed, the reader standing on its root element: its episodes' files,
// newest first.
PlaylistImport ReadFeed(QXmlStreamReader& xml, Collector& collector);
bool WriteXspf(QIODevice& device, const std::vector<PlaylistEntry>& entries,
               const PlaylistPlaces& places, const WriteProgress& progress);

} // namespace refhost::playlistcodec
