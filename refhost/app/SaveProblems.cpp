// SPDX-License-Identifier: MIT
#include "refhost/app/SaveProblems.h"

#include <utility>

namespace refhost {

SaveProblems::SaveProblems(std::function<void(const QString& message)> shower,
                           int gatherMilliseconds)
    : show(std::move(shower)) {
    timer.setSingleShot(true);
    timer.setInterval(gatherMilliseconds);
    QObject::connect(&timer, &QTimer::timeout, [this] { Show(); });
}

void SaveProblems::Tell(const QString& message) {
    if (!gathered.contains(message))
        gathered << message;
    // A running timer is not restarted, so later messages cannot postpone the dialog: at 1000 ms,
    // messages at 0 and 900 appear together at about 1000.
    if (!timer.isActive())
        timer.start();
}

void SaveProblems::Show() {
    if (gathered.isEmpty())
        return;
    const QString text = gathered.join(QStringLiteral("\n\n"));
    // Emptied before the call, so a message told while it runs waits for the next dialog.
    gathered.clear();
    show(text);
}

} // namespace refhost
