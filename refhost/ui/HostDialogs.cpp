// SPDX-License-Identifier: MIT
#include "refhost/ui/HostDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/DialogFields.h"
#include "refhost/HostText.h"
#include "refhost/ui/OrganizeDialog.h"
#include "refhost/store/PresetStore.h"

namespace refhost {

namespace {

// Puts the host's questions to a person, or to a script when `answerer` is set. Most methods build
// a dialog on the stack, name its fields and pass it to Ask, directly or through Run. Ask either
// executes the dialog or fills it from the queued answer, so the form dialogs read their widgets
// the same way in both cases. The file dialogs read the returned map instead, and share
// `lastDirectory` as the place to open next. Long tasks get a progress object, whose kind
// StartTask picks by the same `answerer`.
QLineEdit* AddLine(QFormLayout* form, const QString& label, const QString& name,
                   const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    KeepWholeInput(edit);
    edit->setMinimumWidth(320);
    form->addRow(label, edit);
    return edit;
}

// Ok and Cancel end exec() with Accepted and Rejected, the results Run tells apart. Nothing is
// checked before accepting, so an empty field closes the dialog like any other and is left to the
// code after it.
QDialogButtonBox* AddButtons(QDialog& dialog, QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

} // namespace

// An empty optional means cancelled, while an empty map still means accepted. `fromPerson` turns
// the result of exec() into the same form as a script's fields; it is not called when a script
// answers, since the dialog is then never executed.
std::optional<HostDialogs::Answer> HostDialogs::Ask(QDialog& dialog, const Answer& shown,
                                                     const PersonsAnswer& fromPerson) {
    if (!answerer)
        return fromPerson(dialog.exec());
    std::optional<DialogAnswer> answer = answerer->Take(dialog.objectName(), shown);
    if (!answer || !answer->accept)
        return std::nullopt;
    // A field that matches no widget is skipped by FillField but still reaches the caller in the
    // returned map, which is how a script names a file or a button.
    for (auto it = answer->fields.constBegin(); it != answer->fields.constEnd(); ++it)
        FillField(dialog, it.key(), it.value());
    return answer->fields;
}

bool HostDialogs::Run(QDialog& dialog) {
    // Read before Ask fills anything in, so the record holds what the dialog offered and not what
    // the script answered.
    QMap<QString, QString> shown = FieldsOf(dialog);
    if (auto* box = qobject_cast<QMessageBox*>(&dialog))
        shown.insert(QStringLiteral("message"), box->text());
    return Ask(dialog, shown, [](int result) -> std::optional<Answer> {
               if (result != QDialog::Accepted)
                   return std::nullopt;
               // Empty but present: the caller reads the values from its own widgets, and only
               // needs to know that the dialog was accepted.
               return Answer{};
           })
        .has_value();
}

namespace {

// What a person chose in a file dialog, as a script's answer names it.
HostDialogs::PersonsAnswer ChosenFile(QFileDialog& dialog, const QString& field) {
    // The dialog is held by reference, so the function may be called only while the dialog lives;
    // Ask calls it right after exec(). The field's name is copied.
    return [&dialog, field](int result) -> std::optional<HostDialogs::Answer> {
        if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return HostDialogs::Answer{{field, dialog.selectedFiles().front()},
                                   {QStringLiteral("type"), dialog.selectedNameFilter()}};
    };
}

} // namespace

// `name` is both the text first offered and the result. It is untouched on cancel, and may come
// back empty with true, so the caller has to check it.
bool HostDialogs::AskName(QWidget* parent, const QString& objectName, const QString& title,
                          const QString& question, const QString& label, QString& name) {
    QDialog dialog(parent);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    if (!question.isEmpty()) {
        auto* text = new QLabel(question);
        // The question can quote a folder's name; as plain text, a name with angle brackets is
        // shown as it is and not read as markup.
        text->setTextFormat(Qt::PlainText);
        layout->addWidget(text);
    }
    auto* form = new QFormLayout;
    QLineEdit* edit = AddLine(form, label, QStringLiteral("name"), name);
    // The form has no parent until now. Adding it to the dialog's layout makes its widgets
    // children of the dialog, where FieldsOf and FillField look for them, so this comes before
    // Run.
    layout->addLayout(form);
    AddButtons(dialog, layout);
    if (!Run(dialog))
        return false;
    name = edit->text().trimmed();
    return true;
}

bool HostDialogs::AskNewFolder(QWidget* parent, QString& name) {
    return AskName(parent, QStringLiteral("newFolder"), tr("New Folder"), QString(),
                   tr("Folder &name:"), name);
}

bool HostDialogs::AskRenameFolder(QWidget* parent, const QString& current, QString& name) {
    // A long name is quoted by its start, so that the dialog stays the width of a screen.
    const QString quoted = current.size() <= 60 ? current : current.left(60) + QChar(0x2026);
    // `current` goes only into the question; the edit starts with what the caller put in `name`.
    return AskName(parent, QStringLiteral("renameFolder"), tr("Rename Folder"),
                   tr("Rename the folder \"%1\" to:").arg(quoted), tr("New &name:"), name);
}

bool HostDialogs::AskPreset(QWidget* parent, bool adding, PresetFields& fields,
                            const QStringList& folders) {
    QDialog dialog(parent);
    // Adding and editing share one form but not one object name, so a script's answer for the one
    // is not taken by the other.
    dialog.setObjectName(adding ? QStringLiteral("addPreset") : QStringLiteral("editPreset"));
    dialog.setWindowTitle(adding ? tr("Add To Presets") : tr("Edit Preset"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    QLineEdit* name = AddLine(form, tr("&Name:"), QStringLiteral("name"), fields.name);
    auto* folder = new QComboBox;
    folder->setObjectName(QStringLiteral("folder"));
    folder->setEditable(true);
    // An editable combo box has a line edit of its own, and lineEdit() is null before
    // setEditable(true), so the order matters.
    KeepWholeInput(folder->lineEdit());
    folder->addItems(folders);
    // Set after addItems, because filling an empty combo box makes its first item current and
    // would show that folder in place of the preset's.
    folder->setEditText(fields.folder);
    form->addRow(tr("&Folder:"), folder);
    QLineEdit* location =
        AddLine(form, tr("&Location:"), QStringLiteral("location"), fields.location);
    layout->addLayout(form);
    AddButtons(dialog, layout);
    if (!Run(dialog))
        return false;
    // The fields are written only after acceptance, so a cancelled edit leaves the caller's values
    // whole.
    fields.name = name->text().trimmed();
    fields.folder = folder->currentText().trimmed();
    fields.location = location->text().trimmed();
    return true;
}

// Run does not fit here: a message box ends with the value of the button pressed, Yes or No, and
// not with Accepted.
bool HostDialogs::ConfirmDelete(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, tr("Delete"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("confirmDelete"));
    // Enter pressed without reading must not delete.
    box.setDefaultButton(QMessageBox::No);
    return Ask(box, {{QStringLiteral("message"), question}}, [](int result) -> std::optional<Answer> {
               if (result != QMessageBox::Yes)
                   return std::nullopt;
               return Answer{};
           })
        .has_value();
}

namespace {

// The format an answer names in its field "type": an extension ("pls") or a filter's text.
std::optional<PlaylistFormat> FormatNamed(const QString& type) {
    if (type.isEmpty())
        return std::nullopt;
    // A person's answer carries the whole filter text, so that is tried first; an extension alone
    // is then tested as the suffix of a made-up file name, "pls" as "x.pls".
    if (std::optional<PlaylistFormat> format = PlaylistFormatOfFilter(type))
        return format;
    return PlaylistFormatOfFileName(QStringLiteral("x.") + type);
}

} // namespace

QString HostDialogs::StartDirectory() const {
    // Checked each time, since a remembered directory can be deleted or unmounted between two
    // dialogs.
    if (!lastDirectory.isEmpty() && QFileInfo(lastDirectory).isDir())
        return lastDirectory;
    // Not the working directory, which for a host started from a menu is anywhere.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return !music.isEmpty() && QFileInfo(music).isDir() ? music : QDir::homePath();
}

void HostDialogs::Remember(const QString& chosen, bool isDirectory) {
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // A file leaves its directory and a directory leaves itself: /music/mix.pls chosen as a file
    // gives /music, and /music chosen by a scan gives /music too.
    lastDirectory = isDirectory ? info.absoluteFilePath() : info.absolutePath();
}

bool HostDialogs::AskExportFile(QWidget* parent, const QString& baseName, QString& path,
                                PlaylistFormat& format) {
    QFileDialog dialog(parent, tr("Export Playlist"));
    dialog.setDirectory(StartDirectory());
    dialog.setObjectName(QStringLiteral("exportFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = PlaylistSaveFilters();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(PlaylistFilter(format));
    // Set by hand for the first format, because the connection below is made after the filter was
    // selected and hears only later changes.
    dialog.setDefaultSuffix(PlaylistExtension(format));
    dialog.selectFile(PlaylistFileName(baseName, format));
    // The suffix a bare name gets follows the type chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         if (std::optional<PlaylistFormat> chosen = PlaylistFormatOfFilter(filter))
                             dialog.setDefaultSuffix(PlaylistExtension(*chosen));
                     });
    const std::optional<Answer> answer =
        Ask(dialog,
            {{QStringLiteral("file"), PlaylistFileName(baseName, format)},
             {QStringLiteral("type"), PlaylistExtension(format)},
             {QStringLiteral("opensIn"), dialog.directory().absolutePath()}},
            ChosenFile(dialog, QStringLiteral("file")));
    if (!answer)
        return false;
    // From here on a person's choice and a script's are handled alike. `path` and `format` stay as
    // they were until the name is known not to be empty.
    QString file = answer->value(QStringLiteral("file"));
    const std::optional<PlaylistFormat> typed = FormatNamed(answer->value(QStringLiteral("type")));
    // Goes through the format again so that a script's bare extension becomes the same filter text
    // a person's choice carries.
    const QString filter = typed ? PlaylistFilter(*typed) : QString();
    // As the dialog does: a name without a suffix gets the one of the type chosen.
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + PlaylistExtension(typed ? *typed : format);
    if (file.isEmpty())
        return false;
    // A name that says its type is written in that type; any other in the type chosen.
    if (std::optional<PlaylistFormat> named = PlaylistFormatOfFileName(QFileInfo(file).fileName()))
        format = *named;
    else if (std::optional<PlaylistFormat> chosen = PlaylistFormatOfFilter(filter))
        format = *chosen;
    // The name with any suffix added above is what the caller gets, so the file's name and its
    // format agree when the suffix was missing.
    path = file;
    Remember(path, false);
    return true;
}

bool HostDialogs::AskImportFile(QWidget* parent, QString& path) {
    QFileDialog dialog(parent, tr("Import Playlist"));
    dialog.setDirectory(StartDirectory());
    dialog.setObjectName(QStringLiteral("importFile"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The catch-all filter comes last, so the playlist types stay the ones offered first.
    QStringList filters = PlaylistOpenFilters();
    filters << tr("All files (*)");
    dialog.setNameFilters(filters);
    const std::optional<Answer> answer =
        Ask(dialog, {{QStringLiteral("opensIn"), dialog.directory().absolutePath()}},
            ChosenFile(dialog, QStringLiteral("file")));
    if (!answer)
        return false;
    // Written even when a script's answer names no file; `path` is then empty and the result
    // false, and Remember keeps the directory it had.
    path = answer->value(QStringLiteral("file"));
    Remember(path, false);
    return !path.isEmpty();
}

bool HostDialogs::AskImportFolder(QWidget* parent, QString& folder, const QStringList& folders) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("importFolder"));
    dialog.setWindowTitle(tr("Import Playlist"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("folder"));
    combo->setEditable(true);
    KeepWholeInput(combo->lineEdit());
    combo->addItems(folders);
    // As in AskPreset, this follows addItems so that the folder proposed is shown and not the
    // first of the list.
    combo->setEditText(folder);
    combo->setMinimumWidth(320);
    form->addRow(tr("Into the &folder:"), combo);
    layout->addLayout(form);
    AddButtons(dialog, layout);
    if (!Run(dialog))
        return false;
    folder = combo->currentText().trimmed();
    // The trimmed text is stored before the test, so a name of blanks leaves `folder` empty and
    // gives false.
    return !folder.isEmpty();
}

DuplicateChoice HostDialogs::AskDuplicates(QWidget* parent, const QString& folder,
                                           const QStringList& names, int total) {
    QString message =
        tr("The folder \"%1\" already holds %n of these location(s):", nullptr, total).arg(folder);
    for (const QString& name : names)
        message += QStringLiteral("\n") + name;
    // `total` counts the duplicates and `names` may list only some of them: 13 with 10 named adds
    // a line for 3 more.
    if (total > names.size())
        message += QStringLiteral("\n") + tr("and %n more", nullptr, total - int(names.size()));
    QMessageBox box(QMessageBox::Question, tr("Duplicate Presets"), message, QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("duplicates"));
    // "Skip It" for one, "Skip Them" for more: the button follows the count.
    QPushButton* skip = box.addButton(tr("&Skip Them", nullptr, total), QMessageBox::AcceptRole);
    skip->setObjectName(QStringLiteral("skip"));
    QPushButton* add = box.addButton(tr("&Add Anyway"), QMessageBox::AcceptRole);
    add->setObjectName(QStringLiteral("add"));
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(skip);
    // Answered by the button's object name in the field "choice"; skipping is the default.
    const std::optional<Answer> answer =
        Ask(box,
            {{QStringLiteral("message"), message}, {QStringLiteral("count"), QString::number(total)}},
            [&box, skip, add](int) -> std::optional<Answer> {
                // exec() gives no usable code for buttons added by text, so the clicked one is
                // compared. Cancel, Escape and closing the box all match neither and count as
                // cancelled.
                if (box.clickedButton() != skip && box.clickedButton() != add)
                    return std::nullopt;
                return Answer{{QStringLiteral("choice"), box.clickedButton()->objectName()}};
            });
    if (!answer)
        return DuplicateChoice::Cancel;
    // Whatever is not "add" skips, so a script that merely accepts adds no duplicates.
    return answer->value(QStringLiteral("choice")) == QLatin1String("add")
               ? DuplicateChoice::AddAnyway
               : DuplicateChoice::Skip;
}

PlaceChoice HostDialogs::AskSavedPlace(QWidget* parent, const QString& folder,
                                       const QString& name) {
    // Both texts go in with one arg call: a folder whose name holds "%2" would otherwise have the
    // clip's name put into it by a second call.
    const QString message =
        tr("The folder \"%1\" already holds a place of this clip:\n%2").arg(folder, name);
    QMessageBox box(QMessageBox::Question, tr("Saved Place"), message, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("savedPlace"));
    QPushButton* replace = box.addButton(tr("&Replace Its Place"), QMessageBox::AcceptRole);
    replace->setObjectName(QStringLiteral("replace"));
    QPushButton* skip = box.addButton(tr("&Skip"), QMessageBox::AcceptRole);
    skip->setObjectName(QStringLiteral("skip"));
    QPushButton* add = box.addButton(tr("&Add Anyway"), QMessageBox::AcceptRole);
    add->setObjectName(QStringLiteral("add"));
    box.addButton(QMessageBox::Cancel);
    // Someone saving their place again mostly wants the place they keep to move along.
    box.setDefaultButton(replace);
    // This box does not go through Ask; each way of answering it maps straight to a PlaceChoice,
    // and Cancel is what is left when no known button was clicked.
    if (!answerer) {
        box.exec();
        if (box.clickedButton() == replace)
            return PlaceChoice::Replace;
        if (box.clickedButton() == add)
            return PlaceChoice::AddAnyway;
        return box.clickedButton() == skip ? PlaceChoice::Skip : PlaceChoice::Cancel;
    }
    // Answered by the button's object name in the field "choice"; replacing is the default.
    std::optional<DialogAnswer> answer = answerer->Take(
        box.objectName(), {{QStringLiteral("message"), message}, {QStringLiteral("name"), name}});
    // No answer waiting and an answer that refuses both cancel; only an accepted one falls through
    // to the default of replacing.
    if (!answer || !answer->accept)
        return PlaceChoice::Cancel;
    const QString choice = answer->fields.value(QStringLiteral("choice"));
    if (choice == QLatin1String("skip"))
        return PlaceChoice::Skip;
    if (choice == QLatin1String("add"))
        return PlaceChoice::AddAnyway;
    return PlaceChoice::Replace;
}

bool HostDialogs::AskScanDirectory(QWidget* parent, const QString& folder, QString& directory,
                                   bool& subfolders) {
    QFileDialog dialog(parent, tr("Scan a Directory into \"%1\"").arg(folder));
    dialog.setObjectName(QStringLiteral("scanFolder"));
    dialog.setDirectory(StartDirectory());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // The choice sits in the dialog itself, so the dialog is the toolkit's own.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto* deep = new QCheckBox(tr("Look into &subfolders"));
    deep->setObjectName(QStringLiteral("subfolders"));
    deep->setChecked(subfolders);
    // The cast is checked because the layout belongs to the toolkit. rowCount() is the first row
    // below those in use, and a column span of -1 reaches the right edge.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(deep, grid->rowCount(), 0, 1, -1);
    const std::optional<Answer> answer =
        Ask(dialog,
            {{QStringLiteral("opensIn"), dialog.directory().absolutePath()},
             {QStringLiteral("subfolders"), subfolders ? QStringLiteral("1") : QStringLiteral("0")}},
            [&dialog, deep](int result) -> std::optional<Answer> {
                if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                    return std::nullopt;
                return Answer{{QStringLiteral("directory"), dialog.selectedFiles().front()},
                              {QStringLiteral("subfolders"),
                               deep->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}};
            });
    if (!answer)
        return false;
    directory = answer->value(QStringLiteral("directory"));
    // A person's answer has this field every time, but a script may leave it out and keep the
    // caller's setting. Any value other than "0" turns it on.
    if (answer->contains(QStringLiteral("subfolders")))
        subfolders = answer->value(QStringLiteral("subfolders")) != QLatin1String("0");
    // The chosen directory itself is kept, not its parent, so the next file dialog opens inside
    // the one scanned.
    Remember(directory, true);
    return !directory.isEmpty();
}

// The organizer gets the same `answerer`, null for a person, and a callback to ShowError, so an
// error it reports that way is answered under the name "error" as elsewhere.
void HostDialogs::Organize(QWidget* parent, PresetStore& store) {
    RunOrganizeDialog(parent, store, answerer,
                      [this](QWidget* over, const QString& message) { ShowError(over, message); });
}

void HostDialogs::ShowError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Warning, tr("Presets"), message, QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("error"));
    // An error is answered like a dialog: a script that expects it says so, and one it did
    // not expect is cancelled, which fails the script.
    Ask(box, {{QStringLiteral("message"), message}}, [](int) { return std::optional<Answer>(); });
}

void HostDialogs::ShowNotice(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Information, tr("Presets"), message, QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("notice"));
    // Something the user is told, not asked: recorded, and no script has to expect it.
    if (answerer)
        answerer->Note(box.objectName(), {{QStringLiteral("message"), message}});
    else
        box.exec();
}

namespace {

// How often a long task lets the window answer: often enough that it never seems stuck.
constexpr int kTaskPumpMilliseconds = 30;

// The task as a person sees it: nothing for the first moments, then a progress dialog with
// its Cancel button, over a window that goes on answering between the task's steps.
class ShownTask final : public TaskProgress {
public:
    // The clock runs from construction, so the delay counts for the whole task and not anew for
    // each stage.
    ShownTask(QWidget* over, QString title, int delay)
        : parent(over), windowTitle(std::move(title)), delayMilliseconds(delay) {
        clock.start();
    }
    // The dialog may have gone with its parent already; the QPointer is then null and deleting it
    // does nothing.
    ~ShownTask() override { delete dialog; }

