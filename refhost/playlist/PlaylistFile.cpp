/*
 * Turns a list of playlist entries into the bytes of an M3U8, PLS or XSPF file and saves them, and
 * supplies the file names and dialog filters that go with the formats. For each entry TargetOf
 * decides between an address, a relative path and an absolute one, and LineLocation or UriLocation
 * then spells it for the format. The whole file is built in memory by PlaylistBytes before
 * WriteWhole touches the disk. The overloads without a format write a plain M3U through
 * PlaylistText, which keeps locations as stored instead of resolving them. PlaylistFormats is the
 * list that the save filters and both lookups back to a format run through.
 */
#include "refhost/playlist/PlaylistFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QXmlStreamWriter>

#include "refhost/PlaylistPlace.h"

namespace refhost {

namespace {

// Keeps a title or location from breaking the line structure of the file: a line feed between "A"
// and "B" becomes a space, where it would otherwise start a line of its own.
QString OneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c.isNonCharacter())
            c = QLatin1Char(' ');
    return line.trimmed();
}

// The longest stem offered: short enough to read in a dialog, and with the extension within
// the 255 bytes a file name may take on disk (names are stored in UTF-8).
constexpr qsizetype kStemUnits = 120;

// The longest start of the text within both limits that ends between two characters as the
// reader sees them, so a cut never splits a surrogate pair or a letter from its marks.
QString CutAtCharacters(const QString& text, qsizetype stemBytes) {
    // Two limits apply because they measure different things: the first counts UTF-16 units, the
    // second UTF-8 bytes.
    if (text.size() <= kStemUnits && text.toUtf8().size() <= stemBytes)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype cut = 0;
    qsizetype bytes = 0;
    for (qsizetype next = characters.toNextBoundary(); next != -1 && next <= kStemUnits;
         next = characters.toNextBoundary()) {
        // Bytes are added one visible character at a time, and the cut moves only once the
        // character is known to fit. With 250 bytes, a name of three-byte characters ends after 83
        // of them (249 bytes), well before 120 units.
        bytes += QStringView(text).mid(cut, next - cut).toUtf8().size();
        if (bytes > stemBytes)
            break;
        cut = next;
    }
    return text.left(cut);
}

// Makes a file name from free text: "AC/DC: Live" with "pls" gives "AC_DC_ Live.pls". The result
// always has a stem, as the fallback name replaces an empty one.
QString FileNameWith(const QString& baseName, const QString& extension) {
    QString name;
    for (QChar c : baseName) {
        const bool forbidden = c == QLatin1Char('/') || c == QLatin1Char('\\') ||
                               c == QLatin1Char(':') || c == QLatin1Char('*') ||
                               c == QLatin1Char('?') || c == QLatin1Char('"') ||
                               c == QLatin1Char('<') || c == QLatin1Char('>') ||
                               c == QLatin1Char('|') || c.category() == QChar::Other_Control;
        name += forbidden ? QLatin1Char('_') : c;
    }
    name = name.trimmed();
    // Leading dots go so that the file isn't hidden on Unix systems. A name of nothing but dots
    // ends up empty and takes the fallback.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("playlist");
    // The 1 stands for the dot before the extension, so "m3u8" leaves 255 - 1 - 4 = 250 bytes. The
    // extension's size is in characters, which equals its bytes as long as it is ASCII.
    name = CutAtCharacters(name, 255 - 1 - extension.size()).trimmed();
    // Tested again because the cut returns nothing when the very first character is already over a
    // limit.
    if (name.isEmpty())
        name = QStringLiteral("playlist");
    return name + QLatin1Char('.') + extension;
}

// A scheme of two letters or more: "c:tune.ogg" is a file beside the playlist, not an address.
bool HasScheme(const QString& location) {
    // The pattern is anchored and allows no spaces, so "Part 1: Intro.ogg" isn't taken for an
    // address although it holds a colon.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(location).hasMatch();
}

