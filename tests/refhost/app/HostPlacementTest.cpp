// SPDX-License-Identifier: MIT
// The host with the real bar, in this process: where the bar is when the host ends is where
// the next start puts it, brought onto the desktop there is then; and the clip's texts,
// however long, never widen the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "host/toolkit/CKQSystemInfo.h"
#include "refhost/app/HostApplication.h"
#include "refhost/ui/MainWindow.h"
#include "refhost/ui/PanelArea.h"
#include "refhost/app/Preferences.h"
#include "tests/refhost/store/StoreFixture.h"

namespace {

refhost::MainWindow* MainWindowNow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<refhost::MainWindow*>(top))
            return window;
    return nullptr;
}

// One run of the host over the data directory, from Start to the end a person gives it by
// closing the main window.
class HostRun {
public:
    explicit HostRun(const QString& data) {
        refhost::HostOptions options;
        options.dataDirectory = data;
        options.quitAfterScript = true;  // nothing may wait for a person
        host = std::make_unique<refhost::HostApplication>(options);
        started = host->Start() && host->PanelLoaded();
        window = MainWindowNow();
        Settle();
    }
    ~HostRun() { Quit(); }

    void Quit() {
        if (!host)
            return;
        if (window)
            window->close();
        host->Shutdown();
        host.reset();
        Settle();
    }

    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    std::unique_ptr<refhost::HostApplication> host;
    refhost::MainWindow* window = nullptr;
    bool started = false;
};

class HostPlacementTest : public testing::Test {
protected:
    void SetUp() override {
        refhosttest::EnsureApplication();
        ASSERT_TRUE(dir.isValid());
        CKQSystemInfo::OverrideWorkArea(&desktop);
        CKQSystemInfo::OverrideFrameSize(&border);
    }
    void TearDown() override { CKQSystemInfo::ClearOverrides(); }

    QString Data() const { return dir.filePath(QStringLiteral("data")); }

    QTemporaryDir dir;
    CKQxRect desktop{0, 0, 1280, 1000};
    CKQxSize border{10, 30};
};

TEST_F(HostPlacementTest, TheFloatingBarAndTheDockedHeightComeBackAfterARestart) {
    int lastHeight = 0;
    {
        HostRun run(Data());
        ASSERT_TRUE(run.started);
        run.window->findChild<QAction*>(QStringLiteral("floatBar"))->trigger();
        QWidget* frame = run.host->FloatingFrame();
        ASSERT_TRUE(frame);
        // well away from the panel area, which would dock it
        frame->move(830, 520);
        frame->resize(260, 230);
        HostRun::Settle();
    }
    {
        HostRun run(Data());
        ASSERT_TRUE(run.started);
        ASSERT_TRUE(run.host->BarFloats());
        QWidget* frame = run.host->FloatingFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->pos(), QPoint(830, 520));
        EXPECT_EQ(frame->size(), QSize(260, 230));
        EXPECT_FALSE(run.window->floatAction->isEnabled());
        EXPECT_TRUE(run.window->dockAction->isEnabled());

        // docked again, and the bar asks for a taller area
        run.window->dockAction->trigger();
        HostRun::Settle();
        ASSERT_FALSE(run.host->BarFloats());
        const int asked = run.window->panelArea->height() + 37;
        run.host->PanelSizeChanged(7, CKQxSize{0, asked});  // 7: the host's number for the bar
        HostRun::Settle();
        ASSERT_EQ(run.window->panelArea->height(), asked);
        lastHeight = asked;
    }
    HostRun run(Data());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.host->BarFloats());
    EXPECT_FALSE(run.host->FloatingFrame());
    // the height of the last run, not the bar's own first height
    EXPECT_EQ(run.window->panelArea->height(), lastHeight);
    EXPECT_TRUE(run.window->floatAction->isEnabled());
}

// The frame was saved on a desktop that is not there any more: it comes back onto the work
// area there is now, as near to where it was as it fits, and no larger than that area.
TEST_F(HostPlacementTest, ASavedPlaceOffTheDesktopOfNowComesBackOntoItsWorkArea) {
    const struct {
        const char* what;
        CKQxRect work;
        QPoint saved;
        QSize size;        // the bar's, inside the frame
        QPoint expectedAt;  // the frame's outer corner
        QSize expectedSize;
    } cases[] = {
        {"on the work area: left as it was", {0, 0, 800, 600}, {123, 77}, {200, 150}, {123, 77}, {200, 150}},
        {"a monitor to the left is gone", {0, 0, 800, 600}, {-1500, 200}, {200, 150}, {0, 200}, {200, 150}},
        {"past the right and bottom edges", {0, 0, 800, 600}, {2500, 1900}, {200, 150}, {590, 420}, {200, 150}},
        {"half off the right edge", {0, 0, 800, 600}, {700, 100}, {200, 150}, {590, 100}, {200, 150}},
        {"the desktop's panel now at the top", {0, 48, 800, 600}, {100, 10}, {200, 150}, {100, 48}, {200, 150}},
        {"a second work area far off", {1000, 1000, 1800, 1600}, {100, 100}, {200, 150}, {1000, 1000}, {200, 150}},
        // saved while the screens were shown at half today's scale: more room then
        {"larger than the work area now", {0, 0, 800, 600}, {900, 500}, {1400, 1000}, {0, 0}, {790, 570}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir data;
        ASSERT_TRUE(data.isValid());
        {
            refhost::Preferences saved(data.filePath(QStringLiteral("preferences.ini")));
            saved.SetHostValue(QStringLiteral("barFloats"), true);
            saved.SetHostValue(QStringLiteral("floatingPosition"), c.saved);
            saved.SetHostValue(QStringLiteral("floatingSize"), c.size);
            ASSERT_TRUE(saved.Flush());
        }
        CKQSystemInfo::OverrideWorkArea(&c.work);
        HostRun run(data.path());
        ASSERT_TRUE(run.started);
        ASSERT_TRUE(run.host->BarFloats());
        QWidget* frame = run.host->FloatingFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->pos(), c.expectedAt);
        EXPECT_EQ(frame->size(), c.expectedSize);
    }
}

