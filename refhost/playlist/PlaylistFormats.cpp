// SPDX-License-Identifier: MIT
// The formats the host reads and writes, in one table: each with its extension, its file
// dialog filter and its writer. What a playlist to read is, is told by its content, not by
// its name.
#include "refhost/playlist/PlaylistFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "refhost/PlaylistPlace.h"
#include "refhost/playlist/Location.h"
#include "refhost/playlist/PlaylistCodec.h"
#include "refhost/playlist/PlaylistImport.h"
#include "refhost/playlist/PlaylistSource.h"

namespace refhost {

using namespace playlistcodec;

namespace {

struct FormatEntry {
    PlaylistFormat format;
    const char* extension;
    const char* filter;  // in the context "Playlist"
    bool (*write)(QIODevice&, const std::vector<PlaylistEntry>&, const PlaylistPlaces&,
                  const WriteProgress&);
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
    // Dots and spaces are taken off the start together: ". .Jazz" would be hidden still.
    const auto unhide = [](QString text) {
        while (!text.isEmpty() && (text[0] == QLatin1Char('.') || text[0].isSpace()))
            text.remove(0, 1);
        return text.trimmed();
    };
    name = unhide(name);
    if (name.isEmpty())
        name = QStringLiteral("playlist");
    name = unhide(CutAtCharacters(name, 255 - 1 - extension.size()));
    if (name.isEmpty())
        name = QStringLiteral("playlist");
    return name + QLatin1Char('.') + extension;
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
            PlaylistFilter(PlaylistFormat::Pls), PlaylistFilter(PlaylistFormat::Xspf),
            QCoreApplication::translate("Playlist", "Podcast feeds (*.rss *.atom *.xml)")};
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
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EntryOf(format).write(buffer, entries, places, {});
    return buffer.data();
}

bool WritePlaylist(const QString& path, PlaylistFormat format,
                   const std::vector<PlaylistEntry>& entries, const QString& libraryDirectory,
                   QString* error, const WriteProgress& progress) {
    const PlaylistPlaces places{libraryDirectory, QFileInfo(path).absolutePath()};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bool stopped = false;
    const WriteProgress watched = [&](int64_t done, int64_t total) {
        stopped = progress && !progress(done, total);
        return !stopped;
    };
    if (!EntryOf(format).write(file, entries, places, watched)) {
        if (error)
            *error = stopped ? QString() : file.errorString();
        // The temporary file goes, and the file of that name stays as it was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString PlaylistFileName(const QString& baseName, PlaylistFormat format) {
    return FileNameWith(baseName, PlaylistExtension(format));
}

namespace {

QString TooLarge() {
    return QCoreApplication::translate("Playlist",
                                       "The file is larger than %1 MB; it is not read as a "
                                       "playlist.")
        .arg(kPlaylistByteLimit >> 20);
}

PlaylistImport ReadFrom(QIODevice& device, int64_t size, const QString& folder,
                        const QString& fileName, const ReadProgress& progress);

} // namespace

PlaylistImport ReadPlaylist(const QString& path, const ReadProgress& progress) {
    // Opened without waiting: a named pipe or a device would hold the open, or the read,
    // until another program wrote to it. Only a regular file is a playlist.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Refused(
            QCoreApplication::translate("Playlist", "The playlist could not be opened: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Refused(QCoreApplication::translate(
            "Playlist", "The file is not a playlist: it is not a regular file."));
    }
    if (status.st_size > kPlaylistByteLimit) {
        ::close(fd);
        return Refused(TooLarge());
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Refused(
            QCoreApplication::translate("Playlist", "The playlist could not be read: %1")
                .arg(file.errorString()));
    }
    const QFileInfo info(path);
    return ReadFrom(file, status.st_size, info.absolutePath(), info.fileName(), progress);
}

QString StoredLocation(const ImportedEntry& entry, const QString& libraryDirectory) {
    QString location = entry.location;
    if (!libraryDirectory.isEmpty() && !IsAddress(location)) {
        const QString library = QDir::cleanPath(QDir(libraryDirectory).absolutePath());
        if (location.startsWith(library + QLatin1Char('/')))
            location = location.mid(library.size() + 1);
    }
    // A name that itself ends like a place ("b.mp3#t=30") gets "#t=0" after it there.
    return JoinPlace(location, entry.positionMs);
}

