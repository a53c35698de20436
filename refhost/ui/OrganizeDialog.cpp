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
#include <QStringMatcher>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/DialogFields.h"
#include "refhost/store/StoreCommands.h"
#include "refhost/HostText.h"
#include "refhost/store/PresetStore.h"

namespace refhost {

namespace {

// The typing pauses this long before a search runs.
constexpr int kSearchDelayMilliseconds = 150;
// The found list shows this many; the label tells how many there are in all.
constexpr int kFoundShown = 500;

} // namespace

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
    // Only the tree's own items move; nothing from outside is taken.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(event);
}

void OrganizeTree::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The store moves the item and the tree is filled again from it; the view must not move
    // anything itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    const QPoint at = event->position().toPoint();
    // The dialog fills the tree again, which must not happen inside the view's own drop.
    QTimer::singleShot(0, this, [this, at] { DropAt(at); });
}

void OrganizeTree::DropAt(const QPoint& at) {
    QTreeWidgetItem* dragged = currentItem();
    QTreeWidgetItem* target = itemAt(at);
    if (!dragged || !target || dragged == target)
        return;
    const QRect rect = visualItemRect(target);
    const int quarter = std::max(1, rect.height() / 4);
    Drop where = Drop::On;
    if (at.y() < rect.top() + quarter)
        where = Drop::Above;
    else if (at.y() >= rect.bottom() - quarter)
        where = Drop::Below;
    onDrop(dragged, target, where);
}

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

    tree = new OrganizeTree([this](QTreeWidgetItem* dragged, QTreeWidgetItem* target,
                                   OrganizeTree::Drop where) { Dropped(dragged, target, where); });
    tree->setObjectName(QStringLiteral("tree"));
    tree->setColumnCount(2);
    tree->setHeaderLabels({tr("Name"), tr("Location")});
    tree->header()->setStretchLastSection(true);
    tree->setMinimumSize(520, 300);
    tree->installEventFilter(this);
    layout->addWidget(tree, 3);

    foundCount = new QLabel;
    foundCount->setObjectName(QStringLiteral("foundCount"));
    found = new QTreeWidget;
    found->setObjectName(QStringLiteral("found"));
    found->setColumnCount(3);
    found->setHeaderLabels({tr("Name"), tr("Folder"), tr("Location")});
    found->setRootIsDecorated(false);
    found->setUniformRowHeights(true);
    found->installEventFilter(this);
    layout->addWidget(foundCount);
    layout->addWidget(found, 2);
    foundCount->hide();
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
    connect(search, &QLineEdit::textChanged, this, [this] { searchTimer->start(); });

    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        newName->setText(item ? item->text(0) : QString());
        UpdateButtons();
    });
    connect(found, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        PresetRecord* record =
            item ? reinterpret_cast<PresetRecord*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
        if (QTreeWidgetItem* inTree = items.value(record)) {
            tree->setCurrentItem(inTree);
            tree->scrollToItem(inTree);
        }
    });
    connect(found, &QTreeWidget::itemActivated, this, [this] { PlayPicked(); });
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
    connect(tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // Wherever the focus is, except in a field, whose own Ctrl+Z takes back the typing.
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, [this] { UndoLast(); });
    auto* redoKey = new QShortcut(QKeySequence::Redo, this);
    connect(redoKey, &QShortcut::activated, this, [this] { RedoLast(); });
    Fill();
    UpdateButtons();
}

OrganizeDialog::~OrganizeDialog() = default;

bool OrganizeDialog::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == tree || watched == found) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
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
        if (key->matches(QKeySequence::Delete) && modifiers == Qt::NoModifier) {
            DeletePicked();
            return true;
        }
        // Renaming is typing in the name field: F2 takes the user there, the name selected.
        if (key->key() == Qt::Key_F2 && modifiers == Qt::NoModifier && tree->currentItem()) {
            newName->setFocus(Qt::ShortcutFocusReason);
            newName->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool OrganizeDialog::Pick(const QString& folder, const QString& preset) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* folderItem = tree->topLevelItem(i);
        if (folderItem->text(0).compare(folder, Qt::CaseInsensitive) != 0)
            continue;
        if (preset.isEmpty()) {
            tree->setCurrentItem(folderItem);
            return true;
        }
        for (int j = 0; j < folderItem->childCount(); ++j)
            if (folderItem->child(j)->text(0) == preset) {
                tree->setCurrentItem(folderItem->child(j));
                return true;
            }
    }
    return false;
}

