/*
 * Matches only the front answer and searches no further, so a question out of turn is cancelled
 * and leaves the queue unchanged.
 */
#include "refhost/DialogAnswerer.h"

namespace refhost {

std::optional<DialogAnswer> DialogAnswerer::Take(const QString& dialog) {
    if (answers.empty() || answers.front().dialog != dialog) {
        asked << dialog + QStringLiteral(" (cancelled)");
        return std::nullopt;
    }
    DialogAnswer answer = std::move(answers.front());
    answers.pop_front();
    asked << dialog;
    return answer;
}

} // namespace refhost