QByteArray LegacyCodePage(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::Russian: case QLocale::Ukrainian: case QLocale::Belarusian:
    case QLocale::Bulgarian: case QLocale::Serbian: case QLocale::Macedonian:
        return locale.script() == QLocale::LatinScript ? "windows-1250" : "windows-1251";
    case QLocale::Polish: case QLocale::Czech: case QLocale::Slovak: case QLocale::Hungarian:
    case QLocale::Slovenian: case QLocale::Croatian: case QLocale::Romanian:
    case QLocale::Bosnian: case QLocale::Albanian:
        return "windows-1250";
    case QLocale::Greek:
        return "windows-1253";
    case QLocale::Turkish: case QLocale::Azerbaijani:
        return "windows-1254";
    case QLocale::Hebrew:
        return "windows-1255";
    case QLocale::Arabic: case QLocale::Persian: case QLocale::Urdu:
        return "windows-1256";
    case QLocale::Estonian: case QLocale::Latvian: case QLocale::Lithuanian:
        return "windows-1257";
    case QLocale::Vietnamese:
        return "windows-1258";
    case QLocale::Thai:
        return "windows-874";
    case QLocale::Japanese:
        return "Shift_JIS";
    case QLocale::Korean:
        return "windows-949";
    case QLocale::Chinese:
        return locale.script() == QLocale::TraditionalChineseScript ||
                       locale.territory() == QLocale::Taiwan ||
                       locale.territory() == QLocale::HongKong
                   ? "Big5"
                   : "GBK";
    default:
        return "windows-1252";
    }
}

namespace {

// UTF-16 of the file's first piece (or of the whole file when it is small) without a byte
// order mark. Text of one-byte characters has no zero bytes, so only a piece with them is
// looked at. UTF-16 of mostly ASCII text has a zero in every other byte, at odd offsets for
// little endian and at even ones for big endian; a code unit of two zeros is no playlist's
// (UTF-32 and binary data have them), and what does not decode whole is not UTF-16.
std::optional<QStringDecoder::Encoding> Utf16WithoutMark(const QByteArray& head) {
    if (head.size() < 4 || head.size() % 2 != 0 || !head.contains('\0'))
        return std::nullopt;
    const qsizetype units = std::min<qsizetype>(head.size(), 8192) / 2;
    qsizetype lowZero = 0, highZero = 0;
    for (qsizetype i = 0; i < units; ++i) {
        const bool first = head[2 * i] == '\0', second = head[2 * i + 1] == '\0';
        if (first && second)
            return std::nullopt;
        lowZero += first ? 1 : 0;
        highZero += second ? 1 : 0;
    }
    // Most units one way and hardly any the other: a few CJK characters (U+4E00 and the like)
    // have a zero low byte of their own.
    auto oneWay = [units](qsizetype most, qsizetype other) {
        return most * 2 >= units && other * 20 <= units;
    };
    std::optional<QStringDecoder::Encoding> order;
    if (oneWay(highZero, lowZero))
        order = QStringDecoder::Utf16LE;
    else if (oneWay(lowZero, highZero))
        order = QStringDecoder::Utf16BE;
    if (!order)
        return std::nullopt;
    // The sample may end inside a surrogate pair: its first half is left out.
    QByteArray sample = head.left(units * 2);
    const bool little = *order == QStringDecoder::Utf16LE;
    const uchar high = uchar(sample[sample.size() - (little ? 1 : 2)]);
    if (high >= 0xD8 && high <= 0xDB)
        sample.chop(2);
    QStringDecoder decoder(*order, QStringDecoder::Flag::Stateless);
    const QString text = decoder(sample);
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    return order;
}

// The decoder a playlist's text is read with: UTF-16 or UTF-8 after a byte order mark, UTF-16
// without one when the zero bytes of mostly ASCII text say so, UTF-8 when the whole file is
// valid in it, else the declared encoding when one is known, else the legacy code page of
// `locale`.
QByteArray EncodingOf(const QByteArray& head, bool validUtf8, const QByteArray& declared,
                      const QLocale& locale) {
    if (head.startsWith("\xFF\xFE"))
        return "UTF-16LE";
    if (head.startsWith("\xFE\xFF"))
        return "UTF-16BE";
    if (const std::optional<QStringDecoder::Encoding> order = Utf16WithoutMark(head))
        return *order == QStringDecoder::Utf16LE ? "UTF-16LE" : "UTF-16BE";
    if (validUtf8 || head.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    for (const QByteArray& name : {declared, LegacyCodePage(locale), QByteArray("windows-1252")}) {
        if (name.isEmpty())
            continue;
        QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid() && decoder.name() && QByteArray(decoder.name()).toLower() != "utf-8")
            return name;
    }
    return "ISO-8859-1";
}

bool ValidUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    (void)text;
    return !utf8.hasError();
}

} // namespace

QString PlaylistText(const QByteArray& bytes, const QByteArray& declared, const QLocale& locale) {
    QStringDecoder decoder(EncodingOf(bytes, ValidUtf8(bytes), declared, locale).constData());
    return decoder(bytes);
}

