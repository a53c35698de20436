// SPDX-License-Identifier: MIT
// The host's start over a library it cannot use: it says why and stops, and the file stays
// as it was.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "refhost/app/HostApplication.h"
#include "refhost/store/StoreCommands.h"
#include "refhost/ui/MainWindow.h"
#include "tests/refhost/store/StoreFixture.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(HostLibraryTest, AnUnusableLibraryStopsTheHostAndStaysAsItWas) {
    refhosttest::EnsureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("presets.sqlite");
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other,
                               "CREATE TABLE library (name TEXT, data BLOB);"
                               "INSERT INTO library VALUES ('mine', x'00ff');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
    const QByteArray before = ReadAll(path);

    refhost::HostOptions options;
    options.dataDirectory = dir.path();
    options.quitAfterScript = true;  // nothing may wait for a person
    testing::internal::CaptureStderr();
    {
        refhost::HostApplication host(options);
        EXPECT_FALSE(host.Start());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("This file cannot be used as the preset library: it has no table "
                        "\"folders\". It was left as it is."),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadAll(path), before);
}

// The help's list of script actions and the verbs the host runs are one table: a verb added
// to the host without its help line, or a help line without its verb, fails here.
TEST(HostScriptTest, TheHelpsActionsAreTheVerbsTheHostRuns) {
    refhost::HostOptions options;
    options.quitAfterScript = true;
    refhost::HostApplication host(options);
    QStringList helped;
    for (const refhost::VerbUsage& action : refhost::HostApplication::ScriptActions())
        helped << QString::fromLatin1(action.verb);
    EXPECT_EQ(helped.join(QLatin1Char(' ')).toStdString(), host.ScriptVerbNames().join(QLatin1Char(' ')).toStdString());
}

// The Edit menu names the change its Undo would take back and its Redo make again, whichever
// window made it.
TEST(HostEditMenuTest, UndoAndRedoNameTheChangeOfTheHistory) {
    refhosttest::EnsureApplication();
    QTemporaryDir dir;
    refhost::HostOptions options;
    options.dataDirectory = dir.filePath(QStringLiteral("data"));
    options.quitAfterScript = true;  // nothing may wait for a person
    refhost::HostApplication host(options);
    ASSERT_TRUE(host.Start());
    refhost::MainWindow* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = dynamic_cast<refhost::MainWindow*>(top))
            window = main;
    ASSERT_NE(window, nullptr);
    refhost::StoreHistory& history = host.Store()->History();
    EXPECT_EQ(window->undoAction->text().toStdString(), "&Undo");
    ASSERT_TRUE(history.Push(new refhost::MoveFolderCommand(history.Context(), QStringLiteral("Jazz"), 0, 1)));
    EXPECT_EQ(window->undoAction->text().toStdString(), "&Undo Move “Jazz”");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(window->redoAction->text().toStdString(), "&Redo Move “Jazz”");
    EXPECT_EQ(window->undoAction->text().toStdString(), "&Undo");
    window->close();
    host.Shutdown();
}

} // namespace