bool OrganizeDialog::PickFound(const QString& preset) {
    for (int i = 0; i < found->topLevelItemCount(); ++i)
        if (preset.isEmpty() || found->topLevelItem(i)->text(0) == preset) {
            found->setCurrentItem(found->topLevelItem(i));
            return true;
        }
    return false;
}

void OrganizeDialog::Fill() {
    filledAt = store.Rereads();
    const QString target = moveTarget->currentText();
    tree->clear();
    items.clear();
    const QStringList folders = store.FolderNames();
    for (const QString& folder : folders) {
        auto* folderItem = new QTreeWidgetItem(tree, {folder});
        for (PresetRecord* record : store.RecordsOf(folder)) {
            auto* item = new QTreeWidgetItem(
                folderItem, {hosttext::FromCodePage(record->name.c_str()),
                             hosttext::FromCodePage(record->location.c_str())});
            item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
            items.insert(record, item);
        }
    }
    tree->expandAll();
    tree->resizeColumnToContents(0);
    moveTarget->clear();
    moveTarget->addItems(folders);
    moveTarget->setCurrentIndex(std::max(0, static_cast<int>(folders.indexOf(target))));
    indexStale = true;
    if (!search->text().trimmed().isEmpty())
        ShowFound();
}

void OrganizeDialog::BuildIndex() {
    index.clear();
    index.reserve(static_cast<size_t>(items.size()));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* folderItem = tree->topLevelItem(i);
        for (int j = 0; j < folderItem->childCount(); ++j) {
            QTreeWidgetItem* item = folderItem->child(j);
            index.push_back({item->text(0).toCaseFolded(), item->text(1).toCaseFolded(), RecordOf(item)});
        }
    }
    indexStale = false;
}

void OrganizeDialog::SearchNow() {
    searchTimer->stop();
    ShowFound();
}

bool OrganizeDialog::SearchPending() const { return searchTimer->isActive(); }

void OrganizeDialog::ShowFound() {
    searchTimer->stop();
    const QString wanted = search->text().trimmed().toCaseFolded();
    found->clear();
    foundTotal = 0;
    if (wanted.isEmpty()) {
        found->hide();
        foundCount->hide();
        return;
    }
    if (indexStale)
        BuildIndex();
    QList<QTreeWidgetItem*> shown;
    // The index is folded already, so a plain search of the folded text is enough.
    const QStringMatcher matcher(wanted, Qt::CaseSensitive);
    for (const Indexed& entry : index) {
        if (matcher.indexIn(entry.name) < 0 && matcher.indexIn(entry.location) < 0)
            continue;
        ++foundTotal;
        if (shown.size() >= kFoundShown)
            continue;
        QTreeWidgetItem* inTree = items.value(entry.record);
        if (!inTree)
            continue;
        auto* item = new QTreeWidgetItem({inTree->text(0), inTree->parent()->text(0), inTree->text(1)});
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry.record)));
        shown.append(item);
    }
    found->addTopLevelItems(shown);
    found->resizeColumnToContents(0);
    foundCount->setText(foundTotal > kFoundShown
                            ? tr("Found: %1 (the first %2 are listed)").arg(foundTotal).arg(kFoundShown)
                            : tr("Found: %1").arg(foundTotal));
    foundCount->show();
    found->show();
}

PresetRecord* OrganizeDialog::RecordOf(QTreeWidgetItem* item) const {
    return item && item->parent()
               ? reinterpret_cast<PresetRecord*>(item->data(0, Qt::UserRole).value<quintptr>())
               : nullptr;
}

OrganizeDialog::Picked OrganizeDialog::Current() const {
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return {};
    PresetRecord* record = RecordOf(item);
    return record ? Picked{record, QString()} : Picked{nullptr, item->text(0)};
}

void OrganizeDialog::Repick(const Picked& picked) {
    if (QTreeWidgetItem* item = items.value(picked.record)) {
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
        return;
    }
    if (!picked.folder.isEmpty())
        Pick(picked.folder, QString());
    UpdateButtons();
}

void OrganizeDialog::UpdateButtons() {
    QTreeWidgetItem* item = tree->currentItem();
    PresetRecord* record = RecordOf(item);
    const int place = record ? store.PlaceOfPreset(record) : item ? store.PlaceOfFolder(item->text(0)) : -1;
    const int count = record ? item->parent()->childCount() : tree->topLevelItemCount();
    const bool several = SelectedPresets().size() > 1;
    exportButton->setEnabled(item != nullptr || several);
    renameButton->setEnabled(item != nullptr && !several);
    deleteButton->setEnabled(item != nullptr);
    moveUpButton->setEnabled(place > 0);
    moveDownButton->setEnabled(place >= 0 && place + 1 < count);
    moveToButton->setEnabled(record != nullptr || several);
    moveTarget->setEnabled(record != nullptr || several);
    playButton->setEnabled(record != nullptr);
    editButton->setEnabled(record != nullptr);
    undoButton->setEnabled(history.Stack().canUndo());
    redoButton->setEnabled(history.Stack().canRedo());
}

