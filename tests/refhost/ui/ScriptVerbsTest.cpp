// SPDX-License-Identifier: MIT
// The host's one script interpreter: actions by their first word, answers field by field in
// the table's order.
#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include "refhost/ui/ScriptVerbs.h"

namespace {

// Registers three verbs whose handlers note "name=argument" in ran before they answer, and fail
// for the argument "missing" alone. The handlers capture this, so the object has to stay where it
// was built for as long as verbs is used.
struct Recorded {
    refhost::ScriptVerbs verbs;
    QStringList ran;

    Recorded() {
        // The order here is the table order that the RunFields test relies on.
        for (const char* name : {"search", "folder", "action"})
            verbs.Add(QLatin1String(name), [this, name](const QString& argument) {
                ran << QLatin1String(name) + QLatin1Char('=') + argument;
                return argument != QLatin1String("missing");
            });
    }
};

TEST(ScriptVerbsTest, AnActionRunsItsVerbWithTheRestAsArgument) {
    Recorded r;
    EXPECT_TRUE(r.verbs.RunAction("folder Late Night"));
    EXPECT_TRUE(r.verbs.RunAction("action"));
    EXPECT_FALSE(r.verbs.RunAction("folder missing"));
    // A verb the table does not know fails, and runs nothing.
    EXPECT_FALSE(r.verbs.RunAction("fold Late"));
    EXPECT_FALSE(r.verbs.RunAction(""));
    // "folder=missing" is in the list because the handler ran and then failed; an unknown verb
    // reaches no handler and leaves no entry.
    EXPECT_EQ(r.ran, (QStringList{"folder=Late Night", "action=", "folder=missing"}));
}

TEST(ScriptVerbsTest, FieldsRunInTheTablesOrderAndStopAtTheFirstThatFails) {
    // QMap iterates by key, so action would come before folder and search; the expected order can
    // come from the table alone.
    struct Case {
        const char* what;
        QMap<QString, QString> fields;
        bool result;
        QStringList ran;
    } cases[] = {
        {"all, whatever the fields' own order",
         {{"action", "rename"}, {"search", "blue"}, {"folder", "Jazz"}},
         true,
         {"search=blue", "folder=Jazz", "action=rename"}},
        {"a failed pick ends the answer",
         {{"action", "rename"}, {"folder", "missing"}},
         false,
         {"folder=missing"}},
        {"fields without a verb are left alone", {{"preset", "Cool"}, {"action", "play"}}, true,
         {"action=play"}},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so that ran starts empty.
        Recorded r;
        EXPECT_EQ(r.verbs.RunFields(c.fields), c.result) << c.what;
        EXPECT_EQ(r.ran, c.ran) << c.what;
    }
}

} // namespace
