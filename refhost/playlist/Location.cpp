// SPDX-License-Identifier: MIT
#include "refhost/playlist/Location.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

#include "refhost/PlaylistPlace.h"

namespace refhost {

namespace {

const QRegularExpression& SchemePattern() {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]+):"));
    return scheme;
}

// What the player opens by itself: its network protocols and plain files. A scheme outside
// this list would not play as an address, so it is taken for a part of a file's name.
bool KnownScheme(const QString& lower) {
    static const QStringList schemes = {
        QStringLiteral("http"),   QStringLiteral("https"),  QStringLiteral("ftp"),
        QStringLiteral("ftps"),   QStringLiteral("sftp"),   QStringLiteral("smb"),
        QStringLiteral("nfs"),    QStringLiteral("mms"),    QStringLiteral("mmsh"),
        QStringLiteral("mmst"),   QStringLiteral("rtsp"),   QStringLiteral("rtsps"),
        QStringLiteral("rtp"),    QStringLiteral("udp"),    QStringLiteral("srt"),
        QStringLiteral("rtmp"),   QStringLiteral("rtmps"),  QStringLiteral("rtmpe"),
        QStringLiteral("rtmpt"),  QStringLiteral("rtmpte"), QStringLiteral("rtmpts"),
        QStringLiteral("icy"),    QStringLiteral("icyx"),   QStringLiteral("file"),
    };
    return schemes.contains(lower);
}

QString SchemeOf(const QString& text) {
    const QRegularExpressionMatch match = SchemePattern().match(text);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// Percent-escapes decoded; bytes that are no UTF-8 are taken as Latin-1, as older writers
// escaped their code page.
QString Unescape(const QString& text) {
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : decoded;
}

bool IsDrivePath(const QString& path) {
    return path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 128 &&
           path[1] == QLatin1Char(':') && (path[2] == QLatin1Char('\\') || path[2] == QLatin1Char('/'));
}

bool IsWindowsPath(const QString& path) {
    return IsDrivePath(path) || path.startsWith(QLatin1String("\\\\")) ||
           path.contains(QLatin1Char('\\'));
}

QString Beside(const QString& folder, const QString& path) {
    // Never QDir::absoluteFilePath: it takes ":x" for a resource, which is absolute to it.
    return QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path
                                                             : folder + QLatin1Char('/') + path);
}

// A path another system wrote: the file it names where it lies beside the playlist, in the
// playlist's folder or in the folders the path's own tail names; else kept as it is written.
ReadLocation FromWindows(const QString& path, const QString& folder) {
    ReadLocation read;
    const QString literal = Beside(folder, path);
    if (!IsDrivePath(path) && !path.startsWith(QLatin1String("\\\\")) &&
        QFileInfo::exists(literal)) {
        read.location = literal;
        return read;
    }
    QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))
                            .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (IsDrivePath(path))
        parts.removeFirst();
    else if (path.startsWith(QLatin1String("\\\\")) && !parts.isEmpty())
        parts.removeFirst();  // the server's name
    parts.removeAll(QStringLiteral("."));
    for (qsizetype first = 0; first < parts.size(); ++first) {
        if (parts[first] == QLatin1String(".."))
            continue;
        const QString candidate =
            QDir::cleanPath(folder + QLatin1Char('/') + parts.mid(first).join(QLatin1Char('/')));
        if (QFileInfo(candidate).isFile()) {
            read.location = candidate;
            return read;
        }
    }
    read.problem = ReadLocation::Problem::NotFound;
    read.location = IsDrivePath(path) || path.startsWith(QLatin1String("\\\\"))
                        ? path
                        : QDir::cleanPath(folder + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    return read;
}

ReadLocation Refusal(ReadLocation::Problem problem) {
    ReadLocation read;
    read.problem = problem;
    return read;
}

// A local path decoded from a URI or a file URL, with the URI's fragment.
ReadLocation FromUriPath(const QString& escapedPath, const QString& fragment,
                         const QString& folder) {
    const QString path = Unescape(escapedPath);
    if (path.isEmpty())
        return Refusal(ReadLocation::Problem::Empty);
    if (HoldsControlCharacter(path) || HoldsControlCharacter(Unescape(fragment)))
        return Refusal(ReadLocation::Problem::ControlCharacter);
    // "/C:/Users/..." is how a drive letter comes out of "file:///C:/Users/...".
    const QString drive = path.startsWith(QLatin1Char('/')) && IsDrivePath(path.mid(1))
                              ? path.mid(1)
                              : path;
    ReadLocation read = IsWindowsPath(drive) ? FromWindows(drive, folder)
                                             : ReadLocation{Beside(folder, path), {}, {}};
    // A URI's fragment is never part of the file's name ('#' in a name is "%23"); a place
    // is the only one that means anything here.
    if (!fragment.isEmpty())
        read.positionMs = SplitPlace(QStringLiteral("x#") + fragment).positionMs;
    return read;
}

