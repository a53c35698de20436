// SPDX-License-Identifier: MIT
// The host's window over the real engine: what it shows is what plays, and its transport
// (seek slider, keys, volume and mute) moves the player.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "platform/kernel/kqkernel.h"
#include "refhost/app/HostApplication.h"
#include "refhost/ui/MainWindow.h"
#include "refhost/player/TransportBar.h"
#include "tests/refhost/player/MediaTools.h"
#include "tests/refhost/store/StoreFixture.h"

namespace {

using refhosttest::WaitUntil;

// Searches the application's top-level widgets, because the fixture holds only the host and not
// its window. It gives the first MainWindow it meets, or null where there is none.
refhost::MainWindow* MainWindowNow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<refhost::MainWindow*>(top))
            return window;
    return nullptr;
}

// Each test gets a host of its own over a data directory inside a fresh temporary folder. The
// folder is declared before the host, so it is destroyed after it; the window is a plain pointer
// that the fixture does not own.
class HostPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        refhosttest::EnsureApplication();
        if (refhosttest::FindTool(QStringLiteral("ffmpeg")).isEmpty())
            GTEST_SKIP() << "ffmpeg is not installed: no media to play";
        ASSERT_TRUE(dir.isValid());
        refhost::HostOptions options;
        options.dataDirectory = dir.filePath(QStringLiteral("data"));
        options.quitAfterScript = true;  // nothing may wait for a person
        host = std::make_unique<refhost::HostApplication>(options);
        ASSERT_TRUE(host->Start());
        window = MainWindowNow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // This runs after a skip or a failed SetUp too, when the host or the window may still be
        // null. The window is closed while its host is still there.
        if (host) {
            if (window)
                window->close();
            host->Shutdown();
            host.reset();
        }
    }
    refhost::Player& Player() { return host->MediaPlayer(); }

    QTemporaryDir dir;
    std::unique_ptr<refhost::HostApplication> host;
    refhost::MainWindow* window = nullptr;
};

TEST_F(HostPlaybackTest, AClipThatCannotPlaySaysWhyAndNeverShowsPlaying) {
    // Nothing has made this file, so the player has to fail. The failure is waited for, not read
    // straight after Open.
    Player().Open(QStringLiteral("Gone"), dir.filePath(QStringLiteral("gone.mp3")), false);
    ASSERT_TRUE(WaitUntil([&] { return !Player().Problem().isEmpty(); }, 10000));
    EXPECT_EQ(Player().State(), refhost::kStopped);
    EXPECT_EQ(window->statusBar()->currentMessage(), Player().Problem());
    EXPECT_TRUE(window->stateLabel->text().contains(Player().Problem())) << qPrintable(window->stateLabel->text());
    EXPECT_FALSE(window->stateLabel->text().contains(refhost::MainWindow::StateName(refhost::kPlaying)));
    EXPECT_FALSE(window->transportBar->seekSlider->isEnabled());
}

TEST_F(HostPlaybackTest, TheTransportShowsThePositionAndLengthAndItsKeysAndSlidersMoveThePlayer) {
    // 65001 is the code page number of UTF-8; the last line of the test sets 0 again.
    KqSetCodePage(65001);
    const QString path = dir.filePath(QStringLiteral("tone.ogg"));
    ASSERT_TRUE(refhosttest::MakeTone(path, 30, QStringLiteral("Long Tone"), QStringLiteral("Band")));
    Player().Open(QStringLiteral("Tone"), path, false);
    refhost::TransportBar* bar = window->transportBar;
    // Both conditions are needed: the slider's maximum is read below, and a slider that is not
    // enabled yet may have no length to show.
    ASSERT_TRUE(WaitUntil([&] { return Player().State() == refhost::kPlaying && bar->seekSlider->isEnabled(); },
                          15000));
    // Open was given "Tone", but the window goes over to the artist and title in the file's tags.
    // FullText is compared because the label's own text may be cut.
    ASSERT_TRUE(WaitUntil([&] { return window->titleLabel->FullText() == QStringLiteral("Band \u2013 Long Tone"); },
                          5000))
        << qPrintable(window->titleLabel->FullText());
    EXPECT_NEAR(bar->seekSlider->maximum(), 30000, 200);
    EXPECT_TRUE(bar->timeLabel->text().endsWith(QStringLiteral("/ 0:30"))) << qPrintable(bar->timeLabel->text());

    // The keys: Right seeks on, Space pauses and plays, Left seeks back.
    int64_t before = Player().PositionMilliseconds();
    QTest::keyClick(window, Qt::Key_Right);
    ASSERT_TRUE(WaitUntil([&] { return Player().PositionMilliseconds() >= before + 4500; }, 5000));
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(WaitUntil([&] { return Player().State() == refhost::kPaused; }, 5000));
    EXPECT_TRUE(window->stateLabel->text().startsWith(refhost::MainWindow::StateName(refhost::kPaused)));
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(WaitUntil([&] { return Player().State() == refhost::kPlaying; }, 5000));
    // The step back needs the Right key's seek before it, which left the position at 4500 or more.
    // From 6000, say, a reading of 2500 or less passes; playing on only raises the position, so it
    // cannot meet this by itself.
    before = Player().PositionMilliseconds();
    QTest::keyClick(window, Qt::Key_Left);
    ASSERT_TRUE(WaitUntil([&] { return Player().PositionMilliseconds() <= before - 3500; }, 5000));

    // The slider: a drag seeks where it is let go, and the slider follows the clip.
    bar->seekSlider->setSliderDown(true);
    // Moving the position between slider down and slider up makes the same signals as a drag with
    // the mouse. 21000 of about 30000 leaves some nine seconds to play while the test waits.
    bar->seekSlider->setSliderPosition(21000);
    bar->seekSlider->setSliderDown(false);
    ASSERT_TRUE(WaitUntil([&] { return Player().PositionMilliseconds() >= 21000; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return bar->seekSlider->value() >= 21000; }, 2000));

    // Volume and mute reach the engine.
    bar->volumeSlider->setValue(35);
    // Read without waiting: the slider's signal has to have reached the player by the time
    // setValue returns. The same goes for the clicks on the mute button, the second of which
    // undoes the first.
    EXPECT_EQ(Player().Volume(), 35);
    EXPECT_FALSE(Player().Muted());
    bar->muteButton->click();
    EXPECT_TRUE(Player().Muted());
    bar->muteButton->click();
    EXPECT_FALSE(Player().Muted());
    KqSetCodePage(0);
}

} // namespace
