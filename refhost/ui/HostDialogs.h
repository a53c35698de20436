// SPDX-License-Identifier: MIT
// The store's questions as real dialogs. With an answerer the dialogs are built all the
// same, filled from the answer and accepted or cancelled without being shown.
#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

#include "refhost/store/StoreDialogs.h"

class QDialog;

namespace refhost {

class DialogAnswerer;

// How long a long task runs before its progress is shown: a quick one shows nothing.
constexpr int kTaskDelayMilliseconds = 500;

class HostDialogs final : public StoreDialogs {
    Q_DECLARE_TR_FUNCTIONS(HostDialogs)

public:
    // Null: a person answers.
    explicit HostDialogs(DialogAnswerer* answers = nullptr) : answerer(answers) {}

    bool AskNewFolder(QWidget* parent, QString& name) override;
    bool AskRenameFolder(QWidget* parent, const QString& current, QString& name) override;
    bool AskPreset(QWidget* parent, bool adding, PresetFields& fields,
                   const QStringList& folders) override;
    bool ConfirmDelete(QWidget* parent, const QString& question) override;
    bool AskExportFile(QWidget* parent, const QString& baseName, QString& path,
                       PlaylistFormat& format) override;
    bool AskImportFile(QWidget* parent, QString& path) override;
    bool AskImportFolder(QWidget* parent, QString& folder, const QStringList& folders) override;
    PlaceChoice AskSavedPlace(QWidget* parent, const QString& folder, const QString& name) override;
    DuplicateChoice AskDuplicates(QWidget* parent, const QString& folder,
                                  const QStringList& names, int total) override;
    bool AskScanDirectory(QWidget* parent, const QString& folder, QString& directory,
                          bool& subfolders) override;
    void Organize(QWidget* parent, PresetStore& store) override;
    void ShowError(QWidget* parent, const QString& message) override;
    void ShowNotice(QWidget* parent, const QString& message) override;
    // A person sees a progress dialog once the task has run for the delay, and may cancel
    // it; the window answers meanwhile. A script answers "progress" right after the dialog
    // that starts the task: "cancel progress" stops the task at its first step, with
    // "stage=NAME|step=N" at the N-th step of that stage; "answer progress" lets it run.
    // Without such an answer a scripted task runs to its end and shows nothing.
    std::unique_ptr<TaskProgress> StartTask(QWidget* parent, const QString& title) override;
    void SetTaskDelay(int milliseconds) { taskDelay = milliseconds; }

    // Asks for a place to play (the host's own "Open Location").
    bool AskOpenLocation(QWidget* parent, QString& title, QString& location);

    // An answer's fields, by name.
    using Answer = QMap<QString, QString>;
    // What a person did in the dialog (its exec() result given), as the fields a script
    // would answer with; none when they cancelled.
    using PersonsAnswer = std::function<std::optional<Answer>(int result)>;
    // The one place a question meets a person or a script. A person is shown the dialog;
    // a script sees `shown`, and its answer's fields are filled into the dialog's own by
    // object name. The answer, or none when it was cancelled.
    std::optional<Answer> Ask(QDialog& dialog, const Answer& shown,
                              const PersonsAnswer& fromPerson);
    // Runs the dialog, or answers it: fields filled by object name, then accepted or not.
    bool Run(QDialog& dialog);

    // The directory the next file dialog opens in.
    QString NextDirectory() const { return StartDirectory(); }

private:
    // A dialog that asks for one name, under an optional question.
    bool AskName(QWidget* parent, const QString& objectName, const QString& title,
                 const QString& question, const QString& label, QString& name);

    DialogAnswerer* answerer;
    int taskDelay = kTaskDelayMilliseconds;
    // Where the file dialogs open: the user's music folder at first, then where the user
    // last chose a file or a directory, for the run.
    QString StartDirectory() const;
    void Remember(const QString& chosen, bool isDirectory);
    QString lastDirectory;
};

} // namespace refhost
