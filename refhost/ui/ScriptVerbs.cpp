// SPDX-License-Identifier: MIT
#include "refhost/ui/ScriptVerbs.h"

namespace refhost {

// Splits at the first space: "answer newFolder name=Late" runs "answer" with "newFolder
// name=Late", and a lone verb gets an empty argument. Of two entries with one name, the first
// runs.
bool ScriptVerbs::RunAction(const QString& action) const {
    const QString verb = action.section(QLatin1Char(' '), 0, 0);
    for (const auto& [name, run] : verbs)
        if (name == verb)
            return run(action.section(QLatin1Char(' '), 1));
    return false;
}

QStringList ScriptVerbs::Names() const {
    QStringList names;
    for (const auto& verb : verbs)
        names << verb.first;
    return names;
}

bool ScriptVerbs::RunFields(const QMap<QString, QString>& fields) const {
    for (const auto& [name, run] : verbs) {
        const auto field = fields.constFind(name);
        // A field present with an empty value still runs its verb; a field no verb names is passed
        // over without failing.
        if (field != fields.constEnd() && !run(field.value()))
            return false;
    }
    return true;
}

} // namespace refhost
