// SPDX-License-Identifier: MIT
// Answers the host's dialogs in place of a person, so that tests and the scripted demo never
// wait for one. Each answer names the dialog it is meant for (the dialog's object name),
// the fields to fill in it (by the fields' object names) and whether to accept it. A dialog
// asked while no answer waits for it is cancelled; so is a message nobody expected, which
// makes a script fail.
#pragma once

#include <QList>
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
    // to be cancelled. Every question is recorded, answered or not, with what its fields
    // held when it was asked (a message's text is its field "message").
    std::optional<DialogAnswer> Take(const QString& dialog, const QMap<QString, QString>& shown = {});
    // Records a dialog that needs no answer and takes one only when one waits for it.
    void Note(const QString& dialog, const QMap<QString, QString>& shown);
    // The dialogs asked so far, in order; an unanswered one ends in " (cancelled)".
    const QStringList& Asked() const { return asked; }
    // What each of them showed, in the same order.
    const QList<QMap<QString, QString>>& Shown() const { return shown; }
    bool Pending() const { return !answers.empty(); }
    // Whether the next answer is meant for the dialog (a dialog may take several).
    bool Awaits(const QString& dialog) const {
        return !answers.empty() && answers.front().dialog == dialog;
    }

private:
    std::deque<DialogAnswer> answers;
    QStringList asked;
    QList<QMap<QString, QString>> shown;
};

} // namespace refhost
