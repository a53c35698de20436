// The formats the host reads and writes, in one table: each with its extension, its file
// dialog filter and its writer. What a playlist to read is, is told by its content, not by
// its name.
#include "refhost/playlist/PlaylistFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include "refhost/PlaylistPlace.h"
#include "refhost/playlist/Location.h"
#include "refhost/playlist/PlaylistCodec.h"
#include "refhost/playlist/PlaylistImport.h"

namespace refhost {

using namespace playlistcodec;

namespace {

struct FormatEntry {
    PlaylistFormat format;
    const char* extension;
    const char* filter;  // in the context "Playlist"
    QByteArray (*write)(const std::vector<PlaylistEntry>&, const PlaylistPlaces&);
};

// In the order a save dialog offers them.
const FormatEntry kFormats[] = {
    {PlaylistFormat::M3u8, "m3u8", QT_TRANSLATE_NOOP("Playlist", "M3U8 playlist (*.m3u8)"),
     WriteM3u8},
    {PlaylistFormat::Pls, "pls", QT_TRANSLATE_NOOP("Playlist", "PLS playlist (*.pls)"), WritePls},
    {PlaylistFormat::Xspf, "xspf", QT_TRANSLATE_NOOP("Playlist", "XSPF playlist (*.xspf)"),
     WriteXspf},
};

const FormatEntry& EntryOf(PlaylistFormat format) {
    for (const FormatEntry& entry : kFormats)
        if (entry.format == format)
            return entry;
    return kFormats[0];
}

// The longest stem offered: short enough to read in a dialog, and with the extension within
// the 255 bytes a file name may take on disk (names are stored in UTF-8).
constexpr qsizetype kStemUnits = 120;

// The longest start of the text within both limits that ends between two characters as the
// reader sees them, so a cut never splits a surrogate pair or a letter from its marks.
QString CutAtCharacters(const QString& text, qsizetype stemBytes) {
    if (text.size() <= kStemUnits && text.toUtf8().size() <= stemBytes)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype cut = 0;
    qsizetype bytes = 0;
    for (qsizetype next = characters.toNextBoundary(); next != -1 && next <= kStemUnits;
         next = characters.toNextBoundary()) {
        bytes += QStringView(text).mid(cut, next - cut).toUtf8().size();
        if (bytes > stemBytes)
            break;
        cut = next;
    }
    return text.left(cut);
}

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
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("playlist");
    name = CutAtCharacters(name, 255 - 1 - extension.size()).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("playlist");
    return name + QLatin1Char('.') + extension;
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(bytes);
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

std::vector<PlaylistFormat> PlaylistFormats() {
    std::vector<PlaylistFormat> formats;
    for (const FormatEntry& entry : kFormats)
        formats.push_back(entry.format);
    return formats;
}

QString PlaylistExtension(PlaylistFormat format) {
    return QString::fromLatin1(EntryOf(format).extension);
}

QString PlaylistFilter(PlaylistFormat format) {
    return QCoreApplication::translate("Playlist", EntryOf(format).filter);
}

QStringList PlaylistSaveFilters() {
    QStringList filters;
    for (PlaylistFormat format : PlaylistFormats())
        filters << PlaylistFilter(format);
    return filters;
}

QStringList PlaylistOpenFilters() {
    return {QCoreApplication::translate("Playlist", "Playlists (*.m3u8 *.m3u *.pls *.xspf)"),
            PlaylistFilter(PlaylistFormat::M3u8),
            QCoreApplication::translate("Playlist", "M3U playlist (*.m3u)"),
            PlaylistFilter(PlaylistFormat::Pls), PlaylistFilter(PlaylistFormat::Xspf)};
}

std::optional<PlaylistFormat> PlaylistFormatOfFilter(const QString& filter) {
    for (PlaylistFormat format : PlaylistFormats())
        if (filter == PlaylistFilter(format))
            return format;
    return std::nullopt;
}

std::optional<PlaylistFormat> PlaylistFormatOfFileName(const QString& fileName) {
    const QString suffix = fileName.section(QLatin1Char('.'), -1).toLower();
    if (!fileName.contains(QLatin1Char('.')))
        return std::nullopt;
    for (PlaylistFormat format : PlaylistFormats())
        if (suffix == PlaylistExtension(format))
            return format;
    return std::nullopt;
}

QByteArray PlaylistBytes(PlaylistFormat format, const std::vector<PlaylistEntry>& entries,
                         const PlaylistPlaces& places) {
    return EntryOf(format).write(entries, places);
}

bool WritePlaylist(const QString& path, PlaylistFormat format,
                   const std::vector<PlaylistEntry>& entries, const QString& libraryDirectory,
                   QString* error) {
    const PlaylistPlaces places{libraryDirectory, QFileInfo(path).absolutePath()};
    return WriteWhole(path, PlaylistBytes(format, entries, places), error);
}

QString PlaylistFileName(const QString& baseName, PlaylistFormat format) {
    return FileNameWith(baseName, PlaylistExtension(format));
}

PlaylistImport ReadPlaylist(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(
            QCoreApplication::translate("Playlist", "The playlist could not be opened: %1")
                .arg(file.errorString()));
    if (file.size() > kPlaylistByteLimit)
        return Refused(QCoreApplication::translate(
                           "Playlist", "The file is larger than %1 MB; it is not read as a "
                                       "playlist.")
                           .arg(kPlaylistByteLimit >> 20));
    // Read with the limit whatever the size said: the file may be growing, or a device.
    const QByteArray bytes = file.read(kPlaylistByteLimit + 1);
    if (bytes.size() > kPlaylistByteLimit)
        return Refused(QCoreApplication::translate(
                           "Playlist", "The file is larger than %1 MB; it is not read as a "
                                       "playlist.")
                           .arg(kPlaylistByteLimit >> 20));
    file.close();
    return ReadPlaylistData(bytes, QFileInfo(path).absolutePath());
}

QString StoredLocation(const ImportedEntry& entry, const QString& libraryDirectory) {
    QString location = entry.location;
    if (!libraryDirectory.isEmpty() && !IsAddress(location)) {
        const QString library = QDir::cleanPath(QDir(libraryDirectory).absolutePath());
        if (location.startsWith(library + QLatin1Char('/')))
            location = location.mid(library.size() + 1);
    }
    return JoinPlace(location, entry.positionMs);
}

PlaylistImport ReadPlaylistData(const QByteArray& bytes, const QString& folder) {
    if (bytes.size() > kPlaylistByteLimit)
        return Refused(QCoreApplication::translate(
                           "Playlist", "The file is larger than %1 MB; it is not read as a "
                                       "playlist.")
                           .arg(kPlaylistByteLimit >> 20));
    if (bytes.trimmed().isEmpty())
        return Refused(QCoreApplication::translate("Playlist", "The playlist is empty."));
    Collector collector(folder);

    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    QByteArray head = bytes.left(512);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    head = head.trimmed();
    if (utf16) {
        QStringDecoder decode(QStringDecoder::Utf16);
        const QString text = decode(bytes);
        const QString start = text.left(256).trimmed();
        if (start.startsWith(QLatin1Char('<')))
            return ReadXspf(bytes, collector);
        if (start.startsWith(QLatin1String("[playlist]"), Qt::CaseInsensitive))
            return ReadPls(text, collector);
        return Refused(QCoreApplication::translate(
            "Playlist", "The playlist is in UTF-16; M3U playlists are read in "
                        "UTF-8 or in a single-byte code page."));
    }
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f')
            return Refused(QCoreApplication::translate(
                "Playlist", "The file is not a playlist: it holds binary data."));
    }
    if (head.startsWith('<'))
        return ReadXspf(bytes, collector);
    if (head.startsWith('[')) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(bytes);
        if (utf8.hasError())
            text = QString::fromLatin1(bytes);  // older players wrote their code page
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return ReadPls(text, collector);
    }
    return ReadM3u(bytes, folder, collector);
}

} // namespace refhost
