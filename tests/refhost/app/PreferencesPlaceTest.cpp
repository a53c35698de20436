// SPDX-License-Identifier: MIT
// Where the preferences live: in the configuration directory, moved there once from the data
// directory of earlier versions with every value kept, and never lost when they cannot move.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <string>

#include "refhost/app/Preferences.h"

namespace {

void WriteFolder(const QString& file, const QString& folder) {
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("preferences/%1").arg(refhost::kPreferenceLastFolder), folder);
    settings.setValue(QStringLiteral("host/barFloats"), true);
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
}

QString FolderIn(const QString& file) {
    refhost::Preferences preferences(file);
    return preferences.Value(refhost::kPreferenceLastFolder);
}

TEST(PreferencesPlaceTest, TheDataDirectorysFileMovesOnceWithItsValues) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath("data/refhost");
    const QString config = dir.filePath("config/refhost");  // not made yet
    ASSERT_TRUE(QDir().mkpath(data));
    WriteFolder(data + "/preferences.ini", "Jazz");

    const QString settled = refhost::Preferences::SettleFile(config, data);
    EXPECT_EQ(settled, config + "/preferences.ini");
    EXPECT_FALSE(QFileInfo::exists(data + "/preferences.ini")) << "moved, not copied";
    EXPECT_EQ(FolderIn(settled), "Jazz");
    {
        refhost::Preferences moved(settled);
        EXPECT_TRUE(moved.HostValue(QStringLiteral("barFloats")).toBool());
    }

    // Once moved, a file that appears in the data directory again (an older version run
    // since) is left alone: the configuration directory's file wins.
    WriteFolder(data + "/preferences.ini", "Old");
    EXPECT_EQ(refhost::Preferences::SettleFile(config, data), settled);
    EXPECT_EQ(FolderIn(settled), "Jazz");
    EXPECT_EQ(FolderIn(data + "/preferences.ini"), "Old");
}

TEST(PreferencesPlaceTest, WithNothingToMoveOrOneDirectoryTheFileIsTheConfigurations) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath("data");
    const QString config = dir.filePath("config");
    ASSERT_TRUE(QDir().mkpath(data));
    EXPECT_EQ(refhost::Preferences::SettleFile(config, data), config + "/preferences.ini");

    // --data keeps the library and the preferences together.
    WriteFolder(data + "/preferences.ini", "Rock");
    EXPECT_EQ(refhost::Preferences::SettleFile(data, data + "/"), data + "/preferences.ini");
    EXPECT_EQ(FolderIn(data + "/preferences.ini"), "Rock");
}

TEST(PreferencesPlaceTest, PreferencesThatCannotMoveStayWhereTheyAre) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    WriteFolder(data + "/preferences.ini", "Blues");
    // A file where the configuration directory should be.
    const QString blocked = dir.filePath("config");
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    testing::internal::CaptureStderr();
    const QString settled = refhost::Preferences::SettleFile(blocked + "/refhost", data);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settled, data + "/preferences.ini");
    EXPECT_EQ(FolderIn(settled), "Blues");
    EXPECT_NE(said.find("could not be moved"), std::string::npos) << said;
}

} // namespace
