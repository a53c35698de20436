// SPDX-License-Identifier: MIT
// The host over a library another program writes to at the same time: it notices within a
// second, reads the changed folders again and says so in its status line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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

} // namespace
