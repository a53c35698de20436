// SPDX-License-Identifier: MIT
#include "refhost/ui/DialogAnswerer.h"

namespace refhost {

// Hands out scripted answers strictly from the front of the queue, so one meant for another dialog
// stays there and holds back those behind it.
std::optional<DialogAnswer> DialogAnswerer::Take(const QString& dialog,
                                                 const QMap<QString, QString>& fields) {
    shown << fields;
    if (answers.empty() || answers.front().dialog != dialog) {
        asked << dialog + QStringLiteral(" (cancelled)");
        return std::nullopt;
    }
    DialogAnswer answer = std::move(answers.front());
    answers.pop_front();
    asked << dialog;
    return answer;
}

void DialogAnswerer::Note(const QString& dialog, const QMap<QString, QString>& fields) {
    // Take records the dialog itself, so returning here keeps it from being listed twice.
    if (Awaits(dialog)) {
        Take(dialog, fields);
        return;
    }
    shown << fields;
    asked << dialog;
}

} // namespace refhost