ReadLocation FromFileUrl(const QString& text, const QString& folder) {
    QString rest = text.mid(5);  // after "file:"
    QString fragment;
    if (const qsizetype hash = rest.indexOf(QLatin1Char('#')); hash >= 0) {
        fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    if (const qsizetype query = rest.indexOf(QLatin1Char('?')); query >= 0)
        rest.truncate(query);
    if (rest.startsWith(QLatin1String("//"))) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'), 2);
        const QString host = Unescape(rest.mid(2, slash < 0 ? -1 : slash - 2));
        const QString path = slash < 0 ? QString() : rest.mid(slash);
        if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            return FromUriPath(path, fragment, folder);
        if (host.size() == 2 && host[1] == QLatin1Char(':'))  // "file://C:/Music/a.mp3"
            return FromUriPath(host + path, fragment, folder);
        // Another computer's share: found beside the playlist, or kept as its UNC path.
        return FromUriPath(QStringLiteral("\\\\") + host + QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')),
                           fragment, folder);
    }
    return FromUriPath(rest, fragment, folder);  // "file:/a", and "file:song.mp3" beside it
}

} // namespace

bool HasScheme(const QString& text) {
    return SchemePattern().match(text).hasMatch();
}

bool IsPlayerScheme(QStringView scheme) {
    return KnownScheme(scheme.toString().toLower());
}

bool IsAddress(const QString& text) {
    const QString scheme = SchemeOf(text);
    return !scheme.isEmpty() && scheme != QLatin1String("file") && KnownScheme(scheme);
}

QString LocalPath(const QString& text) {
    const QString scheme = SchemeOf(text);
    if (scheme.isEmpty() || !KnownScheme(scheme))
        return text;
    if (scheme != QLatin1String("file"))
        return {};
    const QUrl url(text);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

bool HoldsControlCharacter(QStringView text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

ReadLocation ReadPlaylistLocation(const QString& text, const QString& folder, bool uri,
                                  bool ownPlaces) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Refusal(ReadLocation::Problem::Empty);
    if (HoldsControlCharacter(trimmed))
        return Refusal(ReadLocation::Problem::ControlCharacter);
    const QString scheme = SchemeOf(trimmed);
    if (scheme == QLatin1String("file"))
        return FromFileUrl(trimmed, folder);
    if (!scheme.isEmpty() && KnownScheme(scheme)) {
        // Kept as written, spaces and all: the player is given what the playlist said. What
        // comes before a space must be an address of its own ("http://host:8000 x=1").
        const QUrl url(trimmed, QUrl::TolerantMode);
        if (!url.isValid() &&
            !QUrl(trimmed.section(QLatin1Char(' '), 0, 0), QUrl::TolerantMode).isValid())
            return Refusal(ReadLocation::Problem::Invalid);
        if (HoldsControlCharacter(Unescape(trimmed)))
            return Refusal(ReadLocation::Problem::ControlCharacter);
        ReadLocation read;
        // A URI is shown as the address a person would type, escapes of letters decoded.
        const QString shown = uri && url.isValid() ? url.toString() : trimmed;
        const PlaceParts place = SplitPlace(shown);
        read.location = place.positionMs ? place.location : shown;
        read.positionMs = place.positionMs;
        return read;
    }
    if (uri && !IsDrivePath(trimmed)) {
        QString path = trimmed;
        QString fragment;
        if (const qsizetype hash = path.indexOf(QLatin1Char('#')); hash >= 0) {
            fragment = path.mid(hash + 1);
            path.truncate(hash);
        }
        return FromUriPath(path, fragment, folder);
    }
    if (IsWindowsPath(trimmed))
        return FromWindows(trimmed, folder);
    ReadLocation read;
    QString path = trimmed;
    if (ownPlaces) {
        const PlaceParts place = SplitPlace(path);
        if (place.positionMs) {
            path = place.location;
            read.positionMs = place.positionMs;
        }
    }
    read.location = Beside(folder, path);
    return read;
}

} // namespace refhost
