// Answers the host's dialogs in place of a person, so that tests and the scripted demo never
// wait for one. Each answer names the dialog it is meant for (the dialog's object name),
// the fields to fill in it (by the fields' object names) and whether to accept it. A dialog
// asked while no answer waits for it is cancelled.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace refhost {

struct DialogAnswer {
    QString dialog;
    bool accept = true;
    QMap<QString, QString> fields;
};

class DialogAnswerer {
public:
    void Queue(DialogAnswer answer) { answers.push_back(std::move(answer)); }
    // The next answer when it is meant for this dialog; otherwise none, and the dialog is
    // to be cancelled. Every question is recorded, answered or not.
    std::optional<DialogAnswer> Take(const QString& dialog);
    // The dialogs asked so far, in order; an unanswered one ends in " (cancelled)".
    const QStringList& Asked() const { return asked; }
    bool Pending() const { return !answers.empty(); }
    // Whether the next answer is meant for the dialog (a dialog may take several).
    bool Awaits(const QString& dialog) const {
        return !answers.empty() && answers.front().dialog == dialog;
    }

private:
    std::deque<DialogAnswer> answers;
    QStringList asked;
};

} // namespace refhost
