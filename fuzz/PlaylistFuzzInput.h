// One playlist reader's fuzz input: the bytes behind the signature that routes them to that
// reader. Whatever the bytes, the import must come back, within its limits, with either
// entries or a reason, and every entry must have an absolute location or an address.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "refhost/playlist/PlaylistImport.h"

namespace playlistfuzz {

inline void Check(const QByteArray& bytes) {
    static const QString folder = QDir::tempPath() + QStringLiteral("/playlist fuzz");
    const refhost::PlaylistImport read = refhost::ReadPlaylistData(bytes, folder);
    if (read.Ok() == read.entries.empty())
        std::abort();
    if (read.entries.size() > size_t(refhost::kPlaylistEntryLimit))
        std::abort();
    for (const refhost::ImportedEntry& entry : read.entries) {
        if (entry.location.isEmpty() || entry.location.size() > refhost::kPlaylistLineLimit ||
            entry.title.size() > refhost::kPlaylistTitleLimit)
            std::abort();
        if (entry.positionMs && *entry.positionMs < 0)
            std::abort();
    }
}

inline void CheckAfter(const char* signature, const uint8_t* data, size_t size) {
    QByteArray bytes(signature);
    bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(bytes);
}

} // namespace playlistfuzz