// One location as it goes into a playlist.
struct Target {
    QString text;         // an address, an absolute path, or a path relative to the playlist
    bool address = false;
    bool relative = false;
    std::optional<int64_t> positionMs;
};

// Splits the saved position off first, then sorts the location into one of the forms of Target.
// The position is kept whichever form results; it is up to each format whether it writes it.
Target TargetOf(const QString& stored, const PlaylistPlaces& places) {
    const PlaceParts place = SplitPlace(OneLine(stored));
    Target target;
    target.positionMs = place.positionMs;
    QString path = place.location;
    if (HasScheme(path)) {
        const QUrl url(path);
        // A file URL is turned into a plain path and treated like any other, so it too can end up
        // relative to the playlist. Other schemes leave here unchanged.
        if (!url.isLocalFile()) {
            target.text = path;
            target.address = true;
            return target;
        }
        path = url.toLocalFile();
    }
    // An empty text is the sign for the format writers to skip the entry.
    if (path.isEmpty())
        return target;
    if (QDir::isRelativePath(path)) {
        if (places.libraryDirectory.isEmpty()) {
            // Nothing to anchor it to: it stays relative, now to the playlist.
            target.text = QDir::cleanPath(path);
            target.relative = true;
            return target;
        }
        // Stored relative paths are meant from the library folder, which needn't be the
        // playlist's, so they are made absolute before the comparison with the playlist's folder.
        path = QDir(places.libraryDirectory).absoluteFilePath(path);
    }
    path = QDir::cleanPath(path);
    if (!places.playlistDirectory.isEmpty()) {
        const QString folder = QDir::cleanPath(QDir(places.playlistDirectory).absolutePath());
        // With the playlist in "/music", "/music/rock/a.ogg" becomes "rock/a.ogg", but
        // "/music2/a.ogg" stays absolute because the slash is part of the prefix. The size test
        // makes sure something is left after it.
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
    // "#1 hit.ogg" becomes "./#1 hit.ogg", and "12:30/a.ogg" is guarded too. "live/12:30.ogg"
    // stays as it is, since a colon after the first slash can't end a scheme.
    const QString first = path.section(QLatin1Char('/'), 0, 0);
    if (path.startsWith(QLatin1Char('#')) || path.startsWith(QLatin1Char('[')) ||
        first.contains(QLatin1Char(':')))
        return QStringLiteral("./") + path;
    return path;
}

QString LineLocation(const Target& target) {
    return target.relative ? GuardedRelative(target.text) : target.text;
}

QString UriLocation(const Target& target) {
    if (target.address) {
        const QUrl url(target.text);
        return url.isValid() ? QString::fromUtf8(url.toEncoded()) : target.text;
    }
    if (!target.relative)
        return QString::fromUtf8(QUrl::fromLocalFile(target.text).toEncoded());
    QUrl url;
    // The path is a file name and not yet encoded, hence DecodedMode: "100%.ogg" is written as
    // "100%25.ogg" and decodes to the same name.
    url.setPath(GuardedRelative(target.text), QUrl::DecodedMode);
    return QString::fromUtf8(url.toEncoded());
}

// Writes titles and locations only: the length is given as -1 for unknown, and a position held in
// the target is not written.
QByteArray M3u8Bytes(const std::vector<PlaylistEntry>& entries, const PlaylistPlaces& places) {
    QString text = QStringLiteral("#EXTM3U\n");
    for (const PlaylistEntry& entry : entries) {
        const Target target = TargetOf(entry.location, places);
        if (target.text.isEmpty())
            continue;
        // Readers differ on an information line with an empty title; none is needed.
        const QString title = OneLine(entry.title);
        if (!title.isEmpty())
            text += QStringLiteral("#EXTINF:-1,") + title + QLatin1Char('\n');
        text += LineLocation(target) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray PlsBytes(const std::vector<PlaylistEntry>& entries, const PlaylistPlaces& places) {
    QString text = QStringLiteral("[playlist]\n");
    int number = 0;
    for (const PlaylistEntry& entry : entries) {
        const Target target = TargetOf(entry.location, places);
        if (target.text.isEmpty())
            continue;
        // Counts only entries that are written, so the numbers run without gaps. Of three entries
        // with the second one empty, File1 and File2 remain and NumberOfEntries is 2, which is why
        // that line comes last.
        ++number;
        // The number is filled in before the location. The other way round, a "%1" within a file
        // name would be replaced as well.
        text += QStringLiteral("File%1=%2\n").arg(number).arg(LineLocation(target));
        text += QStringLiteral("Title%1=%2\n").arg(number).arg(OneLine(entry.title));
        text += QStringLiteral("Length%1=-1\n").arg(number);
    }
    text += QStringLiteral("NumberOfEntries=%1\nVersion=2\n").arg(number);
    return text.toUtf8();
}

QByteArray XspfBytes(const std::vector<PlaylistEntry>& entries, const PlaylistPlaces& places) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    // Declared before the root element is opened, so the namespace lands on "playlist" and covers
    // the elements inside it.
    xml.writeDefaultNamespace(QStringLiteral("http://xspf.org/ns/0/"));
    xml.writeStartElement(QStringLiteral("playlist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("trackList"));
    for (const PlaylistEntry& entry : entries) {
        const Target target = TargetOf(entry.location, places);
        if (target.text.isEmpty())
            continue;
        xml.writeStartElement(QStringLiteral("track"));
        xml.writeTextElement(QStringLiteral("location"), UriLocation(target));
        const QString title = OneLine(entry.title);
        if (!title.isEmpty())
            xml.writeTextElement(QStringLiteral("title"), title);
        // The position goes into an extension element inside the track, written only when it is
        // above zero.
        if (target.positionMs && *target.positionMs > 0) {
            xml.writeStartElement(QStringLiteral("extension"));
            xml.writeAttribute(QStringLiteral("application"),
                               QString::fromLatin1(kXspfStartApplication));
            const int64_t ms = *target.positionMs;
            // The position is written in seconds, with a fraction only when needed: 83450 ms gives
            // "83.450" and 90000 ms gives "90". Padding to three digits matters, as 5 ms must come
            // out as "0.005" and not "0.5".
            xml.writeTextElement(QStringLiteral("starttime"),
                                 ms % 1000 ? QStringLiteral("%1.%2").arg(ms / 1000).arg(
                                                 ms % 1000, 3, 10, QLatin1Char('0'))
                                           : QString::number(ms / 1000));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace

// The order here is also the order of the save filters. A format added to the enum needs an entry
// here and a case in each switch below, which otherwise treat it as M3U8.
std::vector<PlaylistFormat> PlaylistFormats() {
    return {PlaylistFormat::M3u8, PlaylistFormat::Pls, PlaylistFormat::Xspf};
}

QString PlaylistExtension(PlaylistFormat format) {
    switch (format) {
    case PlaylistFormat::Pls:
        return QStringLiteral("pls");
    case PlaylistFormat::Xspf:
        return QStringLiteral("xspf");
    case PlaylistFormat::M3u8:
        break;
    }
    return QStringLiteral("m3u8");
}

QString PlaylistFilter(PlaylistFormat format) {
    switch (format) {
    case PlaylistFormat::Pls:
        return QCoreApplication::translate("Playlist", "PLS playlist (*.pls)");
    case PlaylistFormat::Xspf:
        return QCoreApplication::translate("Playlist", "XSPF playlist (*.xspf)");
    case PlaylistFormat::M3u8:
        break;
    }
    return QCoreApplication::translate("Playlist", "M3U8 playlist (*.m3u8)");
}

QStringList PlaylistSaveFilters() {
    QStringList filters;
    for (PlaylistFormat format : PlaylistFormats())
        filters << PlaylistFilter(format);
    return filters;
}

QStringList PlaylistOpenFilters() {
    // The combined filter and the M3U one belong to no single format, so PlaylistFormatOfFilter
    // returns nothing for them.
    return {QCoreApplication::translate("Playlist", "Playlists (*.m3u8 *.m3u *.pls *.xspf)"),
            PlaylistFilter(PlaylistFormat::M3u8),
            QCoreApplication::translate("Playlist", "M3U playlist (*.m3u)"),
            PlaylistFilter(PlaylistFormat::Pls), PlaylistFilter(PlaylistFormat::Xspf)};
}

// Compares the translated text, so the filter must come from PlaylistFilter under the same
// language that is active now.
std::optional<PlaylistFormat> PlaylistFormatOfFilter(const QString& filter) {
    for (PlaylistFormat format : PlaylistFormats())
        if (filter == PlaylistFilter(format))
            return format;
    return std::nullopt;
}

std::optional<PlaylistFormat> PlaylistFormatOfFileName(const QString& fileName) {
    const QString suffix = fileName.section(QLatin1Char('.'), -1).toLower();
    // Without a dot, section() returns the whole name, so a file called just "pls" would pass for
    // a PLS playlist. With one, "Mix.PLS" is recognised in any case, while "mix.m3u" gives nothing
    // because M3U is not among the formats.
    if (!fileName.contains(QLatin1Char('.')))
        return std::nullopt;
    for (PlaylistFormat format : PlaylistFormats())
        if (suffix == PlaylistExtension(format))
            return format;
    return std::nullopt;
}

QByteArray PlaylistBytes(PlaylistFormat format, const std::vector<PlaylistEntry>& entries,
                         const PlaylistPlaces& places) {
    switch (format) {
    case PlaylistFormat::Pls:
        return PlsBytes(entries, places);
    case PlaylistFormat::Xspf:
        return XspfBytes(entries, places);
    case PlaylistFormat::M3u8:
        break;
    }
    return M3u8Bytes(entries, places);
}

namespace {

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves
    // an existing playlist as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(bytes);
    // An error during the write above makes commit fail too, so this one test covers both steps.
    // The caller may pass a null `error` if only the result matters.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool WritePlaylist(const QString& path, PlaylistFormat format,
                   const std::vector<PlaylistEntry>& entries, const QString& libraryDirectory,
                   QString* error) {
    // The playlist's own folder comes from the target path, so files below it are written relative
    // and the folder can be moved as a whole.
    const PlaylistPlaces places{libraryDirectory, QFileInfo(path).absolutePath()};
    return WriteWhole(path, PlaylistBytes(format, entries, places), error);
}

QString PlaylistFileName(const QString& baseName, PlaylistFormat format) {
    return FileNameWith(baseName, PlaylistExtension(format));
}

QString PlaylistText(const std::vector<PlaylistEntry>& entries) {
    QString text = QStringLiteral("#EXTM3U\n");
    for (const PlaylistEntry& entry : entries) {
        // The stored location is only made into one line here, with no library or playlist folder
        // to resolve it against; a position stored in it stays part of the text.
        QString location = OneLine(entry.location);
        if (location.isEmpty())
            continue;
        // A line starting with "#" would be read as a comment or directive and the entry lost, so
        // the path gets a harmless "./" in front.
        if (location.startsWith(QLatin1Char('#')))
            location.prepend(QStringLiteral("./"));
        text += QStringLiteral("#EXTINF:-1,") + OneLine(entry.title) + QLatin1Char('\n');
        text += location + QLatin1Char('\n');
    }
    return text;
}

bool WritePlaylist(const QString& path, const std::vector<PlaylistEntry>& entries,
                   QString* error) {
    return WriteWhole(path, PlaylistText(entries).toUtf8(), error);
}

// Pairs with the WritePlaylist overload that takes no format and writes this plain M3U text.
QString PlaylistFileName(const QString& baseName) {
    return FileNameWith(baseName, QStringLiteral("m3u"));
}

} // namespace refhost
