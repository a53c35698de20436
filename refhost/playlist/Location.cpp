#include "refhost/playlist/Location.h"

#include <QRegularExpression>
#include <QUrl>

namespace refhost {

bool HasScheme(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(text).hasMatch();
}

bool IsAddress(const QString& text) {
    return HasScheme(text) && !QUrl(text).isLocalFile();
}

QString LocalPath(const QString& text) {
    if (!HasScheme(text))
        return text;
    const QUrl url(text);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace refhost
