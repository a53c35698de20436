// SPDX-License-Identifier: MIT
// The playlist writers the export runs, for every format, and the export's file name. The
// input holds titles and locations separated by zero bytes, as UTF-8 (first byte even) or
// UTF-16 (odd). Whatever they hold, no title or location may break a line of M3U8 or PLS or
// the XML of XSPF; the file on disk must be the bytes the writer made; reading the file back
// through the host's own reader must come back with no more entries than were written, each
// within the reader's limits; and the proposed file name must be one a directory can hold.
#include "fuzz/FuzzCheck.h"
#include "refhost/playlist/PlaylistFile.h"
#include "refhost/playlist/PlaylistImport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using refhost::PlaylistFormat;

// Where a reader may see a line end, or a character no line should carry.
bool BreaksLine(QChar c) {
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator || c.isNonCharacter();
}

std::vector<QString> Fields(const uint8_t* data, size_t size) {
    std::vector<QString> fields;
    const bool wide = size > 0 && (data[0] & 1);
    ++data;
    --size;
    if (wide) {
        std::vector<char16_t> units(size / 2 + 1);
        std::memcpy(units.data(), data, (size / 2) * 2);
        units.pop_back();
        std::size_t start = 0;
        for (std::size_t i = 0; i <= units.size(); ++i)
            if (i == units.size() || units[i] == 0) {
                fields.push_back(QString(reinterpret_cast<const QChar*>(units.data()) + start,
                                         static_cast<qsizetype>(i - start)));
                start = i + 1;
            }
    } else {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= size; ++i)
            if (i == size || data[i] == 0) {
                fields.push_back(QString::fromUtf8(reinterpret_cast<const char*>(data) + start,
                                                   static_cast<qsizetype>(i - start)));
                start = i + 1;
            }
    }
    return fields;
}

// The lines of a written M3U8 or PLS text, checked to be whole lines; how many entries they
// hold comes back.
qsizetype CheckLines(PlaylistFormat format, const QByteArray& bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    CHECK(lines.size() >= 2 && lines.takeLast().isEmpty());
    for (const QString& line : lines)
        for (QChar c : line)
            CHECK(!BreaksLine(c));
    if (format == PlaylistFormat::M3u8) {
        CHECK(lines.takeFirst() == QStringLiteral("#EXTM3U"));
        // The mark of a file whose "#t=" fragments are saved places.
        if (!lines.isEmpty() && lines.first() == QStringLiteral("#PLACES:t"))
            lines.removeFirst();
        qsizetype locations = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(QLatin1Char('#'))) {
                // A title line, always followed by its location.
                CHECK(lines[i].startsWith(QStringLiteral("#EXTINF:-1,")));
                CHECK(i + 1 < lines.size() && !lines[i + 1].startsWith(QLatin1Char('#')));
                continue;
            }
            CHECK(!lines[i].trimmed().isEmpty());
            ++locations;
        }
        return locations;
    }
    static const QRegularExpression entry(QStringLiteral("^(File|Title|Length)([0-9]+)=.*$"));
    CHECK(lines.takeFirst() == QStringLiteral("[playlist]"));
    if (!lines.isEmpty() && lines.first() == QStringLiteral("Places=t"))
        lines.removeFirst();
    CHECK(lines.size() >= 2 && lines.takeLast() == QStringLiteral("Version=2"));
    const QString count = lines.takeLast();
    CHECK(count.startsWith(QStringLiteral("NumberOfEntries=")));
    CHECK(lines.size() % 3 == 0);
    for (const QString& line : lines)
        CHECK(entry.match(line).hasMatch());
    CHECK(count.mid(16).toLongLong() == lines.size() / 3);
    return lines.size() / 3;
}

qsizetype CheckXml(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    qsizetype tracks = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("track"))
            ++tracks;
    CHECK(!xml.hasError());
    return tracks;
}

void CheckFileName(const QString& base, PlaylistFormat format, const QDir& dir) {
    const QString name = refhost::PlaylistFileName(base, format);
    const QString extension = QLatin1Char('.') + refhost::PlaylistExtension(format);
    CHECK(name.endsWith(extension));
    const QString stem = name.chopped(extension.size());
    CHECK(!stem.isEmpty() && !stem.startsWith(QLatin1Char('.')) && stem.size() <= 120);
    for (QChar c : stem)
        CHECK(!QStringLiteral("/\\:*?\"<>|").contains(c) && c.category() != QChar::Other_Control);
    // A well-formed name stays well formed, and fits a directory entry.
    const QByteArray encoded = QFile::encodeName(name);
    if (base.isValidUtf16()) {
        CHECK(stem.isValidUtf16());
        CHECK(encoded.size() <= 255);
    }
    if (encoded.size() <= 255 && stem.isValidUtf16()) {
        const QString path = dir.filePath(name);
        QString error;
        CHECK(refhost::WritePlaylist(path, format, {}, QString(), &error));
        CHECK(QFile::remove(path));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir scratch;
    CHECK(scratch.isValid());
    if (size == 0)
        return 0;
    const std::vector<QString> fields = Fields(data, size);
    std::vector<refhost::PlaylistEntry> entries;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2)
        entries.push_back({fields[i], fields[i + 1]});

    const QDir dir(scratch.path());
    const QString library = dir.filePath(QStringLiteral("library"));
    for (PlaylistFormat format : refhost::PlaylistFormats()) {
        const QString path =
            dir.filePath(QStringLiteral("out.") + refhost::PlaylistExtension(format));
        const QByteArray bytes =
            refhost::PlaylistBytes(format, entries, {library, dir.absolutePath()});
        const qsizetype written =
            format == PlaylistFormat::Xspf ? CheckXml(bytes) : CheckLines(format, bytes);
        CHECK(written <= static_cast<qsizetype>(entries.size()));

        QString error;
        CHECK(refhost::WritePlaylist(path, format, entries, library, &error));
        QFile file(path);
        CHECK(file.open(QIODevice::ReadOnly));
        CHECK(file.readAll() == bytes);
        file.close();

        const refhost::PlaylistImport read = refhost::ReadPlaylist(path);
        CHECK(read.Ok() != read.entries.empty());
        CHECK(static_cast<qsizetype>(read.entries.size()) <= written);
        for (const refhost::ImportedEntry& entry : read.entries)
            CHECK(!entry.location.isEmpty() &&
                  entry.title.size() <= refhost::kPlaylistTitleLimit);

        if (!fields.empty())
            CheckFileName(fields[0], format, dir);
    }
    return 0;
}
