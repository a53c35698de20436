// SPDX-License-Identifier: MIT
// The host's one script interpreter: a table of verbs, each with what it does with its
// argument. The --script actions ("folder Jazz", "answer newFolder name=Late") are read by
// their first word; the organizer's answers are read field by field ("search", "folder",
// "action"), in the table's order, each field's value the verb's argument.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace refhost {

// A script action as --help shows it: its verb and what follows it, in script words, which
// are the same in every language.
struct VerbUsage {
    const char* verb;
    const char* arguments;
};

class ScriptVerbs {
public:
    // True when the verb did what it says.
    using Run = std::function<bool(const QString& argument)>;

    void Add(const QString& verb, Run run) { verbs.emplace_back(verb, std::move(run)); }
    // The verbs, in the table's order.
    QStringList Names() const;

    // "VERB ARGUMENT...": false for a verb the table does not know, or one that failed.
    bool RunAction(const QString& action) const;
    // Each verb the fields name, in the table's order, until one fails; false then.
    bool RunFields(const QMap<QString, QString>& fields) const;

private:
    std::vector<std::pair<QString, Run>> verbs;
};

} // namespace refhost