// Where the desktop leaves no room beside the window (a 1280 x 800 screen shown at twice the
// size has 640 x 400), the bar floats inside the panel area it left, with its frame's corner
// in the area. It docks only once it has been dragged out and comes back, so the first steps
// of the drag that takes it out do not dock it again; with room beside the window it goes
// there and covers nothing of the window.
TEST_F(HostPlacementTest, WithoutRoomBesideTheWindowTheBarFloatsInsideThePanelArea) {
    const struct {
        const char* what;
        CKQxRect work;
        bool inside;
    } cases[] = {
        {"1280 x 800 at 2", {0, 0, 640, 400}, true},
        {"1280 x 800 at 1.5", {0, 0, 853, 533}, true},
        {"1280 x 800 at 1", {0, 0, 1280, 800}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir data;
        ASSERT_TRUE(data.isValid());
        CKQSystemInfo::OverrideWorkArea(&c.work);
        HostRun run(data.path());
        ASSERT_TRUE(run.started);
        const QRect work(c.work.left, c.work.top, c.work.right - c.work.left,
                         c.work.bottom - c.work.top);
        const QRect window = run.window->frameGeometry();
        EXPECT_TRUE(work.contains(window));
        run.window->floatAction->trigger();
        HostRun::Settle();
        QWidget* frame = run.host->FloatingFrame();
        ASSERT_TRUE(frame);
        ASSERT_TRUE(run.host->BarFloats());
        const QRect area(run.window->panelArea->mapToGlobal(QPoint(0, 0)),
                         run.window->panelArea->size());
        const QRect outer = frame->frameGeometry();
        EXPECT_TRUE(work.contains(outer));
        if (!c.inside) {
            EXPECT_FALSE(outer.intersects(window));
            continue;
        }
        EXPECT_TRUE(area.contains(outer));
        // a step of a drag inside the area
        frame->move(frame->pos() + QPoint(6, 3));
        HostRun::Settle();
        EXPECT_TRUE(run.host->BarFloats()) << "docked before it left the area";
        // out of the area, and back onto it
        frame->move(area.left(), std::max(work.top(), area.top() - outer.height() - 40));
        HostRun::Settle();
        EXPECT_TRUE(run.host->BarFloats());
        frame->move(area.topLeft() + QPoint(30, 10));
        HostRun::Settle();
        EXPECT_FALSE(run.host->BarFloats()) << "not docked when it came back";
    }
}

// A title or source of any length is cut to the label's width, whole in its tooltip, and
// the window keeps its size; a wider window shows more of it.
TEST(HostClipTextTest, ALongTitleOrSourceNeverWidensTheMainWindow) {
    refhosttest::EnsureApplication();
    refhost::MainWindow window;
    window.resize(720, 440);
    window.show();
    HostRun::Settle();
    const QSize before = window.size();

    const QString title = QStringLiteral("A very long title ").repeated(17).left(300);
    const QString source =
        QStringLiteral("http://example.org/") + QString(260, QLatin1Char('x')) + QStringLiteral("/end.ogg");
    window.ShowClip(title, source, refhost::MainWindow::StateName(3));
    HostRun::Settle();
    EXPECT_EQ(window.size(), before);
    EXPECT_LE(window.minimumSizeHint().width(), before.width());

    for (refhost::ElidedLabel* label : {window.titleLabel, window.sourceLabel}) {
        EXPECT_NE(label->text(), label->FullText());
        EXPECT_TRUE(label->text().contains(QChar(0x2026))) << qPrintable(label->text());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_EQ(label->toolTip(), label->FullText());
    }
    EXPECT_EQ(window.titleLabel->FullText(), title);
    EXPECT_TRUE(window.titleLabel->text().startsWith(QStringLiteral("A very long")));
    // an address keeps both of its ends
    EXPECT_TRUE(window.sourceLabel->text().startsWith(QStringLiteral("http://example.org/")));
    EXPECT_TRUE(window.sourceLabel->text().endsWith(QStringLiteral("/end.ogg")));

    const qsizetype narrow = window.titleLabel->text().size();
    window.resize(1000, 440);
    HostRun::Settle();
    EXPECT_GT(window.titleLabel->text().size(), narrow);

    window.ShowClip(QStringLiteral("Short"), QStringLiteral("a.ogg"), refhost::MainWindow::StateName(3));
    HostRun::Settle();
    EXPECT_EQ(window.titleLabel->text(), QStringLiteral("Short"));
    EXPECT_TRUE(window.titleLabel->toolTip().isEmpty());
}

} // namespace
