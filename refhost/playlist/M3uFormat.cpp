// SPDX-License-Identifier: MIT
// M3U and M3U8: read line by line here, written as extended M3U in UTF-8.
#include "refhost/playlist/PlaylistCodec.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include "refhost/PlaylistPlace.h"
#include "refhost/playlist/Location.h"

namespace refhost::playlistcodec {

namespace {

// "#EXTINF:123 tvg-id="a,b",Title": the length, attributes whose quoted values may hold a
// comma, and the title after the first comma outside quotes.
void ReadInformation(QStringView info, QString* title, std::optional<int64_t>* lengthMs) {
    qsizetype comma = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < info.size(); ++i) {
        if (info[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (info[i] == QLatin1Char(',') && !quoted) {
            comma = i;
            break;
        }
    }
    const QStringView head = comma < 0 ? info : info.left(comma);
    *title = comma < 0 ? QString() : info.mid(comma + 1).trimmed().toString();
    static const QRegularExpression seconds(QStringLiteral("^\\s*(-?[0-9]{1,9}(?:\\.[0-9]*)?)"));
    const QRegularExpressionMatch match = seconds.match(head.toString());
    lengthMs->reset();
    if (match.hasMatch()) {
        const double value = match.captured(1).toDouble();
        if (value > 0)
            *lengthMs = int64_t(value * 1000.0 + 0.5);
    }
}

// What a line of a plain M3U names when it is a playlist's entry: an address, an absolute
// path, a file URL, a Windows path, or a path to a file with an extension. A line of prose
// is none of these.
bool LooksLikeLocation(const QString& line) {
    if (IsAddress(line) || line.startsWith(QLatin1Char('/')) ||
        line.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ||
        line.contains(QLatin1Char('\\')))
        return true;
    static const QRegularExpression named(QStringLiteral("\\.[A-Za-z][A-Za-z0-9]{0,4}$"));
    // "b.mp3#t=30": a fragment after the name.
    return named.match(line).hasMatch() ||
           named.match(line.section(QLatin1Char('#'), 0, 0)).hasMatch();
}

} // namespace

// Two passes: the first learns what kind of file it is (a stream's segment list, a playlist
// whose fragments are the host's places, or a text file of prose), the second reads it.
PlaylistImport ReadM3u(PlaylistLines& lines, const QString& fileName, Collector& collector) {
    bool header = false;
    bool information = false;
    bool ownPlaces = false;
    // Any text file would read as one entry per line: a playlist names at least one file or
    // address, and one without the extended header names them on most of its lines.
    int64_t entries = 0;
    int64_t locations = 0;
    QString line;
    bool tooLong = false;
    lines.Restart();
    while (lines.Next(line, tooLong)) {
        if (tooLong)
            continue;
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(QLatin1Char('#'))) {
            if (!header && trimmed.startsWith(QLatin1String("#EXTM3U")))
                header = true;
            if (trimmed.startsWith(QLatin1String("#EXT-X-"))) {
                // A stream's list of segments or variants: the player opens the file as one
                // stream, and its lines are no presets.
                if (fileName.isEmpty()) {
                    collector.Damaged(QCoreApplication::translate(
                        "Playlist", "The file is a stream's segment list (HLS), not a playlist."));
                    return collector.Finish();
                }
                collector.AddStream(collector.Folder() + QLatin1Char('/') + fileName);
                return collector.Finish();
            }
            if (trimmed.startsWith(QLatin1String("#EXTINF:")))
                information = true;
            if (trimmed == QLatin1String(kM3uPlacesMark))
                ownPlaces = true;
            continue;
        }
        ++entries;
        // Once the file is known to be a playlist, the count no longer decides anything.
        if ((header || information) && locations > 0)
            continue;
        if (LooksLikeLocation(trimmed.toString()))
            ++locations;
    }
    const bool extended = header || information;
    if (entries > 0 && (locations == 0 || (!extended && locations * 2 < entries))) {
        collector.Damaged(QCoreApplication::translate(
            "Playlist", "The file is not a playlist: its lines name no files or addresses."));
        return collector.Finish();
    }
    collector.OwnPlaces(ownPlaces);
    QString title;
    std::optional<int64_t> lengthMs;
    int longLines = 0;
    lines.Restart();
    while (lines.Next(line, tooLong)) {
        if (tooLong) {
            ++longLines;
            title.clear();
            lengthMs.reset();
            continue;
        }
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(QLatin1String("#EXTINF:"))) {
            ReadInformation(trimmed.mid(8), &title, &lengthMs);
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('#')))
            continue;
        collector.Add(title, trimmed.toString(), false, std::nullopt, lengthMs);
        title.clear();
        lengthMs.reset();
    }
    collector.LongLines(longLines);
    return collector.Finish();
}

bool WriteM3u8(QIODevice& device, const std::vector<PlaylistEntry>& entries,
               const PlaylistPlaces& places, const WriteProgress& progress) {
    const std::vector<Target> targets = TargetsOf(entries, places);
    const bool marked = HoldsPlaces(targets);
    PieceWriter out(device, progress, entries.size());
    out.Add(QStringLiteral("#EXTM3U\n"));
    if (marked)
        out.Add(QLatin1String(kM3uPlacesMark) + QLatin1Char('\n'));
    for (size_t i = 0; i < entries.size(); ++i) {
        const PlaylistEntry& entry = entries[i];
        const Target& target = targets[i];
        if (!target.text.isEmpty()) {
            // Readers differ on an information line with an empty title; none is needed.
            const QString title = OneLine(entry.title);
            if (!title.isEmpty() || (entry.lengthMs && *entry.lengthMs > 0))
                out.Add(QStringLiteral("#EXTINF:") + SecondsOf(entry.lengthMs) +
                        QLatin1Char(',') + title + QLatin1Char('\n'));
            out.Add(PlacedLocation(LineLocation(target), target, marked) + QLatin1Char('\n'));
        }
        if (!out.Entry(i + 1))
            return false;
    }
    return out.Finish();
}

} // namespace refhost::playlistcodec
