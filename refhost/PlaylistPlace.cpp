// SPDX-License-Identifier: MIT
#include "refhost/PlaylistPlace.h"

#include <QList>

namespace refhost {

namespace {

// Ten days: far beyond any clip, and far from overflowing a millisecond count.
constexpr int64_t kLongestPlaceMs = int64_t(10) * 24 * 3600 * 1000;

std::optional<int64_t> WholeNumber(QStringView digits, int64_t most) {
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    int64_t value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > most)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int64_t> ParseClock(QStringView text) {
    if (text.startsWith(QLatin1String("npt:")))
        text = text.mid(4);
    // Fractions of a second: up to three digits are kept, more are cut.
    int64_t fractionMs = 0;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        QStringView fraction = text.mid(dot + 1);
        if (fraction.isEmpty())
            return std::nullopt;
        for (QChar c : fraction)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        const QString three = fraction.left(3).toString().leftJustified(3, QLatin1Char('0'));
        fractionMs = three.toInt();
        text = text.left(dot);
    }
    const QList<QStringView> parts = text.split(QLatin1Char(':'));
    if (parts.size() > 3)
        return std::nullopt;
    int64_t seconds = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The first part is unbounded; minutes and seconds after it stay below 60.
        const std::optional<int64_t> value =
            WholeNumber(parts[i], i == 0 ? kLongestPlaceMs / 1000 : 59);
        if (!value)
            return std::nullopt;
        seconds = seconds * 60 + *value;
    }
    const int64_t ms = seconds * 1000 + fractionMs;
    if (ms > kLongestPlaceMs)
        return std::nullopt;
    return ms;
}

PlaceParts SplitPlace(const QString& location) {
    const qsizetype hash = location.lastIndexOf(QLatin1String("#t="));
    if (hash < 0)
        return {location, std::nullopt};
    QStringView time = QStringView(location).mid(hash + 3);
    const qsizetype comma = time.indexOf(QLatin1Char(','));
    if (comma >= 0)
        time = time.left(comma);
    const std::optional<int64_t> ms = ParseClock(time);
    if (!ms)
        return {location, std::nullopt};
    return {location.left(hash), ms};
}

QString JoinPlace(const QString& location, std::optional<int64_t> positionMs) {
    if (!positionMs || *positionMs < 1000) {
        // A location that itself ends the way a place does keeps that end only behind a
        // place of its own, since the last place is the one read.
        if (SplitPlace(location).positionMs)
            return location + QStringLiteral("#t=0");
        return location;
    }
    return location + QStringLiteral("#t=%1").arg(*positionMs / 1000);
}

} // namespace refhost
