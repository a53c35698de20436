// The organize dialog: the library as a tree of folders and their presets, changed through
// the store. A script or a test answers it through a DialogAnswerer, one answer per action.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

struct PresetRecord;

namespace refhost {

class DialogAnswerer;
class PresetStore;

// A change the store refuses is told to the user, and the typed name stays.
class OrganizeDialog : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(OrganizeDialog)

public:
    using ErrorShower = std::function<void(QWidget*, const QString&)>;
    OrganizeDialog(QWidget* parent, PresetStore& presetStore, ErrorShower errors);

    // Picks the folder, or the preset of the folder when a preset name is given.
    bool Pick(const QString& folder, const QString& preset);

private:
    void Fill();
    PresetRecord* RecordOf(QTreeWidgetItem* item) const;
    void RenamePicked();
    void DeletePicked();

    PresetStore& store;
    ErrorShower showError;
    QTreeWidget* tree;
    QLineEdit* newName;
    QPushButton* renameButton;
    QPushButton* deleteButton;
};

// Shows the dialog until it is closed; with an answerer, answers it without showing it.
void RunOrganizeDialog(QWidget* parent, PresetStore& store, DialogAnswerer* answerer,
                       OrganizeDialog::ErrorShower showError);

} // namespace refhost
