// "Is this an address or a path?", decided once for the whole host. A location is an
// address when it starts with a scheme of two letters or more and a colon ("http:",
// "rtsp:"): "c:tune.ogg" is a file beside the playlist, as a one-letter drive was. A file
// URL is an address in form only; it names a local path.
#pragma once

#include <QString>

namespace refhost {

// Whether the text starts with a scheme, a file URL among them.
bool HasScheme(const QString& text);
// Whether the text names something that is not a local file.
bool IsAddress(const QString& text);
// The local path the text names: a file URL's path, the text itself when it has no scheme,
// and empty for an address.
QString LocalPath(const QString& text);

} // namespace refhost