namespace {

// An encoding named in the file itself: the XML declaration's, or M3U's "#EXTENC:" line.
QByteArray DeclaredEncoding(const QByteArray& bytes) {
    const QByteArray head = bytes.left(1024);
    static const QRegularExpression xml(QStringLiteral("^\\s*<\\?xml[^>]*encoding=[\"']([A-Za-z0-9._:\\-]{1,40})[\"']"));
    static const QRegularExpression m3u(QStringLiteral("(?:^|[\\r\\n])#EXTENC:\\s*([A-Za-z0-9._:\\-]{1,40})"));
    const QString latin = QString::fromLatin1(head);
    QRegularExpressionMatch match = xml.match(latin);
    if (!match.hasMatch())
        match = m3u.match(latin);
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

bool IsWebPage(QStringView head) {
    static const QRegularExpression page(QStringLiteral("^\\s*(<!--.*?-->\\s*)*<(!doctype\\s+html|html)[\\s>]"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    return page.match(head.toString()).hasMatch();
}

} // namespace

namespace {

// What one pass over the whole file tells before any reader sees it.
struct Survey {
    QByteArray head;  // the first piece
    bool validUtf8 = true;
    bool blank = true;   // nothing but white space
    bool binary = false;  // a control character that no text file holds
};

Survey SurveyOf(PlaylistSource& source) {
    Survey survey;
    QStringDecoder decoder;
    QByteArray piece;
    bool start = true;
    while (source.Next(piece)) {
        if (survey.head.isNull()) {
            survey.head = piece;
            const std::optional<QStringDecoder::Encoding> unmarked = Utf16WithoutMark(piece);
            decoder = QStringDecoder(piece.startsWith("\xFF\xFE")   ? QStringDecoder::Utf16LE
                                     : piece.startsWith("\xFE\xFF") ? QStringDecoder::Utf16BE
                                     : unmarked                      ? *unmarked
                                                                     : QStringDecoder::Utf8);
        }
        const QString text = decoder(piece);
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 && u != u'\n' && u != u'\r' && u != u'\t' && u != u'\f')
                survey.binary = true;
            else if (survey.blank && !c.isSpace() && !(start && u == 0xFEFF))
                survey.blank = false;
            start = false;
        }
    }
    survey.validUtf8 = !decoder.hasError();
    return survey;
}

PlaylistImport Cancelled() {
    PlaylistImport result;
    result.cancelled = true;
    return result;
}

// The read went wrong under the reader: the user stopped it, the file grew past the limit, or
// the system could not read it.
std::optional<PlaylistImport> Interrupted(const PlaylistSource& source) {
    if (source.Cancelled())
        return Cancelled();
    if (source.TooLarge())
        return Refused(TooLarge());
    if (!source.Error().isEmpty())
        return Refused(
            QCoreApplication::translate("Playlist", "The playlist could not be read: %1")
                .arg(source.Error()));
    return std::nullopt;
}

PlaylistImport ReadFrom(QIODevice& device, int64_t size, const QString& folder,
                        const QString& fileName, const ReadProgress& progress) {
    PlaylistSource source(device, size, progress);
    // The survey and one pass of the reader; M3U's reader goes through the file twice.
    source.PlanPasses(2);
    const Survey survey = SurveyOf(source);
    if (std::optional<PlaylistImport> stopped = Interrupted(source))
        return *stopped;
    if (survey.blank)
        return Refused(QCoreApplication::translate("Playlist", "The playlist is empty."));
    if (survey.binary)
        return Refused(QCoreApplication::translate(
            "Playlist", "The file is not a playlist: it holds binary data."));
    const QByteArray declared = DeclaredEncoding(survey.head);
    const QByteArray encoding = EncodingOf(survey.head, survey.validUtf8, declared, QLocale());
    QString start = QStringDecoder(encoding.constData())(survey.head.left(16 * 1024));
    if (start.startsWith(QChar(0xFEFF)))
        start.remove(0, 1);
    const QString head = start.left(2048).trimmed();
    if (IsWebPage(head))
        return Refused(
            QCoreApplication::translate("Playlist", "The file is a web page, not a playlist."));
    Collector collector(folder);
    PlaylistImport result;
    if (head.startsWith(QLatin1Char('<'))) {
        // The XML reader decodes what declares its encoding or is UTF-8 itself; anything
        // else it is handed decoded here.
        // UTF-16 without a mark is not UTF-8, whatever the survey's decoder found of it.
        const bool readerDecodes = survey.head.startsWith("\xFF\xFE") ||
                                   survey.head.startsWith("\xFE\xFF") ||
                                   (survey.validUtf8 && !Utf16WithoutMark(survey.head)) ||
                                   (!declared.isEmpty() && declared.toLower() != "utf-8" &&
                                    declared.toLower() != "utf8");
        source.Rewind();
        SourceDevice xml(source, readerDecodes ? QByteArray() : encoding);
        result = ReadXml(xml, collector);
    } else if (head.startsWith(QLatin1Char('['))) {
        SourceLines lines(source, encoding);
        result = ReadPls(lines, collector);
    } else {
        source.PlanPasses(3);
        SourceLines lines(source, encoding);
        result = ReadM3u(lines, fileName, collector);
    }
    if (std::optional<PlaylistImport> stopped = Interrupted(source))
        return *stopped;
    return result;
}

} // namespace

PlaylistImport ReadPlaylistData(const QByteArray& bytes, const QString& folder,
                                const QString& fileName) {
    if (bytes.size() > kPlaylistByteLimit)
        return Refused(TooLarge());
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadFrom(buffer, bytes.size(), folder, fileName, {});
}

} // namespace refhost
