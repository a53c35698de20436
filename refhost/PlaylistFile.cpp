#include "refhost/PlaylistFile.h"

#include <QSaveFile>

namespace refhost {

namespace {

QString OneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return line.trimmed();
}

} // namespace

QString PlaylistText(const std::vector<PlaylistEntry>& entries) {
    QString text = QStringLiteral("#EXTM3U\n");
    for (const PlaylistEntry& entry : entries) {
        QString location = OneLine(entry.location);
        if (location.isEmpty())
            continue;
        if (location.startsWith(QLatin1Char('#')))
            location.prepend(QStringLiteral("./"));
        text += QStringLiteral("#EXTINF:-1,") + OneLine(entry.title) + QLatin1Char('\n');
        text += location + QLatin1Char('\n');
    }
    return text;
}

bool WritePlaylist(const QString& path, const std::vector<PlaylistEntry>& entries,
                   QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(PlaylistText(entries).toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString PlaylistFileName(const QString& baseName) {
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
    return name.left(120) + QStringLiteral(".m3u");
}

} // namespace refhost
