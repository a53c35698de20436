// Playlist files that the store exports: extended M3U in UTF-8, one entry per preset.
#pragma once

#include <QString>
#include <vector>

namespace refhost {

struct PlaylistEntry {
    QString title;
    QString location;
};

// The file's text. A title or location cannot end its line early: line breaks and other
// control characters in them become spaces, and a location that would read as a comment
// line is written as a relative path.
QString PlaylistText(const std::vector<PlaylistEntry>& entries);

// Writes the whole file or nothing (an existing file is replaced only when all is written).
bool WritePlaylist(const QString& path, const std::vector<PlaylistEntry>& entries,
                   QString* error);

// A file name for the export of a folder or preset: no directory part, no leading dot, no
// character that is not allowed in a file name, and the playlist extension.
QString PlaylistFileName(const QString& baseName);

} // namespace refhost
