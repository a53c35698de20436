// SPDX-License-Identifier: MIT
// A dialog's fields by object name, as a person sees and types them: how a script answers
// the host's dialogs and what it records of them.
#pragma once

#include <QMap>
#include <QString>

class QDialog;
class QLineEdit;

namespace refhost {

// A line edit cuts what is typed or pasted beyond its maximum without a word; the store
// checks every length itself and says what its limit is, so nothing is cut here.
void KeepWholeInput(QLineEdit* edit);

// Fills the field of that object name (a line edit, or a combo box by its text).
void FillField(QDialog& dialog, const QString& name, const QString& value);

// What the dialog's named line edits and combo boxes hold.
QMap<QString, QString> FieldsOf(const QDialog& dialog);

} // namespace refhost
