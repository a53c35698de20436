#include "refhost/PlaylistFile.h"

#include <QSaveFile>
#include <QTextBoundaryFinder>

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

// The longest stem offered: short enough to read in a dialog, and with the extension within
// the 255 bytes a file name may take on disk (names are stored in UTF-8).
constexpr qsizetype kStemUnits = 120;
constexpr qsizetype kStemBytes = 255 - 4;

// The longest start of the text within both limits that ends between two characters as the
// reader sees them, so a cut never splits a surrogate pair or a letter from its marks.
QString CutAtCharacters(const QString& text) {
    if (text.size() <= kStemUnits && text.toUtf8().size() <= kStemBytes)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype cut = 0;
    qsizetype bytes = 0;
    for (qsizetype next = characters.toNextBoundary(); next != -1 && next <= kStemUnits;
         next = characters.toNextBoundary()) {
        bytes += QStringView(text).mid(cut, next - cut).toUtf8().size();
        if (bytes > kStemBytes)
            break;
        cut = next;
    }
    return text.left(cut);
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
    name = CutAtCharacters(name).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("playlist");
    return name + QStringLiteral(".m3u");
}

} // namespace refhost
