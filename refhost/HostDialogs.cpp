/*
 * Builds the questions as Qt dialogs on the stack and copies what was entered into the caller's
 * references once a dialog is accepted. Form dialogs go through Run, which shows the dialog or
 * fills its widgets from an answer, so both ways end in the same reading code. File dialogs and
 * errors turn to the answerer themselves. Object names tie the two ways together: they select the
 * answer and the widget to fill, so changing one breaks the scripts that use it.
 */
#include "refhost/HostDialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <limits>

#include "refhost/DialogAnswerer.h"
#include "refhost/HostText.h"
#include "refhost/OrganizeDialog.h"
#include "refhost/PresetStore.h"

namespace refhost {

namespace {

// A line edit cuts what is typed or pasted beyond its maximum without a word; the store
// checks every length itself and says what its limit is, so nothing is cut here.
void KeepWholeInput(QLineEdit* edit) { edit->setMaxLength(std::numeric_limits<int>::max()); }

// The edit is made without a parent and gets one when its form joins the dialog's layout, so the
// returned pointer is good only as long as that dialog lives.
QLineEdit* AddLine(QFormLayout* form, const QString& label, const QString& name,
                   const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    KeepWholeInput(edit);
    edit->setMinimumWidth(320);
    form->addRow(label, edit);
    return edit;
}

QDialogButtonBox* AddButtons(QDialog& dialog, QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

// Fills a field of the dialog as a person would type it.
void Fill(QDialog& dialog, const QString& name, const QString& value) {
    // A name that matches neither kind of widget is ignored, so a misspelt field in an answer
    // leaves the dialog's own value standing.
    if (auto* edit = dialog.findChild<QLineEdit*>(name)) {
        edit->setText(value);
    } else if (auto* combo = dialog.findChild<QComboBox*>(name)) {
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
    }
}

// What the dialog's fields hold, by object name, as a person would see them.
QMap<QString, QString> FieldsOf(const QDialog& dialog) {
    QMap<QString, QString> fields;
    // An editable combo box holds a line edit of its own, which is found here as well; having no
    // name, it is skipped, and the combo box reports the text below.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (!edit->objectName().isEmpty())
            fields.insert(edit->objectName(), edit->text());
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        if (!combo->objectName().isEmpty())
            fields.insert(combo->objectName(), combo->currentText());
    return fields;
}

} // namespace

bool HostDialogs::Run(QDialog& dialog) {
    if (!answerer)
        return dialog.exec() == QDialog::Accepted;
    // Read before Fill, so that the answerer is given what the dialog offered and not what the
    // answer puts in.
    QMap<QString, QString> shown = FieldsOf(dialog);
    if (auto* box = qobject_cast<QMessageBox*>(&dialog))
        shown.insert(QStringLiteral("message"), box->text());
    std::optional<DialogAnswer> answer = answerer->Take(dialog.objectName(), shown);
    if (!answer)
        return false;
    for (auto it = answer->fields.constBegin(); it != answer->fields.constEnd(); ++it)
        Fill(dialog, it.key(), it.value());
    // The widgets are filled even when the answer declines, but the form questions here return
    // before reading them.
    return answer->accept;
}

// The name is both the text first shown and the result, so a caller can ask again with what was
// typed. Cancelling leaves it as it was; accepting turns " Mix " into "Mix" and lets an empty name
// through.
bool HostDialogs::AskNewFolder(QWidget* parent, QString& name) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("newFolder"));
    dialog.setWindowTitle(tr("New Folder"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    QLineEdit* edit = AddLine(form, tr("Folder &name:"), QStringLiteral("name"), name);
    // Adding the form makes its widgets children of the dialog; until then findChild in Run would
    // not find them.
    layout->addLayout(form);
    AddButtons(dialog, layout);
    if (!Run(dialog))
        return false;
    name = edit->text().trimmed();
    return true;
}

bool HostDialogs::AskPreset(QWidget* parent, bool adding, PresetFields& fields,
                            const QStringList& folders) {
    QDialog dialog(parent);
    dialog.setObjectName(adding ? QStringLiteral("addPreset") : QStringLiteral("editPreset"));
    dialog.setWindowTitle(adding ? tr("Add To Presets") : tr("Edit Preset"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    QLineEdit* name = AddLine(form, tr("&Name:"), QStringLiteral("name"), fields.name);
    auto* folder = new QComboBox;
    folder->setObjectName(QStringLiteral("folder"));
    folder->setEditable(true);
    // Only an editable combo box has a line edit, so this has to follow setEditable.
    KeepWholeInput(folder->lineEdit());
    folder->addItems(folders);
    // The first item added to an empty combo box becomes current and sets the edit text, so the
    // preset's own folder goes in last.
    folder->setEditText(fields.folder);
    form->addRow(tr("&Folder:"), folder);
    QLineEdit* location =
        AddLine(form, tr("&Location:"), QStringLiteral("location"), fields.location);
    layout->addLayout(form);
    AddButtons(dialog, layout);
    if (!Run(dialog))
        return false;
    fields.name = name->text().trimmed();
    fields.folder = folder->currentText().trimmed();
    fields.location = location->text().trimmed();
    return true;
}

bool HostDialogs::ConfirmDelete(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, tr("Delete"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("confirmDelete"));
    box.setDefaultButton(QMessageBox::No);
    // A message box's exec returns the button's value, not QDialog::Accepted, so Run's test would
    // turn a person's Yes into false. Run serves only the answered case, where accept means Yes.
    if (!answerer)
        return box.exec() == QMessageBox::Yes;
    return Run(box);
}

bool HostDialogs::AskExportFile(QWidget* parent, const QString& suggested, QString& path) {
    QFileDialog dialog(parent, tr("Export Playlist"));
    dialog.setObjectName(QStringLiteral("exportFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("Playlists (*.m3u)"));
    dialog.setDefaultSuffix(QStringLiteral("m3u"));
    dialog.selectFile(suggested);
    // The default suffix works on what a person picks, where mix becomes mix.m3u; an answer's path
    // is used as it stands.
    if (!answerer) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().front();
        return true;
    }
    std::optional<DialogAnswer> answer = answerer->Take(dialog.objectName());
    if (!answer || !answer->accept)
        return false;
    path = answer->fields.value(QStringLiteral("file"));
    // An accepted answer without a "file" field empties the path and counts as cancelled.
    return !path.isEmpty();
}

bool HostDialogs::AskScanDirectory(QWidget* parent, const QString& folder, QString& directory) {
    QFileDialog dialog(parent, tr("Scan a Directory into \"%1\"").arg(folder));
    dialog.setObjectName(QStringLiteral("scanFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!answerer) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        directory = dialog.selectedFiles().front();
        return true;
    }
    std::optional<DialogAnswer> answer = answerer->Take(dialog.objectName());
    if (!answer || !answer->accept)
        return false;
    directory = answer->fields.value(QStringLiteral("directory"));
    return !directory.isEmpty();
}

// Errors the organizer reports through the callback go to ShowError, so a script has to expect
// them like the others.
void HostDialogs::Organize(QWidget* parent, PresetStore& store) {
    RunOrganizeDialog(parent, store, answerer,
                      [this](QWidget* over, const QString& message) { ShowError(over, message); });
}

// With an answerer, errors take their turn in the same queue as the questions: a new name refused
// once and then taken needs the answers newFolder, error, newFolder, in that order.
void HostDialogs::ShowError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Warning, tr("Presets"), message, QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("error"));
    if (!answerer) {
        box.exec();
        return;
    }
    // An error is answered like a dialog: a script that expects it says so, and one it did
    // not expect is cancelled, which fails the script.
    answerer->Take(box.objectName(), {{QStringLiteral("message"), message}});
}

void HostDialogs::ShowNotice(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Information, tr("Presets"), message, QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("notice"));
    if (!answerer) {
        box.exec();
        return;
    }
    // Something the user is told, not asked: recorded, and no script has to expect it.
    answerer->Note(box.objectName(), {{QStringLiteral("message"), message}});
}

// Both references are overwritten once the dialog is accepted, even when an empty location makes
// the result false; an empty title is no obstacle.
bool HostDialogs::AskOpenLocation(QWidget* parent, QString& title, QString& location) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("openLocation"));
    dialog.setWindowTitle(tr("Open Location"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    QLineEdit* locationEdit =
        AddLine(form, tr("&Location:"), QStringLiteral("location"), location);
    QLineEdit* titleEdit = AddLine(form, tr("&Title:"), QStringLiteral("title"), title);
    layout->addLayout(form);
    AddButtons(dialog, layout);
    if (!Run(dialog))
        return false;
    location = locationEdit->text().trimmed();
    title = titleEdit->text().trimmed();
    return !location.isEmpty();
}

} // namespace refhost
