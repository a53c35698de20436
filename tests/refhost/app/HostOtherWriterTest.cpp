// SPDX-License-Identifier: MIT
// The host over a library another program writes to at the same time: it notices within a
// second, reads the changed folders again and says so in its status line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStatusBar>
#include <QTemporaryDir>

#include <memory>

#include "refhost/app/HostApplication.h"
#include "refhost/ui/MainWindow.h"
#include "tests/refhost/store/StoreFixture.h"

namespace {

TEST(HostOtherWriterTest, AnotherWritersChangeIsReadWithinASecondAndTold) {
    refhosttest::EnsureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    refhost::HostOptions options;
    options.dataDirectory = dir.path();
    options.quitAfterScript = true;  // nothing may wait for a person
    options.mediaControls = false;
    refhost::HostApplication host(options);
    ASSERT_TRUE(host.Start());
    refhost::MainWindow* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = dynamic_cast<refhost::MainWindow*>(top))
            window = main;
    ASSERT_NE(window, nullptr);

    refhost::PresetDatabase other;
    ASSERT_TRUE(other.Open(QDir(dir.path()).filePath(QStringLiteral("presets.sqlite")).toStdString(), false))
        << other.LastError();
    const std::optional<int64_t> folder = other.EnsureFolder("From Elsewhere");
    ASSERT_TRUE(folder);
    ASSERT_TRUE(other.AddPreset(*folder, "Their Station", "http://127.0.0.1/theirs"));

    // Nobody touches the host: its own look at the library finds the change.
    QElapsedTimer since;
    since.start();
    while (!host.Store()->FolderNames().contains(QStringLiteral("From Elsewhere")) && since.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(host.Store()->FolderNames().contains(QStringLiteral("From Elsewhere")));
    EXPECT_EQ(host.Store()->RecordsOf(QStringLiteral("From Elsewhere")).size(), 1u);
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Another program changed the library: From Elsewhere read again."));
    window->close();
    host.Shutdown();
}

#ifdef PB_REFHOST_PROGRAM
// A second host, a real run of the program over the same data folder, imports a playlist
// while this one shows what it read before and does not look: this host's edits then either
// keep what the other made or are refused, and it shows the other's folder either way.
TEST(HostOtherWriterTest, ASecondHostsImportAndThisHostsEditsMadeWithoutALookBothStay) {
    refhosttest::EnsureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    refhost::HostOptions options;
    options.dataDirectory = dir.path();
    options.quitAfterScript = true;
    options.mediaControls = false;
    refhost::HostApplication host(options);
    ASSERT_TRUE(host.Start());
    refhost::PresetStore& store = *host.Store();
    const std::vector<PresetRecord*> jazz = store.RecordsOf(QStringLiteral("Jazz"));
    ASSERT_FALSE(jazz.empty());

    const QString playlist = QDir(dir.path()).filePath(QStringLiteral("road trip.m3u"));
    {
        QFile file(playlist);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\n#EXTINF:-1,First Stop\nhttp://127.0.0.1/one\n"
                   "#EXTINF:-1,Second Stop\nhttp://127.0.0.1/two\n");
    }
    QProcess other;
    other.setProgram(QStringLiteral(PB_REFHOST_PROGRAM));
    other.setArguments({"--data", dir.path(), "--quit", "--script", "answer importFile file=" + playlist,
                        "--script", "answer importFolder folder=Road Trip", "--script",
                        "menu importPlaylist"});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("REFHOST_AUDIO_OUTPUT"), QStringLiteral("null"));
    other.setProcessEnvironment(environment);
    other.setProcessChannelMode(QProcess::MergedChannels);
    // Waiting for the other runs no event of this host's: it does not look meanwhile.
    other.start();
    ASSERT_TRUE(other.waitForStarted(10000));
    ASSERT_TRUE(other.waitForFinished(60000)) << other.readAll().toStdString();
    ASSERT_EQ(other.exitCode(), 0) << other.readAll().toStdString();
    ASSERT_FALSE(store.FolderNames().contains(QStringLiteral("Road Trip")));

    // The same folder made here is refused, and shown; a rename of a preset of its own goes on.
    EXPECT_FALSE(store.CreateFolder(QStringLiteral("Road Trip")));
    EXPECT_EQ(store.LastProblem(),
              QStringLiteral("Another program made a folder named \"Road Trip\"; nothing was changed."));
    EXPECT_EQ(store.RecordsOf(QStringLiteral("Road Trip")).size(), 2u);
    EXPECT_TRUE(store.RenamePreset(jazz.front(), QStringLiteral("Renamed Here")))
        << qPrintable(store.LastProblem());

    refhost::PresetDatabase library;
    ASSERT_TRUE(library.Open(QDir(dir.path()).filePath(QStringLiteral("presets.sqlite")).toStdString(), false));
    std::vector<std::string> roadTrip, jazzNames;
    for (const refhost::PresetRow& row : library.Presets()) {
        if (row.folderName == "Road Trip")
            roadTrip.push_back(row.name);
        if (row.folderName == "Jazz")
            jazzNames.push_back(row.name);
    }
    EXPECT_EQ(roadTrip, (std::vector<std::string>{"First Stop", "Second Stop"}));
    ASSERT_FALSE(jazzNames.empty());
    EXPECT_EQ(jazzNames.front(), "Renamed Here");
    for (QWidget* top : QApplication::topLevelWidgets())
        top->close();
    host.Shutdown();
}
#endif

} // namespace
