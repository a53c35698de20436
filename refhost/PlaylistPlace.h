// SPDX-License-Identifier: MIT
// Saved places: a location with a "#t=" fragment giving where playback resumes. The fragment
// is the host's own way of keeping a place in one text; players and playlists want the plain
// location, so it is split off wherever a location leaves the store.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace refhost {

struct PlaceParts {
    QString location;                     // without the place fragment
    std::optional<int64_t> positionMs;    // set when the location carried a readable place
};

// Splits a trailing "#t=START" or "#t=START,END" fragment off. START is seconds ("75",
// "75.5"), minutes and seconds ("1:15") or hours, minutes and seconds ("0:01:15"), with an
// optional "npt:" prefix. A fragment that is not a readable time stays part of the location:
// it may be a character of a file's name.
PlaceParts SplitPlace(const QString& location);

// The store's form of a place: the location with "#t=SECONDS" when there is a position of a
// second or more. A location that would itself read as a place gets "#t=0", so that
// SplitPlace always gives back the location whole.
QString JoinPlace(const QString& location, std::optional<int64_t> positionMs);

// Reads a clock text as above into milliseconds; nullopt when it is not one.
std::optional<int64_t> ParseClock(QStringView text);

} // namespace refhost
