// SPDX-License-Identifier: MIT
// Where the host's file dialogs open: the user's music folder (or home, when there is none),
// never the working directory; then where the user last chose a file or a directory.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/HostDialogs.h"
#include "tests/refhost/EnglishTexts.h"

namespace {

QString Start() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return QDir(!music.isEmpty() && QDir(music).exists() ? music : QDir::homePath()).absolutePath();
}

TEST(FileDialogsTest, TheyOpenInTheMusicFolderAndThenWhereTheUserLastWas) {
    refhosttest::UseHostEnglish();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The working directory is somewhere else altogether.
    ASSERT_TRUE(QDir(work.path()).mkdir("cwd"));
    ASSERT_TRUE(QDir(work.path()).mkdir("lists"));
    ASSERT_TRUE(QDir(work.path()).mkdir("music"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(work.filePath("cwd"));
    const QString lists = QDir(work.filePath("lists")).absolutePath();
    const QString music = QDir(work.filePath("music")).absolutePath();

    refhost::DialogAnswerer answerer;
    refhost::HostDialogs dialogs(&answerer);
    QString path;
    refhost::PlaylistFormat format = refhost::PlaylistFormat::M3u8;
    answerer.Queue({"importFile", true, {{"file", lists + "/a.m3u"}}});
    ASSERT_TRUE(dialogs.AskImportFile(nullptr, path));
    answerer.Queue({"exportFile", true, {{"file", music + "/b.m3u8"}}});
    ASSERT_TRUE(dialogs.AskExportFile(nullptr, "b", path, format));
    answerer.Queue({"scanFolder", true, {{"directory", lists}}});
    bool deep = true;
    ASSERT_TRUE(dialogs.AskScanDirectory(nullptr, "Jazz", path, deep));
    answerer.Queue({"importFile", false, {}});
    EXPECT_FALSE(dialogs.AskImportFile(nullptr, path));

    const QStringList opened = [&] {
        QStringList all;
        for (const auto& shown : answerer.Shown())
            all << shown.value("opensIn");
        return all;
    }();
    // First the music folder; then the folder of the file chosen, or the directory itself.
    EXPECT_EQ(opened, (QStringList{Start(), lists, music, lists}));
    QDir::setCurrent(before);
}

} // namespace
