// SPDX-License-Identifier: MIT
#include "refhost/playlist/PlaylistCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QIODevice>
#include <QFileInfo>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUrl>

#include "refhost/PlaylistPlace.h"
#include "refhost/playlist/Location.h"

namespace refhost::playlistcodec {

// ---- Reading ------------------------------------------------------------------------------

void Collector::Add(const QString& title, const QString& text, bool uri,
                    std::optional<int64_t> positionMs, std::optional<int64_t> lengthMs) {
    // The limit is tested before anything else, so once the list is full a further entry counts
    // only as over the limit, whatever else is wrong with it. Each return below raises exactly one
    // counter, which Finish turns into a note.
    if (result.entries.size() >= size_t(kPlaylistEntryLimit)) {
        ++overLimit;
        return;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        ++withoutLocation;
        return;
    }
    if (trimmed.size() > kPlaylistLineLimit) {
        ++tooLong;
        return;
    }
    const ReadLocation read = ReadPlaylistLocation(trimmed, folder, uri, ownPlaces);
    switch (read.problem) {
    case ReadLocation::Problem::Empty:
        ++withoutLocation;
        return;
    case ReadLocation::Problem::ControlCharacter:
        ++control;
        return;
    case ReadLocation::Problem::Invalid:
        ++invalid;
        return;
    // NotFound is no reason to drop the entry: it goes on with the location as read and is only
    // flagged as unresolved further down.
    case ReadLocation::Problem::NotFound:
    case ReadLocation::Problem::None:
        break;
    }
    // The length is tested a second time because the location that was read can differ from the
    // text it came from, and it is this one that is kept.
    if (read.location.size() > kPlaylistLineLimit) {
        ++tooLong;
        return;
    }
    ImportedEntry entry;
    entry.title = CleanTitle(title);
    entry.location = read.location;
    entry.unresolved = read.problem == ReadLocation::Problem::NotFound;
    // A playlist file among the entries is not followed: a player would open it in turn,
    // and it may name this one. An address of a playlist is a station's stream, as a
    // preset has it.
    if (!IsAddress(entry.location) && IsPlaylist(entry.location)) {
        ++nested;
        return;
    }
    // Counted only after the nested check, so an unresolved playlist file shows up in one note and
    // not in two.
    if (entry.unresolved)
        ++notFound;
    // A position the caller hands over wins over one found in the location itself. A length of
    // zero or less is treated as unknown and not copied.
    entry.positionMs = positionMs ? positionMs : read.positionMs;
    if (lengthMs && *lengthMs > 0)
        entry.lengthMs = lengthMs;
    result.entries.push_back(std::move(entry));
}

// Goes round the checks in Add on purpose: the path given here may end in "m3u8", and Add would
// leave it out as a nested playlist.
void Collector::AddStream(const QString& path) {
    ImportedEntry entry;
    entry.location = QDir::cleanPath(path);
    result.entries.push_back(std::move(entry));
}

// Turns the counters into notes and settles whether the read failed. The result is moved out of
// the collector, so call this once, after the last entry.
PlaylistImport Collector::Finish() {
    if (longLines)
        result.notes << QCoreApplication::translate(
                            "Playlist", "%n line(s) longer than %1 characters left out.",
                            nullptr, longLines)
                            .arg(kPlaylistLineLimit);
    // The count serves only as a flag here; the number shown, in both places, is the limit.
    if (overLimit)
        result.notes << QCoreApplication::translate(
            "Playlist", "The playlist holds more than %n entry(s); only the first %n were read.",
            nullptr, kPlaylistEntryLimit);
    if (tooLong)
        result.notes << QCoreApplication::translate(
                            "Playlist", "%n entry(s) with a location longer than %1 characters "
                                        "left out.",
                            nullptr, tooLong)
                            .arg(kPlaylistLineLimit);
    if (nested)
        result.notes << QCoreApplication::translate(
            "Playlist",
            "%n entry(s) naming a playlist file left out: playlists in a playlist are not "
            "followed.",
            nullptr, nested);
    if (withoutLocation)
        result.notes << QCoreApplication::translate(
            "Playlist", "%n entry(s) without a location left out.", nullptr, withoutLocation);
    if (control)
        result.notes << QCoreApplication::translate(
            "Playlist", "%n entry(s) left out: the location holds a control character.",
            nullptr, control);
    if (invalid)
        result.notes << QCoreApplication::translate(
            "Playlist", "%n entry(s) with an invalid location left out.", nullptr, invalid);
    if (notFound)
        result.notes << QCoreApplication::translate(
            "Playlist",
            "%n entry(s) name a Windows path that was not found beside the playlist; kept as "
            "written.",
            nullptr, notFound);
    // With no entries the notes become part of the error text, so the user learns why nothing was
    // left. An error already set by Damaged is kept as it is.
    if (result.entries.empty() && result.error.isEmpty())
        result.error =
            result.notes.isEmpty()
                ? QCoreApplication::translate("Playlist", "The playlist holds no entries.")
                : QCoreApplication::translate("Playlist",
                                              "The playlist holds no entries that can be read.") +
                      QLatin1Char(' ') + result.notes.join(QLatin1Char(' '));
    // A failed read carries its error alone; the notes are either inside that text already or of
    // no use without entries.
    if (!result.error.isEmpty())
        result.notes.clear();
    return std::move(result);
}

// Damage is an error only if nothing was read before it. Otherwise the entries stay and the reason
// becomes a note, ahead of those Finish adds later.
void Collector::Damaged(const QString& why) {
    if (result.entries.empty())
        result.error = why;
    else
        result.notes << why + QLatin1Char(' ') +
                            QCoreApplication::translate("Playlist",
                                                        "The %n entry(s) before it were read.",
                                                        nullptr, int(result.entries.size()));
}

QString Collector::CutTitle(const QString& title) {
    if (title.size() <= kPlaylistTitleLimit)
        return title;
    // The limit counts UTF-16 units and may fall inside a character. If a letter and its accent
    // straddle it, the cut moves back before the letter, so the result can be shorter than the
    // limit but never longer.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, title);
    characters.setPosition(kPlaylistTitleLimit);
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    return title.left(std::max<qsizetype>(characters.position(), 0));
}

// Each control character becomes one space, so "A", a tab and "B" give "A B". Trimming comes
// before the cut so that blanks at the ends don't use up the limit.
QString CleanTitle(const QString& title) {
    QString line = title;
    for (QChar& c : line)
        if (HoldsControlCharacter(QStringView(&c, 1)))
            c = QLatin1Char(' ');
    return Collector::CutTitle(line.trimmed());
}

// Judges by the last extension alone, in any case, without opening the file: "Mix.M3U8" counts as
// a playlist.
bool Collector::IsPlaylist(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QStringList kinds = {QStringLiteral("m3u"), QStringLiteral("m3u8"),
                                      QStringLiteral("pls"), QStringLiteral("xspf"),
                                      QStringLiteral("asx"), QStringLiteral("wpl")};
    return kinds.contains(suffix);
}

PlaylistImport Refused(const QString& why) {
    PlaylistImport result;
    result.error = why;
    return result;
}

// ---- Writing ------------------------------------------------------------------------------

QString SecondsOf(std::optional<int64_t> lengthMs) {
    if (!lengthMs || *lengthMs <= 0)
        return QStringLiteral("-1");
    // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2. The lower bound of 1
    // keeps a short known length such as 300 ms from being written as 0.
    return QString::number(std::max<int64_t>(1, (*lengthMs + 500) / 1000));
}

QString OneLine(const QString& text) {
    // Characters are replaced one for one, so the indexes stay valid while the loop runs; only the
    // final trim shortens the text.
    QString line = text;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Half of a surrogate pair is no character: an XML reader refuses the whole file
        // for one, and UTF-8 has no bytes for it.
        const bool paired = c.isHighSurrogate()
                                ? i + 1 < line.size() && line[i + 1].isLowSurrogate()
                                : !c.isLowSurrogate() || (i > 0 && line[i - 1].isHighSurrogate());
        if (!paired || c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c.isNonCharacter())
            line[i] = QLatin1Char(' ');
        else if (c.isHighSurrogate())
            ++i;  // and its low half with it
    }
    return line.trimmed();
}

