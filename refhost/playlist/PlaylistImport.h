// Reading playlists that other players keep: M3U and M3U8, PLS and XSPF.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace refhost {

// What a playlist may hold before the rest of it is left unread. A library folder holds far
// fewer presets than the entry limit; the byte limit keeps a file that claims to be a
// playlist from taking the host's memory; a location or a line longer than the line limit is
// no path or address any player opens; titles are cut, not refused.
constexpr int64_t kPlaylistByteLimit = int64_t(8) << 20;
constexpr int kPlaylistEntryLimit = 10000;
constexpr int kPlaylistLineLimit = 64 * 1024;
constexpr int kPlaylistTitleLimit = 1024;

struct ImportedEntry {
    QString title;     // may be empty
    QString location;  // an absolute path or an address, without a place fragment
    std::optional<int64_t> positionMs;  // where a saved place starts
};

struct PlaylistImport {
    std::vector<ImportedEntry> entries;
    // Why nothing was read: empty when entries were read.
    QString error;
    // What was left out of a playlist read in part, one sentence each.
    QStringList notes;
    bool Ok() const { return error.isEmpty(); }
};

// Reads the playlist at `path`; its content tells the format, not its name. Relative
// locations are resolved against the playlist's folder. Entries that are playlists
// themselves are left out (and said so), so a playlist naming itself or another one is never
// followed.
PlaylistImport ReadPlaylist(const QString& path);

// The same for a playlist's bytes, read as if they were a file in `folder` (an absolute path).
PlaylistImport ReadPlaylistData(const QByteArray& bytes, const QString& folder);

// The location the store keeps for an imported entry: relative to the library's directory
// when the file is in it, as the store's own are, and with "#t=SECONDS" for a saved place.
QString StoredLocation(const ImportedEntry& entry, const QString& libraryDirectory);

} // namespace refhost
