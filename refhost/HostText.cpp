#include "refhost/HostText.h"

#include "platform/toolkit/QtBridge.h"

namespace hosttext {

QString FromCodePage(const char* text) { return text && *text ? KqToUnicode(text) : QString(); }

QByteArray ToCodePage(const QString& text) { return text.isEmpty() ? QByteArray() : KqFromUnicode(text); }

} // namespace hosttext
