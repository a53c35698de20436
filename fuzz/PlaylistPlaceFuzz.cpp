// SPDX-License-Identifier: MIT
// The saved place's parser: any text splits into a location and at most one readable place,
// the place within ten days; joining the parts again and splitting once more gives the same
// location (and the same whole seconds of a place of a second or more); and a clock text that reads has no sign and no more than three parts.
#include "fuzz/FuzzCheck.h"
#include "refhost/PlaylistPlace.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    constexpr int64_t kTenDaysMs = int64_t(10) * 24 * 3600 * 1000;

    const refhost::PlaceParts parts = refhost::SplitPlace(text);
    if (!parts.positionMs) {
        CHECK(parts.location == text);
    } else {
        CHECK(*parts.positionMs >= 0 && *parts.positionMs <= kTenDaysMs);
        CHECK(text.startsWith(parts.location));
        CHECK(text.mid(parts.location.size()).startsWith(QLatin1String("#t=")));
        // The store's form: whole seconds, and it splits back into the same location.
        const QString joined = refhost::JoinPlace(parts.location, parts.positionMs);
        const refhost::PlaceParts again = refhost::SplitPlace(joined);
        if (*parts.positionMs >= 1000) {
            CHECK(again.location == parts.location);
            CHECK(again.positionMs && *again.positionMs == *parts.positionMs / 1000 * 1000);
        } else {
            // No place of a second or more: the location alone, or behind "#t=0" when it
            // would itself read as one, so it always splits back whole.
            CHECK(joined == parts.location ||
                  (joined == parts.location + QStringLiteral("#t=0") &&
                   refhost::SplitPlace(parts.location).positionMs));
            CHECK(again.location == parts.location);
        }
    }

    const std::optional<int64_t> clock = refhost::ParseClock(text);
    if (clock) {
        CHECK(*clock >= 0 && *clock <= kTenDaysMs);
        CHECK(!text.contains(QLatin1Char('-')) && text.count(QLatin1Char(':')) <= 3);
    }
    return 0;
}
