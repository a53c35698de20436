// The store's questions as real dialogs. With an answerer the dialogs are built all the
// same, filled from the answer and accepted or cancelled without being shown.
#pragma once

#include <QCoreApplication>

#include "refhost/StoreDialogs.h"

class QDialog;

namespace refhost {

class DialogAnswerer;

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
    bool AskExportFile(QWidget* parent, const QString& suggested, QString& path) override;
    bool AskScanDirectory(QWidget* parent, const QString& folder, QString& directory) override;
    void Organize(QWidget* parent, PresetStore& store) override;
    void ShowError(QWidget* parent, const QString& message) override;
    // Tells the user something that went well enough to need no answer.
    void ShowNotice(QWidget* parent, const QString& message);

    // Asks for a place to play (the host's own "Open Location").
    bool AskOpenLocation(QWidget* parent, QString& title, QString& location);

    // Runs the dialog, or answers it: fields filled by object name, then accepted or not.
    bool Run(QDialog& dialog);

private:
    DialogAnswerer* answerer;
};

} // namespace refhost
