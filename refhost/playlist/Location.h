// SPDX-License-Identifier: MIT
// "Is this an address or a path?", decided once for the whole host. A location is an
// address when it starts with a scheme the player can open ("http:", "rtsp:", ...); any
// other text is a path, so "spotify:track:1", "sip:me" or "Name:" is a file of that name, and
// "c:tune.ogg" a file beside the playlist. A file URL is an address in form only; it names a
// local path.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace refhost {

// Whether the text starts with something of a scheme's form ("abc:"), whatever the scheme.
bool HasScheme(const QString& text);
// Whether the scheme (without its colon, any case) is one the player opens.
bool IsPlayerScheme(QStringView scheme);
// Whether the text names something that is not a local file: a player's scheme other than
// "file".
bool IsAddress(const QString& text);
// The local path the text names: a file URL's path, the text itself when it is no address,
// and empty for an address.
QString LocalPath(const QString& text);
// Whether the text holds a character that no path or address may: C0 and C1 controls,
// DEL, and line or paragraph separators.
bool HoldsControlCharacter(QStringView text);

// One location as another program wrote it into a playlist, made into what the host keeps.
struct ReadLocation {
    enum class Problem {
        None,
        Empty,
        ControlCharacter,  // refused: a control character, written or percent-escaped
        Invalid,           // refused: an address or URI that does not parse
        NotFound,          // kept: a Windows path not found beside the playlist
    };
    QString location;  // an absolute path or an address; a Windows path as written if NotFound
    std::optional<int64_t> positionMs;
    Problem problem = Problem::None;
    bool Kept() const { return problem == Problem::None || problem == Problem::NotFound; }
};

// Reads `text` from a playlist in `folder` (an absolute path). `uri`: the text is a URI
// reference (XSPF), where '#' starts a fragment; otherwise a line of text, where '#' in a
// path is a character of the name unless `ownPlaces` says the host's own writer put the
// place fragments there.
ReadLocation ReadPlaylistLocation(const QString& text, const QString& folder, bool uri,
                                  bool ownPlaces);

} // namespace refhost
