// SPDX-License-Identifier: MIT
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "host/toolkit/CKQColor.h"
#include "host/toolkit/CKQDC.h"
#include "host/toolkit/CKQFrame.h"
#include "host/toolkit/CKQMenu.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "platform/toolkit/QtBridge.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace {

using kqtest::ToolkitTest;

// Answers the frame events the way a floating panel does, counting each.
class RecordingFrame : public XKQFrame {
public:
    // A result of 1 means the event was answered here; whatever is not handled goes on to the base
    // class. The native size-limit message is tested first because it is recognised by its class
    // word and message number, not by the type word.
    int OnEvent(CKQEvent& event) override {
        if (event.classWord == KQ_EVENT_NATIVE && event.Word(5) == KQ_MSG_GETMINMAXINFO) {
            auto* limits = reinterpret_cast<KQxMinMaxInfo*>(event.Word(4));
            limits->minTrackSize = CKQxPoint{0, 0};
            limits->maxTrackSize = CKQxPoint{5000, 5000};
            ++limitRequests;
            return 1;
        }
        switch (event.typeWord) {
        case KQ_WINDOW_MOVED:
            ++moves;
            return 1;
        case KQ_WINDOW_PAINT: {
            CKQPaintDC dc(this);
            dc.FillRectangle(GetClientRect(), CKQBrush(CKQColor::FromRGB(255, 0, 0), 8));
            ++paints;
            return 1;
        }
        case KQ_WINDOW_CLOSE:
            ++closeRequests;
            // Returning 1 keeps the frame open, and 0 lets the close go ahead.
            return refuseClose ? 1 : 0;
        default:
            return CKQFrame::OnEvent(event);
        }
    }
    int limitRequests = 0, moves = 0, paints = 0, closeRequests = 0;
    bool refuseClose = true;
};

class FrameTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Fixes the frame at 8 wide and 27 high in total, so the expected sizes do not depend on
        // the desktop: an outer 323 x 103 leaves a client area of 315 x 76.
        CKQxSize border{8, 27};
        CKQSystemInfo::OverrideFrameSize(&border);
    }
    void TearDown() override {
        // The frame is a member and outlives this call, so its window is destroyed explicitly
        // before the base fixture tears down.
        frame.Destroy();
        ToolkitTest::TearDown();
    }
    RecordingFrame frame;
};

TEST_F(FrameTest, TheOuterSizeAndScreenPositionIncludeTheFrame) {
    ASSERT_NE(0, frame.Create(&host, nullptr, 100, 100, 323, 103, 0x80001u, "Visual Presets"));
    frame.Show(1);
    QWidget* widget = KqWidgetOf(&frame);
    EXPECT_TRUE(widget->isWindow());
    EXPECT_EQ(QSize(315, 76), widget->size());
    CKQxRect client = frame.GetClientRect();
    EXPECT_EQ(315, client.right);
    EXPECT_EQ(76, client.bottom);
    CKQxSize outer = frame.GetSize();
    EXPECT_EQ(323, outer.cx);
    EXPECT_EQ(103, outer.cy);
    char title[32];
    frame.GetText(title, sizeof title);
    EXPECT_STREQ("Visual Presets", title);

    // The parent the toolkit keeps for a frame is the desktop: converting its position
    // through it gives the screen position.
    EXPECT_EQ(CKQWindow::GetDesktopWindow(), frame.GetParent());
    EXPECT_EQ(&host, frame.GetOwner());
    CKQxPoint at = frame.GetPosition();
    // Converts the point in place, from the parent's coordinates to the screen's.
    frame.GetParent()->ClientToScreen(at);
    EXPECT_EQ(100, at.x);
    EXPECT_EQ(100, at.y);
}

TEST_F(FrameTest, TheFrameAsksForItsTrackingLimitsAndKeepsThem) {
    ASSERT_NE(0, frame.Create(&host, nullptr, 10, 10, 200, 100, 0x80001u, "t"));
    EXPECT_GE(frame.limitRequests, 1);
    QWidget* widget = KqWidgetOf(&frame);
    EXPECT_EQ(QSize(0, 0), widget->minimumSize());
    // The limits given are outer sizes while Qt's are for the client area, so 5000 x 5000 becomes
    // 4992 x 4973. The minimum of 0 stays 0 and does not turn negative.
    EXPECT_EQ(QSize(5000 - 8, 5000 - 27), widget->maximumSize());
}

TEST_F(FrameTest, CloseRequestsMovesAndPaintsReachTheFrame) {
    ASSERT_NE(0, frame.Create(&host, nullptr, 10, 10, 200, 100, 0x80001u, "t"));
    frame.Show(1);
    QWidget* widget = KqWidgetOf(&frame);

    EXPECT_FALSE(widget->close());
    EXPECT_EQ(1, frame.closeRequests);
    EXPECT_EQ(1, frame.IsShown());

    // Creating and showing the frame may already have reported moves, so only a count above this
    // one proves that the Move below arrived.
    int moves = frame.moves;
    frame.Move(CKQxPoint{240, 130});
    // The notification may come through the event loop, so the test waits up to three seconds for
    // it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.moves > moves; }, 3000));
    EXPECT_EQ(240, frame.GetPosition().x);

    // Grabbing renders the widget and so forces a paint. The last pixel checked is the bottom
    // right corner, which shows that the fill covers the whole client area.
    QImage image = widget->grab().toImage();
    EXPECT_GE(frame.paints, 1);
    EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(5, 5));
    EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(image.width() - 1, image.height() - 1));

    frame.refuseClose = false;
    EXPECT_TRUE(widget->close());
    EXPECT_EQ(0, frame.IsShown());
}

TEST_F(FrameTest, AFrameWithAMenuHasItsClientAreaBelowTheBar) {
    CKQMenu menu;
    menu.CreatePopup();
    menu.InsertItem(-1, 42, "&Dock");
    ASSERT_NE(0, frame.Create(&host, &menu, 10, 10, 300, 200, 0x80001u, "t"));
    frame.Show(1);
    QWidget* client = KqClientWidgetOf(&frame);
    // With a menu the client area is a widget of its own inside the frame's. Only an offset above
    // 0 is required, as the bar's height depends on style and font.
    ASSERT_NE(KqWidgetOf(&frame), client);
    EXPECT_GT(client->mapTo(KqWidgetOf(&frame), QPoint(0, 0)).y(), 0);
}

} // namespace
