// SPDX-License-Identifier: MIT
// Playlist files the store exports and imports: M3U8 (extended M3U in UTF-8), PLS and XSPF.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace refhost {

// The XSPF track extension that keeps where a saved place starts (element "starttime", in
// seconds): the one the playlist library reads, so players built on it resume there too.
inline constexpr char kXspfStartApplication[] = "http://www.gnome.org";

enum class PlaylistFormat { M3u8, Pls, Xspf };

// The formats in the order a save dialog offers them.
std::vector<PlaylistFormat> PlaylistFormats();
// The extension without its dot ("m3u8", "pls", "xspf").
QString PlaylistExtension(PlaylistFormat format);
// The file dialog's filter for the format, e.g. "M3U8 playlist (*.m3u8)".
QString PlaylistFilter(PlaylistFormat format);
// Every filter, for a save dialog (one per format) or an open dialog (all readable
// playlists first, then one per format, with plain M3U among them).
QStringList PlaylistSaveFilters();
QStringList PlaylistOpenFilters();
// The format a chosen save filter or a file name stands for; nullopt for neither.
std::optional<PlaylistFormat> PlaylistFormatOfFilter(const QString& filter);
std::optional<PlaylistFormat> PlaylistFormatOfFileName(const QString& fileName);

struct PlaylistEntry {
    QString title;
    QString location;  // as the store keeps it: may be relative and may carry a place
    std::optional<int64_t> lengthMs = std::nullopt;  // written where the format has a field
};

// Where an export's locations are taken from and written to. The store's relative locations
// are relative to the library's data directory; the written ones are absolute, or relative to
// the playlist's own directory when the media is in it or below it.
struct PlaylistPlaces {
    QString libraryDirectory;
    QString playlistDirectory;
};

// The file's bytes. A title or location cannot end its line or element early: line breaks
// and other control characters in them become spaces. XSPF keeps a saved place's position in
// a track extension; M3U8 and PLS write it as the location's "#t=" fragment and mark the
// file as one whose fragments are places, so a '#' in another file's name stays a '#'.
QByteArray PlaylistBytes(PlaylistFormat format, const std::vector<PlaylistEntry>& entries,
                         const PlaylistPlaces& places);

// How far a write has come, in entries; false stops it.
using WriteProgress = std::function<bool(int64_t done, int64_t total)>;

// Writes the whole file or nothing: into a temporary file beside it, which takes the file's
// name only when all is written, so an existing file stays as it was until then and a write
// that failed or was stopped leaves no file behind. The playlist's directory is the one of
// `path`. False with `error` empty when `progress` stopped it.
bool WritePlaylist(const QString& path, PlaylistFormat format,
                   const std::vector<PlaylistEntry>& entries, const QString& libraryDirectory,
                   QString* error, const WriteProgress& progress = {});

// A file name for the export of a folder or preset: no directory part, no leading dot, no
// character that is not allowed in a file name, and the format's extension.
QString PlaylistFileName(const QString& baseName, PlaylistFormat format);

} // namespace refhost
