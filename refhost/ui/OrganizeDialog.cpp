// SPDX-License-Identifier: MIT
#include "refhost/ui/OrganizeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <QAbstractTableModel>
#include <QItemSelectionModel>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <utility>

#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/DialogFields.h"
#include "refhost/ui/OrganizeModel.h"
#include "refhost/store/StoreCommands.h"
#include "refhost/HostText.h"
#include "refhost/store/PresetStore.h"

namespace refhost {

namespace {

// The typing pauses this long before a search runs.
constexpr int kSearchDelayMilliseconds = 150;
// The found list shows this many; the label tells how many there are in all.
constexpr int kFoundShown = 500;
// A search step takes about this long before the event loop runs again: a key typed while
// the search goes on is taken at once.
constexpr int64_t kSearchStepMicroseconds = 12000;

} // namespace

// What the search found, as many as the list shows: each preset's name, folder and location,
// read from its record, which the store keeps for as long as the preset is there (the search
// starts again at every change of the library, so none that went is listed).
class FoundModel final : public QAbstractTableModel {
public:
    // The rows are plain pointers to records the store owns. The model must be cleared before such
    // a record is freed, since painting a cell reads through them.
    explicit FoundModel(PresetStore& presetStore, QObject* parent)
        : QAbstractTableModel(parent), store(presetStore) {}
    void Clear() {
        beginResetModel();
        rows.clear();
        endResetModel();
    }
    // Rows are added at the end, so those listed keep their places and the current row stays put.
    // With 40 listed, 10 more are announced as rows 40 to 49. An empty batch has to return early,
    // because its last row would come before its first.
    void Append(const std::vector<PresetRecord*>& records) {
        if (records.empty())
            return;
        beginInsertRows(QModelIndex(), static_cast<int>(rows.size()),
                        static_cast<int>(rows.size() + records.size() - 1));
        rows.insert(rows.end(), records.begin(), records.end());
        endInsertRows();
    }
    size_t Count() const { return rows.size(); }
    // A row out of range gives null, as does the -1 of an invalid index, so callers can pass a
    // current row unchecked.
    PresetRecord* RecordAt(int row) const {
        return row >= 0 && static_cast<size_t>(row) < rows.size() ? rows[static_cast<size_t>(row)] : nullptr;
    }
    // The list is flat: only the invalid root has rows and columns.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    // Texts are read from the record each time and not kept, so after a rename the view needs only
    // a dataChanged to show the new one. The tooltip repeats the cell's text in full for a narrow
    // column.
    QVariant data(const QModelIndex& index, int role) const override {
        const PresetRecord* record = RecordAt(index.row());
        if (!record || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return QVariant();
        switch (index.column()) {
        case 0: return hosttext::FromCodePage(record->name.c_str());
        case 1: return store.FolderOf(record);
        default: return hosttext::FromCodePage(record->location.c_str());
        }
    }
    // The titles use the dialog's translation context; this class declares no Q_OBJECT, so its own
    // tr() would look under a base class's name.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        return section == 0 ? OrganizeDialog::tr("Name")
               : section == 1 ? OrganizeDialog::tr("Folder")
                              : OrganizeDialog::tr("Location");
    }

private:
    PresetStore& store;
    std::vector<PresetRecord*> rows;
};

// The handler is called from DropAt with two valid, different indexes of column 0. It does the
// moving; the tree itself changes nothing in the model.
OrganizeTree::OrganizeTree(DropHandler handler) : onDrop(std::move(handler)) {
    // Shift and Ctrl pick several presets for a delete, a move or an export at once; a drag
    // moves the item it started on.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

void OrganizeTree::dragMoveEvent(QDragMoveEvent* event) {
    // Only the tree's own rows move; nothing from outside is taken.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(event);
}

// The drop is accepted but its action is set to ignore, so the view that began the drag does not
// remove the dragged row afterwards.
void OrganizeTree::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The store moves the row and the model follows it; the view must not move anything
    // itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The point is copied because the event is gone when the timer runs. The row under it is
    // looked up only then.
    const QPoint at = event->position().toPoint();
    // The model changes with the move, which must not happen inside the view's own drop.
    QTimer::singleShot(0, this, [this, at] { DropAt(at); });
}

// The dragged row is taken to be the current one, as pressing a row makes it current. A drop on
// empty space, or on the row itself, does nothing.
void OrganizeTree::DropAt(const QPoint& at) {
    const QModelIndex dragged = currentIndex().siblingAtColumn(0);
    const QModelIndex target = indexAt(at).siblingAtColumn(0);
    if (!dragged.isValid() || !target.isValid() || dragged == target)
        return;
    const QRect rect = visualRect(target);
    // The upper and lower quarters of a row mean above and below, the middle means on it. For a
    // row 20 high whose top is at 100, a quarter is 5: y below 105 is Above, y from 114 is Below,
    // and 105 to 113 is On. The minimum of 1 keeps both edges reachable in a very flat row.
    const int quarter = std::max(1, rect.height() / 4);
    Drop where = Drop::On;
    if (at.y() < rect.top() + quarter)
        where = Drop::Above;
    else if (at.y() >= rect.bottom() - quarter)
        where = Drop::Below;
    onDrop(dragged, target, where);
}

// Builds the widgets, then wires them. The model follows the store and feeds the tree and the
// search index; each command works on the tree's current or selected rows and goes through the
// history; the timers delay searching and refreshing until the event loop runs again. Members are
// initialised in the order of their declaration, so `history` must be declared before `context`,
// which is read from it.
OrganizeDialog::OrganizeDialog(QWidget* parent, PresetStore& presetStore, ErrorShower errors)
    : QDialog(parent), store(presetStore), showError(std::move(errors)), history(presetStore.History()), context(history.Context()) {
    setObjectName(QStringLiteral("organize"));
    setWindowTitle(tr("Organize Presets"));
    auto* layout = new QVBoxLayout(this);

    search = new QLineEdit;
    search->setObjectName(QStringLiteral("search"));
    KeepWholeInput(search);
    search->setPlaceholderText(tr("Find presets by name or location"));
    search->setClearButtonEnabled(true);
    layout->addWidget(search);

    model = new OrganizeModel(store, this);
    tree = new OrganizeTree([this](const QModelIndex& dragged, const QModelIndex& target,
                                   OrganizeTree::Drop where) { Dropped(dragged, target, where); });
    tree->setObjectName(QStringLiteral("tree"));
    // Every row one line high: the view need not measure a folder's rows to place them.
    tree->setUniformRowHeights(true);
    // setModel gives the view a new selection model, so the connections to tree->selectionModel()
    // below must be made after it. The same holds for the found list.
    tree->setModel(model);
    tree->header()->setStretchLastSection(true);
    tree->setMinimumSize(520, 300);
    // The filter lets the dialog see the keys of this list before the list does; see eventFilter.
    tree->installEventFilter(this);
    layout->addWidget(tree, 3);

    foundCount = new QLabel;
    foundCount->setObjectName(QStringLiteral("foundCount"));
    foundModel = new FoundModel(store, this);
    found = new QTreeView;
    found->setObjectName(QStringLiteral("found"));
    found->setRootIsDecorated(false);
    found->setUniformRowHeights(true);
    found->setModel(foundModel);
    found->installEventFilter(this);
    layout->addWidget(foundCount);
    layout->addWidget(found, 2);
    foundCount->hide();
    // Being hidden also means that no search is shown: the change listener below tests it before
    // it starts a search again.
    found->hide();

    auto* row = new QHBoxLayout;
    newName = new QLineEdit;
    newName->setObjectName(QStringLiteral("newName"));
    KeepWholeInput(newName);
    newName->setPlaceholderText(tr("New name"));
    renameButton = new QPushButton(tr("&Rename"));
    renameButton->setObjectName(QStringLiteral("rename"));
    deleteButton = new QPushButton(tr("&Delete"));
    deleteButton->setObjectName(QStringLiteral("delete"));
    row->addWidget(newName, 1);
    row->addWidget(renameButton);
    row->addWidget(deleteButton);
    layout->addLayout(row);

    auto* moves = new QHBoxLayout;
    moveUpButton = new QPushButton(tr("Move &up"));
    moveUpButton->setObjectName(QStringLiteral("moveUp"));
    moveUpButton->setToolTip(tr("Alt+Up"));
    moveDownButton = new QPushButton(tr("Move do&wn"));
    moveDownButton->setObjectName(QStringLiteral("moveDown"));
    moveDownButton->setToolTip(tr("Alt+Down"));
    moveToButton = new QPushButton(tr("&Move to:"));
    moveToButton->setObjectName(QStringLiteral("moveTo"));
    moveTarget = new QComboBox;
    moveTarget->setObjectName(QStringLiteral("moveTarget"));
    moveTarget->setMinimumContentsLength(12);
    undoButton = new QPushButton(tr("U&ndo"));
    undoButton->setObjectName(QStringLiteral("undo"));
    undoButton->setToolTip(tr("Take back the last change to the library (Ctrl+Z)"));
    redoButton = new QPushButton(tr("Re&do"));
    redoButton->setObjectName(QStringLiteral("redo"));
    redoButton->setToolTip(tr("Make the change taken back again (Ctrl+Shift+Z)"));
    moves->addWidget(moveUpButton);
    moves->addWidget(moveDownButton);
    moves->addWidget(moveToButton);
    moves->addWidget(moveTarget, 1);
    moves->addWidget(undoButton);
    moves->addWidget(redoButton);
    layout->addLayout(moves);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Buttons with the action role do not close the dialog; the Close button has the reject role.
    playButton = buttons->addButton(tr("&Play"), QDialogButtonBox::ActionRole);
    playButton->setObjectName(QStringLiteral("play"));
    editButton = buttons->addButton(tr("&Edit..."), QDialogButtonBox::ActionRole);
    editButton->setObjectName(QStringLiteral("edit"));
    exportButton = buttons->addButton(tr("E&xport..."), QDialogButtonBox::ActionRole);
    exportButton->setObjectName(QStringLiteral("export"));
    exportButton->setToolTip(tr("Write the picked presets, or the picked folder, to a playlist file"));
    importButton = buttons->addButton(tr("&Import..."), QDialogButtonBox::ActionRole);
    importButton->setObjectName(QStringLiteral("import"));
    importButton->setToolTip(tr("Add the entries of a playlist file to a folder"));
    // Closing counts as accepting, because the changes were made as they were asked for and there
    // is nothing left to cancel.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(buttons);

    // Enter in the search field must not press a button; in the name field it renames.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(newName, &QLineEdit::returnPressed, this, [this] { RenamePicked(); });

    searchTimer = new QTimer(this);
    searchTimer->setSingleShot(true);
    searchTimer->setInterval(kSearchDelayMilliseconds);
    connect(searchTimer, &QTimer::timeout, this, [this] { ShowFound(); });
    // Starting a running timer begins its wait anew: keys typed at 0, 100 and 200 ms lead to one
    // search, at about 350 ms.
    connect(search, &QLineEdit::textChanged, this, [this] { searchTimer->start(); });
    searchStep = new QTimer(this);
    searchStep->setSingleShot(true);
    // An interval of zero fires once the waiting events have been handled. StepSearch starts this
    // timer again while the search has more to do.
    searchStep->setInterval(0);
    connect(searchStep, &QTimer::timeout, this, [this] { StepSearch(kSearchStepMicroseconds); });

    // A change of the library, the dialog's or another window's, shows in the model at once;
    // the buttons and the move targets follow it once the change is over.
    settleTimer = new QTimer(this);
    settleTimer->setSingleShot(true);
    // One change can send many row signals. Each restarts this timer, so the refresh runs once,
    // after the code that made the change has returned.
    settleTimer->setInterval(0);
    connect(settleTimer, &QTimer::timeout, this, [this] {
        FillTargets();
        UpdateButtons();
    });
    // Folders are the top rows, whose parent is invalid. Only a change among them makes the list
    // of move targets stale; a change among presets just refreshes the buttons.
    const auto foldersChanged = [this](const QModelIndex& under) {
        if (!under.isValid())
            targetsStale = true;
        settleTimer->start();
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, foldersChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, foldersChanged);
    // Passes on an invalid index if either end of the move is the top level, so a moved folder
    // marks the targets as stale.
    connect(model, &QAbstractItemModel::rowsMoved, this,
            [foldersChanged](const QModelIndex& source, int, int, const QModelIndex& destination) {
                foldersChanged(source.isValid() ? destination : source);
            });
    connect(model, &QAbstractItemModel::dataChanged, this, [foldersChanged](const QModelIndex& first) {
        foldersChanged(first.parent());
    });
    model->SetChangeListener([this](const OrganizeModel::Changes& changes) {
        // The index is brought up to date before the search starts again below; otherwise that
        // search could still find a record that has gone.
        for (PresetRecord* record : changes.removed)
            index.Remove(record);
        for (PresetRecord* record : changes.added)
            index.Add(record);
        for (PresetRecord* record : changes.retexted)
            index.Retext(record);
        // The found list must not keep a preset that went (its record is freed once the
        // change is told), and shows what the texts hold now: the search starts again.
        if (!found->isHidden())
            ShowFound();
    });
    // Folders renamed or moved show in the found list's folder column.
    connect(model, &QAbstractItemModel::rowsMoved, this, [this] {
        // An empty list is left out because its last row would be -1.
        if (foundModel->Count() > 0)
            emit foundModel->dataChanged(foundModel->index(0, 1), foundModel->index(static_cast<int>(foundModel->Count()) - 1, 1));
    });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] {
        if (foundModel->Count() > 0)
            emit foundModel->dataChanged(foundModel->index(0, 0), foundModel->index(static_cast<int>(foundModel->Count()) - 1, 2));
    });

    // Picking another row replaces what stands in the name field, including a typed name that was
    // not yet used.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        newName->setText(current.isValid() ? model->data(current.siblingAtColumn(0)).toString() : QString());
        UpdateButtons();
    });
    // A row picked in the found list is picked in the tree as well. The commands read only the
    // tree, so this is what makes them act on a found preset.
    connect(found->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const QModelIndex inTree = model->IndexOfRecord(foundModel->RecordAt(current.row()));
        if (inTree.isValid())
            PickIndex(inTree);
    });
    // Plays the tree's current row, which is the found one because becoming current has already
    // picked it there.
    connect(found, &QTreeView::activated, this, [this] { PlayPicked(); });
    connect(renameButton, &QPushButton::clicked, this, [this] { RenamePicked(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { DeletePicked(); });
    connect(moveUpButton, &QPushButton::clicked, this, [this] { MovePicked(-1); });
    connect(moveDownButton, &QPushButton::clicked, this, [this] { MovePicked(1); });
    connect(moveToButton, &QPushButton::clicked, this, [this] { MoveToTarget(); });
    connect(undoButton, &QPushButton::clicked, this, [this] { UndoLast(); });
    connect(redoButton, &QPushButton::clicked, this, [this] { RedoLast(); });
    connect(playButton, &QPushButton::clicked, this, [this] { PlayPicked(); });
    connect(editButton, &QPushButton::clicked, this, [this] { EditPicked(); });
    connect(importButton, &QPushButton::clicked, this, [this] { ImportPlaylist(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportPicked(); });
    // Ctrl and Shift can change the selection without changing which buttons the current row alone
    // would allow, so this signal is followed too.
    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    // Wherever the focus is, except in a field, whose own Ctrl+Z takes back the typing.
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, [this] { UndoLast(); });
    auto* redoKey = new QShortcut(QKeySequence::Redo, this);
    connect(redoKey, &QShortcut::activated, this, [this] { RedoLast(); });
    // Takes in the presets that exist now; the change listener set above adds and removes later
    // ones.
    index.Build(model->AllRecords());
    FillTargets();
    // The folder the bar shows is open; the others open as the user goes into them.
    const QModelIndex shown = model->IndexOfFolder(store.CurrentFolderName());
    // The current folder may not be found in the model, and then nothing is picked.
    if (shown.isValid()) {
        tree->expand(shown);
        tree->setCurrentIndex(shown);
    }
    // Measured after the folder is opened, so that its presets' names count towards the width.
    tree->resizeColumnToContents(0);
    // Needed even if no folder was picked, as no signal has then set the buttons.
    UpdateButtons();
}

OrganizeDialog::~OrganizeDialog() {
    // The model stops following the store before the index it feeds goes.
    model->SetChangeListener(nullptr);
    // The tree lets go of the model before it is deleted.
    tree->setModel(nullptr);
    // The model is a child of the dialog, but children are deleted only after the dialog's own
    // members, the index among them, are gone. Deleting it here also takes it off the list of
    // children.
    delete model;
}

// Gives both lists the same keys. Returning true keeps the key from the list, so Alt+Up moves the
// item without also moving the current row. Other keys and events go on as usual.
bool OrganizeDialog::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == tree || watched == found) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys can carry the keypad modifier, and Alt with it would not equal plain Alt.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MovePicked(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        if (key->matches(QKeySequence::Undo)) {
            UndoLast();
            return true;
        }
        if (key->matches(QKeySequence::Redo)) {
            RedoLast();
            return true;
        }
        // A platform may bind Delete to combinations with modifiers as well; only the bare key
        // deletes here.
        if (key->matches(QKeySequence::Delete) && modifiers == Qt::NoModifier) {
            DeletePicked();
            return true;
        }
        // Renaming is typing in the name field: F2 takes the user there, the name selected.
        if (key->key() == Qt::Key_F2 && modifiers == Qt::NoModifier && tree->currentIndex().isValid()) {
            newName->setFocus(Qt::ShortcutFocusReason);
            newName->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Picks a folder, or a preset in it when a name is given. The name must match exactly, and the
// first of several equal names wins. False means that nothing was found and the pick is as before.
bool OrganizeDialog::Pick(const QString& folder, const QString& preset) {
    const QModelIndex folderIndex = model->IndexOfFolder(folder);
    if (!folderIndex.isValid())
        return false;
    if (preset.isEmpty()) {
        PickIndex(folderIndex);
        return true;
    }
    const int count = model->rowCount(folderIndex);
    for (int row = 0; row < count; ++row) {
        const QModelIndex at = model->index(row, 0, folderIndex);
        if (model->data(at).toString() == preset) {
            PickIndex(at);
            return true;
        }
    }
    return false;
}

// Looks only through the rows listed so far, so a search still under way may need SearchNow first.
// An empty name takes the first row. Making a row current also picks it in the tree.
bool OrganizeDialog::PickFound(const QString& preset) {
    for (int row = 0; row < static_cast<int>(foundModel->Count()); ++row)
        if (preset.isEmpty() || foundModel->data(foundModel->index(row, 0), Qt::DisplayRole).toString() == preset) {
            found->setCurrentIndex(foundModel->index(row, 0));
            return true;
        }
    return false;
}

// Replaces the whole selection with this one row, so a command that follows sees no earlier
// multiple selection. A preset's folder is opened first to make the row visible.
void OrganizeDialog::PickIndex(const QModelIndex& at) {
    if (!at.isValid())
        return;
    if (at.parent().isValid())
        tree->expand(at.parent());
    tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree->scrollTo(at);
}

// Does nothing unless a folder changed, which spares the combo box a refill at each change of a
// preset.
void OrganizeDialog::FillTargets() {
    if (!targetsStale)
        return;
    targetsStale = false;
    const QString target = moveTarget->currentText();
    const QStringList folders = store.FolderNames();
    moveTarget->clear();
    moveTarget->addItems(folders);
    // The chosen target is found again by its name. If that folder was renamed or deleted, indexOf
    // gives -1 and the first folder is chosen.
    moveTarget->setCurrentIndex(std::max(0, static_cast<int>(folders.indexOf(target))));
}

void OrganizeDialog::SearchNow() {
    searchTimer->stop();
    ShowFound();
    // The budget is so large that time does not cut the step short.
    StepSearch(std::numeric_limits<int64_t>::max() / 2);
}

// True from the first key typed until the last step is done, so it also covers the pause before a
// search starts.
bool OrganizeDialog::SearchPending() const { return searchTimer->isActive() || !searching.Done(); }

// Starts a search for the text in the field and does its first step at once. Both timers are
// stopped first: a typing pause still running would start the same search twice, and a waiting
// step belongs to the old search.
void OrganizeDialog::ShowFound() {
    searchTimer->stop();
    searchStep->stop();
    // Start is given the previous search while `searching` still holds it; the result replaces it
    // only afterwards.
    searching = index.Start(search->text(), &searching);
    // The list must be empty before the first step, since StepSearch takes its row count as the
    // number of results already fetched.
    foundModel->Clear();
    foundTotal = 0;
    // A search that is done before its first step has nothing to go through, so the list is put
    // away.
    if (searching.Done()) {
        found->hide();
        foundCount->hide();
        return;
    }
    foundCount->show();
    found->show();
    StepSearch(kSearchStepMicroseconds);
}

// Goes on with the search for about the given time, lists what is new and starts the timer for the
// next step if there is more.
void OrganizeDialog::StepSearch(int64_t budgetMicroseconds) {
    index.Step(searching, budgetMicroseconds);
    const bool first = foundModel->Count() == 0;
    // Fetching begins after the rows already listed: with 120 listed, the next result taken is
    // number 121. No row is listed twice.
    foundModel->Append(index.Found(searching, foundModel->Count(), kFoundShown));
    // The width is set once, when the first rows arrive, so the column does not jump at later
    // steps.
    if (first && foundModel->Count() > 0)
        found->resizeColumnToContents(0);
    foundTotal = static_cast<int>(searching.Count());
    // The number is what was found so far and grows from step to step. A total of 730 adds the
    // note about the first 500; exactly 500 does not.
    foundCount->setText(foundTotal > kFoundShown
                            ? tr("Found: %1 (the first %2 are listed)").arg(foundTotal).arg(kFoundShown)
                            : tr("Found: %1").arg(foundTotal));
    if (!searching.Done())
        searchStep->start();
}

// An index of any column will do. Callers take null to mean that the row is a folder or that
// nothing is picked.
PresetRecord* OrganizeDialog::RecordOf(const QModelIndex& at) const { return model->RecordOf(at.siblingAtColumn(0)); }

// Picks the record if the model still has it, otherwise the folder named with it. If neither is
// found, the pick stays where it is.
void OrganizeDialog::Repick(const Picked& picked) {
    const QModelIndex at = model->IndexOfRecord(picked.record);
    if (at.isValid()) {
        PickIndex(at);
        return;
    }
    if (!picked.folder.isEmpty())
        Pick(picked.folder, QString());
    UpdateButtons();
}

// Works everything out anew from the tree and the history, so it can be called at any time and as
// often as needed.
void OrganizeDialog::UpdateButtons() {
    const QModelIndex at = tree->currentIndex().siblingAtColumn(0);
    PresetRecord* record = RecordOf(at);
    const bool picked = at.isValid();
    // The row is the place: the model shows the store's order.
    const int place = picked ? at.row() : -1;
    const int count = picked ? model->rowCount(at.parent()) : 0;
    // Several means more than one preset. The count of rows is tested first because it is cheap;
    // the second test leaves out folders, so a folder and one preset picked together are not
    // several.
    const bool several = tree->selectionModel()->selectedRows(0).size() > 1 && SelectedPresets().size() > 1;
    exportButton->setEnabled(picked || several);
    renameButton->setEnabled(picked && !several);
    deleteButton->setEnabled(picked);
    moveUpButton->setEnabled(place > 0);
    // In a folder of three, row 0 can only go down and row 2 only up, since 2 + 1 is not below 3.
    moveDownButton->setEnabled(place >= 0 && place + 1 < count);
    // Only presets can be moved to a folder, so a folder picked alone leaves these two disabled.
    moveToButton->setEnabled(record != nullptr || several);
    moveTarget->setEnabled(record != nullptr || several);
    playButton->setEnabled(record != nullptr);
    editButton->setEnabled(record != nullptr);
    const QUndoStack& stack = history.Stack();
    undoButton->setEnabled(stack.canUndo());
    redoButton->setEnabled(stack.canRedo());
    // The buttons say what they would take back or make again.
    undoButton->setToolTip(stack.canUndo() ? tr("Undo %1 (Ctrl+Z)").arg(stack.undoText())
                                           : tr("Take back the last change to the library (Ctrl+Z)"));
    redoButton->setToolTip(stack.canRedo() ? tr("Redo %1 (Ctrl+Shift+Z)").arg(stack.redoText())
                                           : tr("Make the change taken back again (Ctrl+Shift+Z)"));
}

void OrganizeDialog::Refused() {
    // Nothing changed: the tree, the pick and the typed name stay as they are.
    showError(this, store.LastProblem());
}

// Takes over the command: callers create it with new and do not touch it afterwards.
void OrganizeDialog::Change(OrganizeCommand* command) {
    // The stack makes the change; one the store refused is not kept on it. The model has
    // followed the store meanwhile, whatever it did.
    if (!history.Push(command)) {
        Refused();
        UpdateButtons();
        return;
    }
    Settle();
}

// Run after a change, an undo or a redo that worked. The targets are filled now and not left to
// the timer, and the row picked is the one the command left in the shared context.
void OrganizeDialog::Settle() {
    FillTargets();
    Repick(context.pick);
    UpdateButtons();
}

void OrganizeDialog::RenamePicked() {
    const QModelIndex at = tree->currentIndex().siblingAtColumn(0);
    if (!at.isValid())
        return;
    // An empty or taken name goes to the store all the same, which says why it refuses it.
    const QString typed = newName->text();
    if (PresetRecord* record = RecordOf(at)) {
        const std::optional<PresetStore::PresetCopy> before = store.CopyOfPreset(record);
        // A name left as it was adds no step to the history.
        if (!before || typed == before->name)
            return;
        Change(new RenamePresetCommand(context, record, before->name, typed));
        return;
    }
    const QString before = model->FolderNameOf(at);
    // A negative place means the store has no such folder, and nothing is changed.
    const int place = store.PlaceOfFolder(before);
    if (typed == before || place < 0)
        return;
    Change(new RenameFolderCommand(context, before, typed, place));
}

std::vector<PresetRecord*> OrganizeDialog::SelectedPresets() const {
    // In the tree's order, whatever order they were picked in.
    QModelIndexList rows = tree->selectionModel()->selectedRows(0);
    // The key is the folder's row, then the preset's row in it, so (0, 4) comes before (1, 0). No
    // two rows share both numbers, so the pointers never decide the order. Folder rows have no
    // record and are left out.
    std::vector<std::pair<std::pair<int, int>, PresetRecord*>> picked;
    picked.reserve(static_cast<size_t>(rows.size()));
    for (const QModelIndex& row : rows)
        if (PresetRecord* record = RecordOf(row))
            picked.push_back({{row.parent().row(), row.row()}, record});
    std::sort(picked.begin(), picked.end());
    std::vector<PresetRecord*> records;
    records.reserve(picked.size());
    for (const auto& each : picked)
        records.push_back(each.second);
    return records;
}

// Deletes the selected presets if there are several, otherwise the current preset or folder. The
// user is asked first, and the copies an undo needs are taken while the items still exist.
void OrganizeDialog::DeletePicked() {
    const QModelIndex at = tree->currentIndex().siblingAtColumn(0);
    const std::vector<PresetRecord*> several = SelectedPresets();
    if (several.size() > 1) {
        if (!store.ConfirmPresetsDelete(this, static_cast<int>(several.size())))
            return;
        // Last first: each copy's place is then still right when the undo puts them back
        // first to last.
        auto* group = new GroupCommand(context);
        // With presets at 2 and 5, the one at 5 goes first and 2 is still right for the other. The
        // undo puts 2 back first, which makes 5 right again.
        for (auto it = several.rbegin(); it != several.rend(); ++it)
            if (std::optional<PresetStore::PresetCopy> copy = store.CopyOfPreset(*it))
                group->Add(new DeletePresetCommand(context, *it, store.FolderOf(*it), std::move(*copy)));
        // Counts the commands and not the selection, as a preset that could not be copied has
        // none.
        group->setText(OrganizeCommand::tr("Delete %n preset(s)", nullptr, static_cast<int>(group->Size())));
        Change(group);
        return;
    }
    if (!at.isValid())
        return;
    if (PresetRecord* record = RecordOf(at)) {
        const QString folder = store.FolderOf(record);
        std::optional<PresetStore::PresetCopy> copy = store.CopyOfPreset(record);
        // Without a copy the deletion could not be undone, so the question is not even asked.
        if (!copy || !store.ConfirmPresetDelete(this, record))
            return;
        Change(new DeletePresetCommand(context, record, folder, std::move(*copy)));
        return;
    }
    const QString folder = model->FolderNameOf(at);
    std::optional<PresetStore::FolderCopy> copy = store.CopyOfFolder(folder);
    if (!copy || !store.ConfirmFolderDelete(this, folder))
        return;
    const QStringList folders = store.FolderNames();
    const int place = static_cast<int>(copy->place);
    // The folder to pick afterwards, read while the list is still whole. Of three folders,
    // deleting place 1 picks place 2, and deleting place 2 picks place 1. For the only folder the
    // place is -1, and value() gives an empty name.
    const QString next = folders.value(place + 1 < folders.size() ? place + 1 : place - 1);
    Change(new DeleteFolderCommand(context, std::move(*copy), next));
}

// Moves the current item by one place among its neighbours; `by` is -1 or 1. A preset at the end
// of its folder stops there and does not pass into the next one.
void OrganizeDialog::MovePicked(int by) {
    const QModelIndex at = tree->currentIndex().siblingAtColumn(0);
    if (!at.isValid())
        return;
    const int place = at.row();
    const int to = place + by;
    if (to < 0 || to >= model->rowCount(at.parent()))
        return;
    if (PresetRecord* record = RecordOf(at)) {
        const QString folder = model->FolderNameOf(at);
        // Both folders are the same, and the new place counts the list without the moved preset:
        // from 2 to 3 puts it just after its old neighbour.
        Change(new MovePresetCommand(context, record, folder, static_cast<size_t>(place), folder,
                                     static_cast<size_t>(to)));
        return;
    }
    Change(new MoveFolderCommand(context, model->FolderNameOf(at), static_cast<size_t>(place),
                                 static_cast<size_t>(to)));
}

void OrganizeDialog::MoveToTarget() {
    const QString target = moveTarget->currentText();
    const std::vector<PresetRecord*> several = SelectedPresets();
    if (several.size() > 1 && !target.isEmpty()) {
        // Last first, each to the place the target's end had: they land in the tree's order,
        // and each one's own place is still right when the undo takes them back.
        const size_t end = store.RecordsOf(target).size();
        auto* group = new GroupCommand(context);
        // If the target holds 10 presets and A, B and C are picked, C goes to place 10, then B to
        // 10, then A to 10, which leaves A, B, C at 10, 11 and 12.
        for (auto it = several.rbegin(); it != several.rend(); ++it) {
            // Presets already in the target stay where they are. Folder names are compared without
            // regard to case.
            const QString folder = store.FolderOf(*it);
            if (folder.compare(target, Qt::CaseInsensitive) != 0)
                group->Add(new MovePresetCommand(context, *it, folder,
                                                 static_cast<size_t>(store.PlaceOfPreset(*it)),
                                                 target, end));
        }
        if (group->Size() == 0) {
            // Every picked preset was in the target already. The group was not handed to the
            // history, so it is deleted here.
            delete group;
            return;
        }
        group->setText(OrganizeCommand::tr("Move %n preset(s)", nullptr, static_cast<int>(group->Size())));
        Change(group);
        return;
    }
    PresetRecord* record = RecordOf(tree->currentIndex());
    if (!record || target.isEmpty())
        return;
    const QString folder = store.FolderOf(record);
    if (folder.compare(target, Qt::CaseInsensitive) == 0)
        return;
    // The largest place stands for the end of the folder. The old place is read before the move,
    // for the undo.
    Change(new MovePresetCommand(context, record, folder,
                                 static_cast<size_t>(store.PlaceOfPreset(record)), target,
                                 std::numeric_limits<size_t>::max()));
}

// Turns a drop into one move command. A preset can land beside another preset or in a folder; a
// folder only changes its place among the folders.
void OrganizeDialog::Dropped(const QModelIndex& dragged, const QModelIndex& target, OrganizeTree::Drop where) {
    using Drop = OrganizeTree::Drop;
    if (PresetRecord* record = RecordOf(dragged)) {
        const QString from = model->FolderNameOf(dragged);
        const int fromPlace = dragged.row();
        QString into;
        size_t place = 0;
        if (RecordOf(target)) {
            into = model->FolderNameOf(target);
            // On a preset means the same as below it. Dragging row 1 onto row 4 of the same folder
            // gives 5, and 4 once the dragged row is taken out; coming from another folder it
            // stays 5.
            int at = target.row() + (where == Drop::Above ? 0 : 1);
            // The place counts the folder without the dragged preset.
            if (into == from && fromPlace < at)
                --at;
            place = static_cast<size_t>(std::max(0, at));
        } else {
            // On a folder: at its end. Just below its line: first in it. Just above it: at
            // the end of the folder before it.
            const int folderPlace = target.row();
            into = model->FolderNameOf(target);
            place = where == Drop::On ? std::numeric_limits<size_t>::max() : 0;
            // The first folder has none before it, so a drop just above it puts the preset first
            // in that folder.
            if (where == Drop::Above && folderPlace > 0) {
                into = model->FolderNameOf(model->index(folderPlace - 1, 0));
                place = std::numeric_limits<size_t>::max();
            }
        }
        Change(new MovePresetCommand(context, record, from, static_cast<size_t>(fromPlace), into,
                                     place));
        return;
    }
    // A folder goes before or after the folder it is dropped at, or the folder of the preset.
    const QModelIndex onto = target.parent().isValid() ? target.parent() : target;
    // This also catches a folder dropped on one of its own presets.
    if (onto == dragged)
        return;
    const QString folder = model->FolderNameOf(dragged);
    const int from = dragged.row();
    // Above counts only on a folder's own line; a drop anywhere on a preset goes after that
    // preset's folder. With folders A, B, C, D, dropping A on C gives 3, less one for A itself, so
    // the order becomes B, C, A, D.
    int at = onto.row() + (where == Drop::Above && !target.parent().isValid() ? 0 : 1);
    if (from < at)
        --at;
    // Dropping a folder just below the one before it changes nothing, and no step is added to the
    // history.
    if (at == from)
        return;
    Change(new MoveFolderCommand(context, folder, static_cast<size_t>(from),
                                 static_cast<size_t>(at)));
}

// Also reached by keys, which do not depend on the button being enabled, hence the test. The
// history is shared, so the step taken back may come from another window.
void OrganizeDialog::UndoLast() {
    if (!history.Stack().canUndo())
        return;
    if (!history.Undo()) {
        Refused();
        UpdateButtons();
        return;
    }
    Settle();
}

// Works as UndoLast does, in the other direction, with the same report when the store refuses.
void OrganizeDialog::RedoLast() {
    if (!history.Stack().canRedo())
        return;
    if (!history.Redo()) {
        Refused();
        UpdateButtons();
        return;
    }
    Settle();
}

// Exports the selected presets if there are several, otherwise the current preset or all of the
// current folder. `name` is passed along as the name for the export.
void OrganizeDialog::ExportPicked() {
    std::vector<PresetRecord*> records = SelectedPresets();
    QString name;
    const QModelIndex at = tree->currentIndex().siblingAtColumn(0);
    if (records.size() > 1) {
        // Presets from several folders go under the folder of the first one in the tree's order.
        name = store.FolderOf(records.front());
    } else if (at.isValid()) {
        if (PresetRecord* record = RecordOf(at)) {
            records = {record};
            name = model->data(at).toString();
        } else {
            name = model->FolderNameOf(at);
            records = store.RecordsOf(name);
        }
    }
    // An empty folder, or no pick, ends here without a question.
    if (!records.empty())
        store.ExportRecords(this, name, records);
}

// Does nothing on a folder, which has no record.
void OrganizeDialog::PlayPicked() {
    if (PresetRecord* record = RecordOf(tree->currentIndex()))
        store.Play(record);
}

// The edit does not go through Change: the store asks and applies it itself, so the follow-up that
// Settle does for commands is done here by hand.
void OrganizeDialog::EditPicked() {
    PresetRecord* record = RecordOf(tree->currentIndex());
    if (!record)
        return;
    // The edit goes in as the bar's does: asked, then written when the dialog is done.
    if (store.EditPreset(nullptr, record) == 0)
        return;
    store.Commit();
    FillTargets();
    // No folder is named to fall back on; if the record cannot be found, the pick stays as it is.
    Repick({record, QString()});
    UpdateButtons();
}

void OrganizeDialog::ImportPlaylist() {
    // The import asks for the file and the folder itself, and is one change of the library.
    QString folder;
    // Zero or less means nothing was imported, so the tree and the pick stay as they are.
    if (store.ImportPlaylist(this, &folder) <= 0)
        return;
    FillTargets();
    // The empty preset name picks the folder itself, whose name the import has filled in.
    Pick(folder, QString());
    UpdateButtons();
}

} // namespace refhost
