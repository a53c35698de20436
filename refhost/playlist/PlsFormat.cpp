// SPDX-License-Identifier: MIT
// PLS: read here, by the numbers the file holds, and written as version 2.
#include "refhost/playlist/PlaylistCodec.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <map>

namespace refhost::playlistcodec {

// The playlist library walks every number up to the count a PLS file claims, however large,
// and takes an empty "File" line for the playlist's folder; entries are read here by the
// numbers the file does hold.
PlaylistImport ReadPls(PlaylistLines& lines, Collector& collector) {
    struct Numbered {
        QString file;
        QString title;
        std::optional<int64_t> lengthMs;
        bool hasFile = false;
    };
    // Sorted by number, so File7 before File2 still gives entry 2 first, and gaps between numbers
    // cost nothing.
    std::map<int64_t, Numbered> numbered;
    // Eighteen digits fit an int64_t, so the conversion below can't overflow; a longer number is
    // no match and its line is ignored. "File01" and "File1" are the same entry.
    static const QRegularExpression key(
        QStringLiteral("^(File|Title|Length)([0-9]{1,18})$"),
        QRegularExpression::CaseInsensitiveOption);
    bool inPlaylist = false;
    bool sawSection = false;
    int longLines = 0;
    int overLimit = 0;
    QString text;
    bool tooLong = false;
    lines.Restart();
    while (lines.Next(text, tooLong)) {
        if (tooLong) {
            ++longLines;
            continue;
        }
        const QStringView line = QStringView(text).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other section header switches reading off until the next [playlist], whose
            // entries join the same map.
            inPlaylist = line.compare(QLatin1String("[playlist]"), Qt::CaseInsensitive) == 0;
            sawSection = sawSection || inPlaylist;
            continue;
        }
        if (!inPlaylist)
            continue;
        // Just the first "=" divides the line, so "File1=a=b.mp3" keeps "a=b.mp3" as its value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        if (line.left(equals).trimmed().compare(QLatin1String(kPlsPlacesKey), Qt::CaseInsensitive) ==
            0) {
            // `WritePls` puts this line above the entries when its targets hold places. The key
            // matches in any case, the value must be exactly "t".
            collector.OwnPlaces(line.mid(equals + 1).trimmed() == QLatin1String("t"));
            continue;
        }
        const QRegularExpressionMatch match = key.match(line.left(equals).trimmed().toString());
        if (!match.hasMatch())
            continue;
        const int64_t number = match.capturedView(2).toLongLong();
        auto found = numbered.find(number);
        if (found == numbered.end()) {
            // The limit stops new numbers only; one already in the map still takes its title or
            // length from later lines.
            if (numbered.size() >= size_t(kPlaylistEntryLimit)) {
                ++overLimit;
                continue;
            }
            found = numbered.emplace(number, Numbered{}).first;
        }
        const QString value = line.mid(equals + 1).trimmed().toString();
        if (match.capturedView(1).compare(QLatin1String("File"), Qt::CaseInsensitive) == 0) {
            // When a number is repeated, the last line wins.
            found->second.file = value;
            found->second.hasFile = true;
        } else if (match.capturedView(1).compare(QLatin1String("Title"), Qt::CaseInsensitive) ==
                   0) {
            found->second.title = value;
        } else {
            bool ok = false;
            const double seconds = value.toDouble(&ok);
            // Zero, negative and unreadable lengths leave the length unset or as an earlier line
            // gave it. The upper bound keeps the product within int64_t, and 0.5 rounds to the
            // nearest millisecond: 12.3456 becomes 12346.
            if (ok && seconds > 0 && seconds < 1e9)
                found->second.lengthMs = int64_t(seconds * 1000.0 + 0.5);
        }
    }
    if (!sawSection) {
        collector.Damaged(QCoreApplication::translate("Playlist",
                                                      "The file is not a PLS playlist: it has no "
                                                      "[playlist] section."));
        return collector.Finish();
    }
    // A number with a title or length but no File line is handed on too, with an empty location.
    for (const auto& [number, entry] : numbered)
        collector.Add(entry.title, entry.hasFile ? entry.file : QString(), false, std::nullopt,
                      entry.lengthMs);
    collector.LongLines(longLines);
    collector.OverLimit(overLimit);
    return collector.Finish();
}

bool WritePls(QIODevice& device, const std::vector<PlaylistEntry>& entries,
              const PlaylistPlaces& places, const WriteProgress& progress) {
    // `targets` runs parallel to `entries`, one index for both. All are worked out before anything
    // is written, because the mark for places stands above the first entry.
    const std::vector<Target> targets = TargetsOf(entries, places);
    const bool marked = HoldsPlaces(targets);
    PieceWriter out(device, progress, entries.size());
    out.Add(QStringLiteral("[playlist]\n"));
    if (marked)
        out.Add(QLatin1String(kPlsPlacesKey) + QStringLiteral("=t\n"));
    // Counts the entries written, not those given: if the second of three has no target text, the
    // others become File1 and File2 and the count at the end is 2.
    int number = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PlaylistEntry& entry = entries[i];
        const Target& target = targets[i];
        if (!target.text.isEmpty()) {
            ++number;
            // The location goes in last because each `arg` searches the whole string for markers,
            // and a "%20" in a location could be taken for one by a later call.
            out.Add(QStringLiteral("File%1=%2\n")
                        .arg(number)
                        .arg(PlacedLocation(LineLocation(target), target, marked)));
            out.Add(QStringLiteral("Title%1=%2\n").arg(number).arg(OneLine(entry.title)));
            out.Add(QStringLiteral("Length%1=%2\n").arg(number).arg(SecondsOf(entry.lengthMs)));
        }
        // Called for skipped entries too, so progress reaches the full count. On false the closing
        // lines are not written and `Finish` is not called.
        if (!out.Entry(i + 1))
            return false;
    }
    // The count is known only after the loop, so it closes the file. `ReadPls` passes over both
    // keys and goes by the numbered lines.
    out.Add(QStringLiteral("NumberOfEntries=%1\nVersion=2\n").arg(number));
    return out.Finish();
}

} // namespace refhost::playlistcodec