    // The text is kept even without a dialog, since Show uses the latest one when the delay has
    // passed.
    void Stage(const QString&, const QString& text) override {
        label = text;
        if (dialog)
            dialog->setLabelText(label);
    }

    bool Step(int64_t done, int64_t total) override {
        // A cancel is final: later steps fail at once and no more events are handled.
        if (cancelled)
            return false;
        // Steps may come far faster than events need handling, so most return here. The first one
        // passes, as `pumped` is not yet valid.
        if (pumped.isValid() && pumped.elapsed() < kTaskPumpMilliseconds)
            return true;
        pumped.start();
        if (!dialog && clock.elapsed() >= delayMilliseconds)
            Show();
        if (!dialog) {
            // Nothing shown yet to keep other input away: the window only repaints.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        }
        // A step that handles events brings back what Hide put away; one within the 30
        // milliseconds leaves it hidden.
        if (hidden) {
            dialog->show();
            hidden = false;
        }
        if (total > 0) {
            // A fixed scale of 1000 keeps 64-bit counts within the bar's int range: 1 of 4 is
            // shown as 250. Counts beyond the total stay at 1000.
            dialog->setRange(0, 1000);
            dialog->setValue(int(std::clamp<int64_t>(done * 1000 / total, 0, 1000)));
        } else {
            // An empty range makes the bar show activity without an amount, for a total that is
            // not known.
            dialog->setRange(0, 0);
        }
        QCoreApplication::processEvents();
        // Handling events can destroy the dialog along with its parent, so the pointer is tested
        // again before it is used.
        if (dialog && dialog->wasCanceled())
            cancelled = true;
        return !cancelled;
    }

    bool Cancelled() const override { return cancelled; }

    void Hide() override {
        if (dialog && !hidden) {
            dialog->hide();
            hidden = true;
        }
    }

private:
    void Show() {
        dialog = new QProgressDialog(parent);
        dialog->setObjectName(QStringLiteral("progress"));
        dialog->setWindowTitle(windowTitle);
        dialog->setLabelText(label);
        // Nothing else of the host is to be used while the task holds the library.
        dialog->setWindowModality(Qt::ApplicationModal);
        // With the automatic close and reset left on, a stage that reaches 1000 would end the
        // dialog though another stage may follow.
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setMinimumDuration(0);
        dialog->show();
    }

    QWidget* parent;
    QString windowTitle;
    QString label;
    int delayMilliseconds;
    QElapsedTimer clock;
    QElapsedTimer pumped;
    QPointer<QProgressDialog> dialog;
    bool hidden = false;
    bool cancelled = false;
};

// The task as a script answered it: stopped at the step it named, or run to its end.
class AnsweredTask final : public TaskProgress {
public:
    // An empty stage matches every stage, and a step of 0 never stops the task.
    AnsweredTask(QString stage, int step) : stopStage(std::move(stage)), stopStep(step) {}

