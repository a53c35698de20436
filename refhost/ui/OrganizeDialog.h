// SPDX-License-Identifier: MIT
// The organize dialog: the library as a tree of folders and their presets, changed through
// the store. Folders and presets are renamed, deleted and moved (by drag and drop, by the
// move buttons and by Alt+Up / Alt+Down); Undo takes back the last change to the library,
// the dialog's or the bar's, each a command on the host's one history; a search field finds
// presets by name or location across all folders. Every
// change is the store's, so the bar hears of each one. A script or a test answers the dialog
// through a DialogAnswerer, one answer per action.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "refhost/store/PresetStore.h"
#include "refhost/store/StoreCommands.h"
#include "refhost/ui/OrganizeIndex.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

struct PresetRecord;

namespace refhost {

class DialogAnswerer;
class FoundModel;
class OrganizeModel;

// The tree takes drags of its own rows only, and hands each drop to the dialog, which asks
// the store for the move; the model then follows the store.
class OrganizeTree final : public QTreeView {
public:
    enum class Drop { Above, On, Below };
    using DropHandler = std::function<void(const QModelIndex& dragged, const QModelIndex& target, Drop where)>;
    explicit OrganizeTree(DropHandler handler);
    // A drop of the current row at that point of the viewport: above, on or below the row
    // there, as the point falls in its upper quarter, middle or lower quarter.
    void DropAt(const QPoint& at);

protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DropHandler onDrop;
};

class OrganizeDialog : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(OrganizeDialog)

public:
    using ErrorShower = std::function<void(QWidget*, const QString&)>;
    OrganizeDialog(QWidget* parent, PresetStore& presetStore, ErrorShower errors);
    ~OrganizeDialog() override;

    // Picks the folder, or the preset of the folder when a preset name is given.
    bool Pick(const QString& folder, const QString& preset);
    // Picks the found preset of that name (the first found when the name is empty).
    bool PickFound(const QString& preset);
    // Runs the search of the field now, without waiting for the typing to pause.
    void SearchNow();
    // Whether typing waits for its search.
    bool SearchPending() const;
    // How many presets the last search found.
    int FoundCount() const { return foundTotal; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Picked = OrganizePick;

    void Repick(const Picked& picked);
    // Picks the row, made current, selected and shown, its folder opened.
    void PickIndex(const QModelIndex& index);
    PresetRecord* RecordOf(const QModelIndex& index) const;
    void UpdateButtons();
    void RenamePicked();
    void DeletePicked();
    void MovePicked(int by);
    void MoveToTarget();
    void Dropped(const QModelIndex& dragged, const QModelIndex& target, OrganizeTree::Drop where);
    void UndoLast();
    void RedoLast();
    void PlayPicked();
    void ExportPicked();
    // The presets picked in the tree, in its order.
    std::vector<PresetRecord*> SelectedPresets() const;
    void EditPicked();
    void ImportPlaylist();
    // Makes the change through the undo stack; one the store refused is told.
    void Change(OrganizeCommand* command);
    void Refused();
    // After a change or its undo: the pick of the last one, the buttons and the targets.
    void Settle();
    void FillTargets();
    // The search of the field started again; it goes on in steps from the event loop.
    void ShowFound();
    void StepSearch(int64_t budgetMicroseconds);

    PresetStore& store;
    ErrorShower showError;
    OrganizeModel* model;
    OrganizeTree* tree;
    QLineEdit* search;
    FoundModel* foundModel;
    QTreeView* found;
    QLabel* foundCount;
    QLineEdit* newName;
    QComboBox* moveTarget;
    QPushButton* renameButton;
    QPushButton* deleteButton;
    QPushButton* moveUpButton;
    QPushButton* moveDownButton;
    QPushButton* moveToButton;
    QPushButton* undoButton;
    QPushButton* redoButton;
    QPushButton* playButton;
    QPushButton* editButton;
    QPushButton* importButton;
    QPushButton* exportButton;
    QTimer* searchTimer;
    QTimer* searchStep;
    QTimer* settleTimer;
    OrganizeIndex index;
    OrganizeIndex::Search searching;
    bool targetsStale = true;
    int foundTotal = 0;
    // The host's history: the dialog's changes join the bar's and outlive the dialog.
    StoreHistory& history;
    OrganizeContext& context;
};

// Shows the dialog until it is closed; with an answerer, answers it without showing it.
void RunOrganizeDialog(QWidget* parent, PresetStore& store, DialogAnswerer* answerer,
                       OrganizeDialog::ErrorShower showError);

} // namespace refhost