// Works out how a stored location is written. With the library in "/music" and the playlist in
// "/music/lists", "lists/a.ogg" becomes the relative "a.ogg", while "b.ogg" becomes the absolute
// "/music/b.ogg". An empty text in the result means there is no location to write.
Target TargetOf(const QString& stored, const PlaylistPlaces& places) {
    const PlaceParts place = SplitPlace(OneLine(stored));
    Target target;
    target.positionMs = place.positionMs;
    if (IsAddress(place.location)) {
        target.text = place.location;
        target.address = true;
        return target;
    }
    QString path = LocalPath(place.location);
    if (path.isEmpty())
        return target;
    if (QDir::isRelativePath(path)) {
        if (places.libraryDirectory.isEmpty()) {
            // Nothing to anchor it to: it stays relative, now to the playlist.
            target.text = QDir::cleanPath(path);
            target.relative = true;
            return target;
        }
        path = QDir(places.libraryDirectory).absoluteFilePath(path);
    }
    path = QDir::cleanPath(path);
    if (!places.playlistDirectory.isEmpty()) {
        const QString folder = QDir::cleanPath(QDir(places.playlistDirectory).absolutePath());
        // The slash belongs to the comparison: without it "/music/lists2/a.ogg" would pass as a
        // file inside "/music/lists". Both sides went through cleanPath, since this compares plain
        // text.
        if (path.startsWith(folder + QLatin1Char('/')) && path.size() > folder.size() + 1) {
            target.text = path.mid(folder.size() + 1);
            target.relative = true;
            return target;
        }
    }
    target.text = path;
    return target;
}