    void Stage(const QString& name, const QString&) override {
        current = name;
        // Steps are counted within a stage, so the script's number does not depend on how long the
        // stages before it ran.
        steps = 0;
    }
    bool Step(int64_t, int64_t) override {
        if (cancelled)
            return false;
        ++steps;
        // The step that is named is itself refused: with stage "read" and step 3, two steps of
        // "read" succeed and the third returns false.
        if (stopStep > 0 && (stopStage.isEmpty() || stopStage == current) && steps >= stopStep)
            cancelled = true;
        return !cancelled;
    }
    bool Cancelled() const override { return cancelled; }
    void Hide() override {}

private:
    QString stopStage;
    int stopStep;  // 0: never
    QString current;
    int steps = 0;
    bool cancelled = false;
};

} // namespace

// A person gets the delayed dialog, a script that has queued "progress" gets a task that obeys it,
// and another script gets one it never hears of. Awaits is asked first because Take would record
// the unexpected task as cancelled.
std::unique_ptr<TaskProgress> HostDialogs::StartTask(QWidget* parent, const QString& title) {
    if (!answerer)
        return std::make_unique<ShownTask>(parent, title, taskDelay);
    // A script that does not speak of the task sees nothing of it.
    if (!answerer->Awaits(QStringLiteral("progress")))
        return std::make_unique<UnwatchedTask>();
    const std::optional<DialogAnswer> answer =
        answerer->Take(QStringLiteral("progress"), {{QStringLiteral("title"), title}});
    // Accepting the progress dialog means letting the task finish, and refusing it means pressing
    // Cancel at some step.
    if (!answer || answer->accept)
        return std::make_unique<AnsweredTask>(QString(), 0);
    // Without a step the first one stops the task. Text that is no number reads as 0, which would
    // mean never, so it is raised to 1.
    const int step = answer->fields.value(QStringLiteral("step"), QStringLiteral("1")).toInt();
    return std::make_unique<AnsweredTask>(answer->fields.value(QStringLiteral("stage")),
                                          std::max(step, 1));
}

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
    // Both values are stored before the location is tested, so a false result can mean a blank
    // location with the title already changed; after a cancel neither is touched.
    location = locationEdit->text().trimmed();
    title = titleEdit->text().trimmed();
    return !location.isEmpty();
}

} // namespace refhost
