// The playlist writer and the export's file name. The input holds titles and locations
// separated by zero bytes, as UTF-8 (first byte even) or UTF-16 (odd). The text written is
// read back with a plain extended-M3U reader: it must hold one title line and one location
// line per entry with a location, no line a title or location could have broken or turned
// into a comment, and the file on disk must be that text. The proposed file name must be one
// a directory can hold.
#include "fuzz/FuzzCheck.h"
#include "refhost/playlist/PlaylistFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Where a reader may see a line end, or a character no line should carry.
bool BreaksLine(QChar c) {
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator || c.isNonCharacter();
}

// The text of a field as it stands in its line.
QString Flattened(const QString& field) {
    QString line;
    for (QChar c : field)
        line += BreaksLine(c) ? QChar(u' ') : c;
    return line.trimmed();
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

void CheckFileName(const QString& base, const QDir& dir) {
    const QString name = refhost::PlaylistFileName(base);
    CHECK(name.endsWith(QStringLiteral(".m3u")));
    const QString stem = name.chopped(4);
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
        CHECK(refhost::WritePlaylist(path, {}, &error));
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

    const QString text = refhost::PlaylistText(entries);
    QStringList lines = text.split(QLatin1Char('\n'));
    CHECK(lines.size() >= 2 && lines.takeFirst() == QStringLiteral("#EXTM3U"));
    CHECK(lines.takeLast().isEmpty());
    for (const QString& line : lines)
        for (QChar c : line)
            CHECK(!BreaksLine(c));

    std::size_t read = 0;
    for (const refhost::PlaylistEntry& entry : entries) {
        const QString location = Flattened(entry.location);
        if (location.isEmpty())
            continue;
        CHECK(static_cast<qsizetype>(read + 2) <= lines.size());
        const QString& titleLine = lines[static_cast<qsizetype>(read)];
        const QString& locationLine = lines[static_cast<qsizetype>(read + 1)];
        read += 2;
        CHECK(titleLine == QStringLiteral("#EXTINF:-1,") + Flattened(entry.title));
        CHECK(!locationLine.isEmpty() && !locationLine.startsWith(QLatin1Char('#')));
        if (location.startsWith(QLatin1Char('#')))
            CHECK(locationLine == QStringLiteral("./") + location);
        else
            CHECK(locationLine == location);
    }
    CHECK(static_cast<qsizetype>(read) == lines.size());

    const QDir dir(scratch.path());
    const QString path = dir.filePath(QStringLiteral("out.m3u"));
    QString error;
    CHECK(refhost::WritePlaylist(path, entries, &error));
    QFile file(path);
    CHECK(file.open(QIODevice::ReadOnly));
    CHECK(file.readAll() == text.toUtf8());

    if (!fields.empty())
        CheckFileName(fields[0], dir);
    return 0;
}