void OrganizeDialog::Refused() {
    // Nothing changed: the tree, the pick and the typed name stay as they are.
    showError(this, store.LastProblem());
}

void OrganizeDialog::Change(OrganizeCommand* command) {
    // The stack makes the change; one the store refused is not kept on it.
    if (!history.Push(command)) {
        Refused();
        // A change is worked out on the library as it is now, which another program may
        // have changed under the tree: the tree then shows it as it is.
        if (store.Rereads() != filledAt)
            Refill();
        return;
    }
    Refill();
}

void OrganizeDialog::Refill() {
    Fill();
    Repick(context.pick);
    UpdateButtons();
}

void OrganizeDialog::RenamePicked() {
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return;
    // An empty or taken name goes to the store all the same, which says why it refuses it.
    const QString typed = newName->text();
    if (PresetRecord* record = RecordOf(item)) {
        const std::optional<PresetStore::PresetCopy> before = store.CopyOfPreset(record);
        if (!before || typed == before->name)
            return;
        Change(new RenamePresetCommand(context, record, before->name, typed));
        return;
    }
    const QString before = item->text(0);
    const int place = store.PlaceOfFolder(before);
    if (typed == before || place < 0)
        return;
    Change(new RenameFolderCommand(context, before, typed, place));
}

std::vector<PresetRecord*> OrganizeDialog::SelectedPresets() const {
    // In the tree's order, whatever order they were picked in.
    std::vector<PresetRecord*> picked;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* folder = tree->topLevelItem(i);
        for (int j = 0; j < folder->childCount(); ++j)
            if (folder->child(j)->isSelected())
                picked.push_back(RecordOf(folder->child(j)));
    }
    return picked;
}

void OrganizeDialog::DeletePicked() {
    QTreeWidgetItem* item = tree->currentItem();
    const std::vector<PresetRecord*> several = SelectedPresets();
    if (several.size() > 1) {
        if (!store.ConfirmPresetsDelete(this, static_cast<int>(several.size())))
            return;
        // Last first: each copy's place is then still right when the undo puts them back
        // first to last.
        auto* group = new GroupCommand(context);
        for (auto it = several.rbegin(); it != several.rend(); ++it)
            if (std::optional<PresetStore::PresetCopy> copy = store.CopyOfPreset(*it))
                group->Add(new DeletePresetCommand(context, *it, store.FolderOf(*it), std::move(*copy)));
        Change(group);
        return;
    }
    if (!item)
        return;
    if (PresetRecord* record = RecordOf(item)) {
        const QString folder = store.FolderOf(record);
        std::optional<PresetStore::PresetCopy> copy = store.CopyOfPreset(record);
        if (!copy || !store.ConfirmPresetDelete(this, record))
            return;
        Change(new DeletePresetCommand(context, record, folder, std::move(*copy)));
        return;
    }
    const QString folder = item->text(0);
    std::optional<PresetStore::FolderCopy> copy = store.CopyOfFolder(folder);
    if (!copy || !store.ConfirmFolderDelete(this, folder))
        return;
    const QStringList folders = store.FolderNames();
    const int place = static_cast<int>(copy->place);
    const QString next = folders.value(place + 1 < folders.size() ? place + 1 : place - 1);
    Change(new DeleteFolderCommand(context, std::move(*copy), next));
}

