/*
 * Shows the store's folders and presets as a two-level tree and turns button clicks into store
 * calls on the current item. After each change that succeeds the tree is rebuilt from the store,
 * since its items carry plain pointers to the store's records; after a refusal the store's own
 * explanation is shown instead. RunOrganizeDialog either runs the dialog for a person or feeds it
 * scripted answers, which go through the same widgets and slots as a person's clicks.
 */
#include "refhost/OrganizeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>
#include <optional>
#include <utility>

#include "refhost/DialogAnswerer.h"
#include "refhost/HostText.h"
#include "refhost/PresetStore.h"

namespace refhost {

namespace {

// The store checks every length itself and says what its limit is, so nothing is cut here.
void KeepWholeInput(QLineEdit* edit) { edit->setMaxLength(std::numeric_limits<int>::max()); }

// Fills a field of the dialog as a person would type it.
void Fill(QDialog& dialog, const QString& name, const QString& value) {
    if (auto* edit = dialog.findChild<QLineEdit*>(name)) {
        edit->setText(value);
    } else if (auto* combo = dialog.findChild<QComboBox*>(name)) {
        // Free text goes into an editable combo box as it is. A fixed list can only select an
        // existing entry; findText gives -1 for an unknown value, which clears the selection.
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
    }
}

// What the dialog's fields hold, by object name, as a person would see them.
QMap<QString, QString> FieldsOf(const QDialog& dialog) {
    QMap<QString, QString> fields;
    // Widgets without an object name are left out, as an answer could not address them.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (!edit->objectName().isEmpty())
            fields.insert(edit->objectName(), edit->text());
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        if (!combo->objectName().isEmpty())
            fields.insert(combo->objectName(), combo->currentText());
    return fields;
}

} // namespace

OrganizeDialog::OrganizeDialog(QWidget* parent, PresetStore& presetStore, ErrorShower errors)
    : QDialog(parent), store(presetStore), showError(std::move(errors)) {
    setObjectName(QStringLiteral("organize"));
    setWindowTitle(tr("Organize Presets"));
    auto* layout = new QVBoxLayout(this);
    tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("tree"));
    tree->setColumnCount(2);
    tree->setHeaderLabels({tr("Name"), tr("Location")});
    tree->header()->setStretchLastSection(true);
    tree->setMinimumSize(520, 300);
    layout->addWidget(tree);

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

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so the button box reports it as rejected. Changes are already in
    // the store by then and there is nothing to cancel, so the dialog ends as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(buttons);

    // Each pick offers the current name for editing. The item is null when the tree loses its
    // current item, and the field is then emptied.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        newName->setText(item ? item->text(0) : QString());
    });
    connect(renameButton, &QPushButton::clicked, this, [this] { RenamePicked(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { DeletePicked(); });
    Fill();
}

// Folders match without regard to case, presets only exactly: "jazz" finds the folder "Jazz", but
// "blue" does not find the preset "Blue". Of several presets with the same name the first is
// taken. When nothing matches, the current item stays as it was and the result is false.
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

// Rebuilding discards the old items and with them the current pick, so callers must not use an
// item pointer from before the call.
void OrganizeDialog::Fill() {
    tree->clear();
    for (const QString& folder : store.FolderNames()) {
        auto* folderItem = new QTreeWidgetItem(tree, {folder});
        for (PresetRecord* record : store.RecordsOf(folder)) {
            auto* item = new QTreeWidgetItem(
                folderItem, {hosttext::FromCodePage(record->name.c_str()),
                             hosttext::FromCodePage(record->location.c_str())});
            // The tree does not own the record. The pointer holds only while the store keeps that
            // record, which is why the tree is refilled after a change.
            item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
        }
    }
    tree->expandAll();
    tree->resizeColumnToContents(0);
}

// Only presets have a parent item, so null means a folder, or no item at all. Callers rule out the
// missing item first and then read null as a folder.
PresetRecord* OrganizeDialog::RecordOf(QTreeWidgetItem* item) const {
    return item && item->parent()
               ? reinterpret_cast<PresetRecord*>(item->data(0, Qt::UserRole).value<quintptr>())
               : nullptr;
}

void OrganizeDialog::RenamePicked() {
    QTreeWidgetItem* item = tree->currentItem();
    // Trimming only decides whether a name was typed; the store receives the text with its outer
    // spaces.
    if (!item || newName->text().trimmed().isEmpty())
        return;
    PresetRecord* record = RecordOf(item);
    // A preset is identified by its record, a folder by the name its item shows.
    const bool renamed = record ? store.RenamePreset(record, newName->text())
                                : store.RenameFolder(item->text(0), newName->text());
    if (!renamed) {
        // Nothing changed: the tree, the pick and the typed name stay as they are.
        showError(this, store.LastProblem());
        return;
    }
    Fill();
}

void OrganizeDialog::DeletePicked() {
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return;
    // Fetched before the store is changed, while the item's pointer is still valid.
    PresetRecord* record = RecordOf(item);
    const bool removed =
        record ? store.RemovePreset(record) : store.RemoveFolder(item->text(0));
    if (!removed) {
        showError(this, store.LastProblem());
        return;
    }
    Fill();
}

void RunOrganizeDialog(QWidget* parent, PresetStore& store, DialogAnswerer* answerer,
                       OrganizeDialog::ErrorShower showError) {
    OrganizeDialog dialog(parent, store, std::move(showError));
    // Without an answerer, exec blocks until the user closes the dialog.
    if (!answerer) {
        dialog.exec();
        return;
    }
    // One answer per action: pick, optionally type a new name, press the action's button.
    // The first answer opens the dialog; it stays open for as many as follow for it.
    std::optional<DialogAnswer> answer = answerer->Take(dialog.objectName(), FieldsOf(dialog));
    while (answer) {
        // Picking comes first because a new current item overwrites the name field, which would
        // lose a name typed earlier. If the pick fails, the answer's action is skipped but the
        // loop still goes on to the check below.
        if (dialog.Pick(answer->fields.value(QStringLiteral("folder")),
                        answer->fields.value(QStringLiteral("preset")))) {
            if (answer->fields.contains(QStringLiteral("newName")))
                Fill(dialog, QStringLiteral("newName"),
                     answer->fields.value(QStringLiteral("newName")));
            const QString action = answer->fields.value(QStringLiteral("action"));
            // The action is a button's object name, "rename" or "delete". The click runs its slot
            // before returning, so the next answer sees the refreshed tree and fields.
            if (auto* button = dialog.findChild<QPushButton*>(action))
                button->click();
        }
        // An answer that does not accept still has its action carried out, and then ends the loop.
        if (!answer->accept || !answerer->Awaits(dialog.objectName()))
            break;
        answer = answerer->Take(dialog.objectName(), FieldsOf(dialog));
    }
}

} // namespace refhost
