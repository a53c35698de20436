// SPDX-License-Identifier: MIT
// One playlist reader's fuzz input: the bytes behind the signature that routes them to that
// reader. Whatever the bytes, the import must come back, within its limits, with either
// entries or a reason; every entry must have an absolute location or an address (or a
// Windows path kept as written, and said so), hold no control character, lie beside the
// playlist or where the file itself named, never in a scratch folder of the reader's own;
// and its stored form must read back as the same place.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzCheck.h"
#include "refhost/PlaylistPlace.h"
#include "refhost/playlist/Location.h"
#include "refhost/playlist/PlaylistImport.h"

namespace playlistfuzz {

inline void Check(const QByteArray& bytes, const QString& fileName = QStringLiteral("list.m3u8")) {
    // A folder that is not below the temporary directory, so that anything landing there is
    // caught; it does not exist, so no Windows path is ever found in it.
    static const QString folder = QStringLiteral("/playlist fuzz/lists");
    const refhost::PlaylistImport read = refhost::ReadPlaylistData(bytes, folder, fileName);
    CHECK(read.Ok() != read.entries.empty());
    CHECK(read.entries.size() <= size_t(refhost::kPlaylistEntryLimit));
    // What a scratch folder of the reader's own would be named (QTemporaryDir's pattern):
    // only the playlist itself may name a place there.
    static const QString scratch = QDir::tempPath() + QStringLiteral("/qt_temp-");
    const bool namesScratch = bytes.contains("qt_temp-");
    for (const refhost::ImportedEntry& entry : read.entries) {
        CHECK(!entry.location.isEmpty() && entry.location.size() <= refhost::kPlaylistLineLimit);
        CHECK(entry.title.size() <= refhost::kPlaylistTitleLimit);
        CHECK(!refhost::HoldsControlCharacter(entry.location));
        CHECK(!refhost::HoldsControlCharacter(entry.title));
        CHECK(!entry.positionMs || *entry.positionMs >= 0);
        CHECK(!entry.lengthMs || *entry.lengthMs > 0);
        const bool address = refhost::IsAddress(entry.location);
        CHECK(address || entry.location.startsWith(QLatin1Char('/')) || entry.unresolved);
        CHECK(address || namesScratch || !entry.location.startsWith(scratch));
        // The store's form comes back as the same location and place.
        const QString stored = refhost::StoredLocation(entry, QString());
        const refhost::PlaceParts place = refhost::SplitPlace(stored);
        if (entry.positionMs && *entry.positionMs >= 1000) {
            CHECK(place.location == entry.location);
            CHECK(place.positionMs && *place.positionMs == *entry.positionMs / 1000 * 1000);
        }
    }
}

inline void CheckAfter(const char* signature, const uint8_t* data, size_t size) {
    QByteArray bytes(signature);
    bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
    Check(bytes);
}

} // namespace playlistfuzz