void OrganizeDialog::MovePicked(int by) {
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return;
    if (PresetRecord* record = RecordOf(item)) {
        const int place = store.PlaceOfPreset(record);
        const int to = place + by;
        if (place < 0 || to < 0 || to >= item->parent()->childCount())
            return;
        const QString folder = store.FolderOf(record);
        Change(new MovePresetCommand(context, record, folder, static_cast<size_t>(place), folder,
                                     static_cast<size_t>(to)));
        return;
    }
    const QString folder = item->text(0);
    const int place = store.PlaceOfFolder(folder);
    const int to = place + by;
    if (place < 0 || to < 0 || to >= tree->topLevelItemCount())
        return;
    Change(new MoveFolderCommand(context, folder, static_cast<size_t>(place),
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
        for (auto it = several.rbegin(); it != several.rend(); ++it) {
            const QString folder = store.FolderOf(*it);
            if (folder.compare(target, Qt::CaseInsensitive) != 0)
                group->Add(new MovePresetCommand(context, *it, folder,
                                                 static_cast<size_t>(store.PlaceOfPreset(*it)),
                                                 target, end));
        }
        if (group->Size() == 0) {
            delete group;
            return;
        }
        Change(group);
        return;
    }
    PresetRecord* record = RecordOf(tree->currentItem());
    if (!record || target.isEmpty())
        return;
    const QString folder = store.FolderOf(record);
    if (folder.compare(target, Qt::CaseInsensitive) == 0)
        return;
    Change(new MovePresetCommand(context, record, folder,
                                 static_cast<size_t>(store.PlaceOfPreset(record)), target,
                                 std::numeric_limits<size_t>::max()));
}

void OrganizeDialog::Dropped(QTreeWidgetItem* dragged, QTreeWidgetItem* target, OrganizeTree::Drop where) {
    using Drop = OrganizeTree::Drop;
    if (PresetRecord* record = RecordOf(dragged)) {
        const QString from = store.FolderOf(record);
        const int fromPlace = store.PlaceOfPreset(record);
        QString into;
        size_t place = 0;
        if (PresetRecord* onto = RecordOf(target)) {
            into = store.FolderOf(onto);
            int at = store.PlaceOfPreset(onto) + (where == Drop::Above ? 0 : 1);
            // The place counts the folder without the dragged preset.
            if (into == from && fromPlace < at)
                --at;
            place = static_cast<size_t>(std::max(0, at));
        } else {
            // On a folder: at its end. Just below its line: first in it. Just above it: at
            // the end of the folder before it.
            const int folderPlace = tree->indexOfTopLevelItem(target);
            into = target->text(0);
            place = where == Drop::On ? std::numeric_limits<size_t>::max() : 0;
            if (where == Drop::Above && folderPlace > 0) {
                into = tree->topLevelItem(folderPlace - 1)->text(0);
                place = std::numeric_limits<size_t>::max();
            }
        }
        Change(new MovePresetCommand(context, record, from, static_cast<size_t>(fromPlace), into,
                                     place));
        return;
    }
    // A folder goes before or after the folder it is dropped at, or the folder of the preset.
    QTreeWidgetItem* onto = target->parent() ? target->parent() : target;
    if (onto == dragged)
        return;
    const QString folder = dragged->text(0);
    const int from = store.PlaceOfFolder(folder);
    int at = tree->indexOfTopLevelItem(onto) + (where == Drop::Above && !target->parent() ? 0 : 1);
    if (from < at)
        --at;
    if (from < 0 || at == from)
        return;
    Change(new MoveFolderCommand(context, folder, static_cast<size_t>(from),
                                 static_cast<size_t>(at)));
}

void OrganizeDialog::UndoLast() {
    if (!history.Stack().canUndo())
        return;
    if (!history.Undo()) {
        Refused();
        return;
    }
    Refill();
}

void OrganizeDialog::RedoLast() {
    if (!history.Stack().canRedo())
        return;
    if (!history.Redo()) {
        Refused();
        Fill();
        return;
    }
    Refill();
}

void OrganizeDialog::ExportPicked() {
    std::vector<PresetRecord*> records = SelectedPresets();
    QString name;
    if (records.size() > 1) {
        name = store.FolderOf(records.front());
    } else if (QTreeWidgetItem* item = tree->currentItem()) {
        if (PresetRecord* record = RecordOf(item)) {
            records = {record};
            name = item->text(0);
        } else {
            name = item->text(0);
            records = store.RecordsOf(name);
        }
    }
    if (!records.empty())
        store.ExportRecords(this, name, records);
}

void OrganizeDialog::PlayPicked() {
    if (PresetRecord* record = RecordOf(tree->currentItem()))
        store.Play(record);
}

void OrganizeDialog::EditPicked() {
    PresetRecord* record = RecordOf(tree->currentItem());
    if (!record)
        return;
    // The edit goes in as the bar's does: asked, then written when the dialog is done.
    if (store.EditPreset(nullptr, record) == 0)
        return;
    store.Commit();
    Fill();
    Repick({record, QString()});
}

void OrganizeDialog::ImportPlaylist() {
    // The import asks for the file and the folder itself, and is one change of the library.
    QString folder;
    if (store.ImportPlaylist(this, &folder) <= 0)
        return;
    Fill();
    Pick(folder, QString());
}

} // namespace refhost
