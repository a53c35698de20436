// SPDX-License-Identifier: MIT
// Reading playlists that other players keep: M3U and M3U8, PLS and XSPF.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace refhost {

// What a playlist may hold before the rest of it is left unread. The limits keep the host's
// memory, not the user's lists, in bounds: a playlist is read in pieces, and what is kept of
// it is its entries, so a million of them with long locations is a few hundred megabytes at
// most; a file larger than the byte limit is no playlist anyone wrote by hand or by player.
// A location or a line longer than the line limit is no path or address any player opens;
// titles are cut, not refused.
constexpr int64_t kPlaylistByteLimit = int64_t(256) << 20;
constexpr int kPlaylistEntryLimit = 1000000;
constexpr int kPlaylistLineLimit = 64 * 1024;
constexpr int kPlaylistTitleLimit = 1024;

struct ImportedEntry {
    QString title;     // may be empty
    QString location;  // an absolute path or an address, without a place fragment
    std::optional<int64_t> positionMs;  // where a saved place starts
    std::optional<int64_t> lengthMs = std::nullopt;  // how long the playlist says it plays
    // A Windows path that was not found beside the playlist, kept as written and said so.
    bool unresolved = false;
};

struct PlaylistImport {
    std::vector<ImportedEntry> entries;
    // Why nothing was read: empty when entries were read.
    QString error;
    // What was left out of a playlist read in part, one sentence each.
    QStringList notes;
    // The user stopped the read: nothing was read, and there is nothing to tell.
    bool cancelled = false;
    bool Ok() const { return error.isEmpty() && !cancelled; }
};

// How far a read has come, in bytes of the total it will go through (a reader may go through
// a file more than once); false stops the read.
using ReadProgress = std::function<bool(int64_t done, int64_t total)>;

// Reads the playlist at `path`; its content tells the format, not its name. Relative
// locations are resolved against the playlist's folder. Entries that are playlists
// themselves are left out (and said so), so a playlist naming itself or another one is never
// followed.
// The file is read in pieces, each told to `progress` when there is one.
PlaylistImport ReadPlaylist(const QString& path, const ReadProgress& progress = {});

// The same for a playlist's bytes, read as if they were a file in `folder` (an absolute path).
// `fileName` is the playlist's own name in the folder: an HLS stream's segment list is one
// stream, the file itself, and is refused without it.
PlaylistImport ReadPlaylistData(const QByteArray& bytes, const QString& folder,
                                const QString& fileName = QString());

// The single-byte or double-byte code page that programs of the user's language wrote
// before UTF-8 ("windows-1251" for Russian, "Shift_JIS" for Japanese), Windows-1252 when the
// language has none of its own.
QByteArray LegacyCodePage(const QLocale& locale);

// A playlist's text: UTF-16 or UTF-8 after a byte order mark, UTF-16 without one when the
// zero bytes of mostly ASCII text say so, UTF-8 when it is valid, else the declared encoding
// when one is known, else the legacy code page of `locale`.
QString PlaylistText(const QByteArray& bytes, const QByteArray& declared, const QLocale& locale);

// The location the store keeps for an imported entry: relative to the library's directory
// when the file is in it, as the store's own are, and with "#t=SECONDS" for a saved place.
QString StoredLocation(const ImportedEntry& entry, const QString& libraryDirectory);

} // namespace refhost
