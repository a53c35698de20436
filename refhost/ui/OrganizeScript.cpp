// SPDX-License-Identifier: MIT
// The organizer answered by a script, through the host's one table of verbs.
#include "refhost/ui/OrganizeDialog.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QTreeView>

#include <optional>

#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/DialogFields.h"
#include "refhost/ui/ScriptVerbs.h"

namespace refhost {

namespace {

// The organizer's answers: optionally a search, a pick (in the tree, or among the found),
// then a new name or a target, a key on the tree and the action's button. A pick that finds
// nothing ends the answer there.
ScriptVerbs OrganizeVerbs(OrganizeDialog& dialog, const QMap<QString, QString>*& fields) {
    ScriptVerbs verbs;
    verbs.Add(QStringLiteral("search"), [&dialog](const QString& text) {
        FillField(dialog, QStringLiteral("search"), text);
        dialog.SearchNow();
        return true;
    });
    verbs.Add(QStringLiteral("found"), [&dialog](const QString& preset) { return dialog.PickFound(preset); });
    verbs.Add(QStringLiteral("folder"), [&dialog, &fields](const QString& folder) {
        return fields->contains(QStringLiteral("found")) ||
               dialog.Pick(folder, fields->value(QStringLiteral("preset")));
    });
    for (const char* field : {"newName", "moveTarget"})
        verbs.Add(QLatin1String(field), [&dialog, field](const QString& value) {
            FillField(dialog, QLatin1String(field), value);
            return true;
        });
    verbs.Add(QStringLiteral("key"), [&dialog](const QString& key) {
        const QKeySequence keys(key);
        if (!keys.isEmpty())
            if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("tree"))) {
                QKeyEvent press(QEvent::KeyPress, keys[0].key(), keys[0].keyboardModifiers());
                QCoreApplication::sendEvent(tree, &press);
            }
        return true;
    });
    verbs.Add(QStringLiteral("action"), [&dialog](const QString& action) {
        if (auto* button = dialog.findChild<QPushButton*>(action))
            button->click();
        return true;
    });
    return verbs;
}

} // namespace

void RunOrganizeDialog(QWidget* parent, PresetStore& store, DialogAnswerer* answerer,
                       OrganizeDialog::ErrorShower showError) {
    OrganizeDialog dialog(parent, store, std::move(showError));
    if (!answerer) {
        dialog.exec();
        return;
    }
    // One answer per action. The first answer opens the dialog; it stays open for as many
    // as follow for it. An answer that names no pick acts on the one before.
    const QMap<QString, QString>* fields = nullptr;
    const ScriptVerbs verbs = OrganizeVerbs(dialog, fields);
    std::optional<DialogAnswer> answer = answerer->Take(dialog.objectName(), FieldsOf(dialog));
    while (answer) {
        fields = &answer->fields;
        verbs.RunFields(answer->fields);
        if (!answer->accept || !answerer->Awaits(dialog.objectName()))
            break;
        answer = answerer->Take(dialog.objectName(), FieldsOf(dialog));
    }
}

} // namespace refhost