// A relative path that a reader would take for a comment, a section or an address starts with
// "./".
QString GuardedRelative(const QString& path) {
    // Only the first segment can be mistaken for a scheme: "a:b/c.ogg" needs the guard,
    // "a/b:c.ogg" doesn't, as its colon comes after a slash.
    const QString first = path.section(QLatin1Char('/'), 0, 0);
    if (path.startsWith(QLatin1Char('#')) || path.startsWith(QLatin1Char('[')) ||
        first.contains(QLatin1Char(':')))
        return QStringLiteral("./") + path;
    return path;
}

QString LineLocation(const Target& target) {
    return target.relative ? GuardedRelative(target.text) : target.text;
}

// The result has one target for each entry in the same order, empty ones included, so an index
// into one list is valid for the other.
std::vector<Target> TargetsOf(const std::vector<PlaylistEntry>& entries,
                              const PlaylistPlaces& places) {
    std::vector<Target> targets;
    targets.reserve(entries.size());
    for (const PlaylistEntry& entry : entries)
        targets.push_back(TargetOf(entry.location, places));
    return targets;
}

// Uses the same threshold of 1000 ms as PlacedLocation; change both together, or the mark and the
// fragments no longer agree. Addresses don't count, because the mark is about paths.
bool HoldsPlaces(const std::vector<Target>& targets) {
    for (const Target& target : targets) {
        if (!target.text.isEmpty() && !target.address && target.positionMs &&
            *target.positionMs >= 1000)
            return true;
    }
    return false;
}

namespace {

// Entries between two steps of a write's progress, and the text held before it is written.
constexpr size_t kWriteStepEntries = 1024;
// Compared with the size of a QString, so it counts UTF-16 units and not the bytes that reach the
// device.
constexpr qsizetype kWritePieceChars = 32 * 1024;

} // namespace

// The device and the progress callback are held by reference, so both must outlive the writer.
PieceWriter::PieceWriter(QIODevice& out, const WriteProgress& told, size_t entries)
    : device(out), progress(told), total(entries) {}

// A short write counts as a failure just like an error. The pending text is gone either way, so a
// failed flush can't be repeated.
bool PieceWriter::Flush() {
    const QByteArray bytes = pending.toUtf8();
    pending.clear();
    return device.write(bytes) == bytes.size();
}

// Text is flushed only between entries, once at least 32768 units are waiting. Progress is told
// when `done` is a multiple of 1024, and a false answer from it ends the write.
bool PieceWriter::Entry(size_t done) {
    if (pending.size() >= kWritePieceChars && !Flush())
        return false;
    if (progress && done % kWriteStepEntries == 0 && !progress(int64_t(done), int64_t(total)))
        return false;
    return true;
}

// Must come after the last Add, since whatever is still pending reaches the device only here. The
// closing progress step can also still turn the result to false.
bool PieceWriter::Finish() {
    if (!Flush())
        return false;
    return !progress || progress(int64_t(total), int64_t(total));
}

// A position below 1000 ms is not written: 999 falls through to the next test, 1000 is joined to
// the line.
QString PlacedLocation(const QString& line, const Target& target, bool marked) {
    if (target.positionMs && *target.positionMs >= 1000)
        return JoinPlace(line, target.positionMs);
    // The finished line goes through SplitPlace, so the function that splits places also decides
    // whether a name looks like one.
    if (marked && !target.address && SplitPlace(line).positionMs)
        return line + QStringLiteral("#t=0");
    return line;
}

QString UriLocation(const Target& target) {
    if (target.address) {
        // A valid address is written in its encoded form; one that QUrl can't parse is kept as it
        // stands rather than lost.
        const QUrl url(target.text);
        return url.isValid() ? QString::fromUtf8(url.toEncoded()) : target.text;
    }
    if (!target.relative)
        return QString::fromUtf8(QUrl::fromLocalFile(target.text).toEncoded());
    QUrl url;
    // DecodedMode takes the path literally, so a "%" or "#" in a file name is escaped: "a#1.ogg"
    // becomes "a%231.ogg" and isn't read as a fragment. The guard keeps a colon in the first
    // segment from reading as a scheme.
    url.setPath(GuardedRelative(target.text), QUrl::DecodedMode);
    return QString::fromUtf8(url.toEncoded());
}

} // namespace refhost::playlistcodec
