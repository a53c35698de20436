// SPDX-License-Identifier: MIT
#include "refhost/ui/DialogFields.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include <limits>

namespace refhost {

// Reads and writes a dialog's inputs by object name alone: a name that matches no line edit or
// combo box is ignored when filling, and unnamed ones are left out when reading.
void KeepWholeInput(QLineEdit* edit) { edit->setMaxLength(std::numeric_limits<int>::max()); }

void FillField(QDialog& dialog, const QString& name, const QString& value) {
    if (auto* edit = dialog.findChild<QLineEdit*>(name)) {
        edit->setText(value);
    } else if (auto* combo = dialog.findChild<QComboBox*>(name)) {
        // A fixed list takes only texts it holds; for another, findText gives -1, which leaves
        // nothing selected.
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
    }
}

QMap<QString, QString> FieldsOf(const QDialog& dialog) {
    QMap<QString, QString> fields;
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (!edit->objectName().isEmpty())
            fields.insert(edit->objectName(), edit->text());
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        if (!combo->objectName().isEmpty())
            fields.insert(combo->objectName(), combo->currentText());
    return fields;
}

} // namespace refhost
