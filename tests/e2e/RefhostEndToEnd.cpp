// The real host with the real module: a scripted session that floats and docks the bar,
// hides it and shows it again from the main menu, adds a preset through the bar's menu and
// the store's dialog, plays it, exports it from the list's context menu, and leaves a
// screenshot. The host exits 0 only when every action worked and the module gave back every
// reference and registration it took.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <string>

#include "refhost/PresetDatabase.h"

namespace {

TEST(RefhostEndToEnd, AScriptedSessionEndsCleanlyAndLeavesAScreenshot) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString data = work.filePath("data");
    const QString shot = work.filePath("refhost.png");

    QProcess host;
    host.setProgram(QStringLiteral(REFHOST_PATH));
    host.setArguments({"--data", data,
                       // floated, then docked by moving the frame onto the panel area
                       "--script", "float", "--script", "moveframe area",
                       // hidden, then shown again from the item the module put in Tools
                       "--script", "hide", "--script", "tools 0",
                       "--script", "folder Radio",
                       "--script", "open Harbour Lights|http://example.org/harbour",
                       "--script", "wait 700",
                       "--script", "choose 2001",
                       "--script", "answer addPreset name=Harbour Lights Live|folder=Radio",
                       "--script", "click",
                       "--script", "select 3",
                       "--script", "activate",
                       "--script", "choose 2006",
                       "--script", "answer exportFile file=" + work.filePath("one.m3u"),
                       "--script", "rightclick 3",
                       "--script", "wait 800",
                       "--screenshot", shot});
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start();
    ASSERT_TRUE(host.waitForStarted(10000));
    ASSERT_TRUE(host.waitForFinished(60000)) << "the host did not finish";
    const std::string output = host.readAll().toStdString();
    ASSERT_EQ(host.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(host.exitCode(), 0) << output;

    QImage image(shot);
    ASSERT_FALSE(image.isNull()) << "no readable PNG at " << shot.toStdString();
    EXPECT_GE(image.width(), 315);
    EXPECT_GE(image.height(), 200);

    refhost::PresetDatabase library;
    ASSERT_TRUE(library.Open(QDir(data).filePath("presets.sqlite").toStdString(), false));
    bool added = false;
    for (const refhost::PresetRow& row : library.Presets())
        added |= row.name == "Harbour Lights Live" && row.folderName == "Radio" &&
                 row.location == "http://example.org/harbour";
    EXPECT_TRUE(added) << "the preset added through the bar is not in the library";

    QFile playlist(work.filePath("one.m3u"));
    ASSERT_TRUE(playlist.open(QIODevice::ReadOnly)) << "the preset was not exported";
    EXPECT_EQ(playlist.readAll().toStdString(),
              "#EXTM3U\n#EXTINF:-1,Harbour Lights Live\nhttp://example.org/harbour\n");

    QSettings preferences(QDir(data).filePath("preferences.ini"), QSettings::IniFormat);
    EXPECT_EQ(preferences.value("preferences/70").toString().toStdString(), "Radio");
}

} // namespace
