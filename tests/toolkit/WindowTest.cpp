// SPDX-License-Identifier: MIT
#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "host/toolkit/CKQColor.h"
#include "host/toolkit/CKQCursor.h"
#include "host/toolkit/CKQDC.h"
#include "host/toolkit/CKQDrawHelper.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQIcon.h"
#include "host/toolkit/CKQListBox.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "platform/toolkit/QtBridge.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace {

using kqtest::ToolkitTest;

// Lookup goes by the widget inside the handle, not by the address of the _KQxWindow that carries
// it: the local struct and the one host returns both lead to the same wrapper.
TEST_F(ToolkitTest, AForeignWidgetIsWrappedAndFoundByItsHandle) {
    _KQxWindow native{hostWidget.get()};
    EXPECT_EQ(&host, XKQWindow::GetKQWindow(&native));
    EXPECT_EQ(&host, XKQWindow::GetKQWindow(host.GetNativeWindow()));
    XKQWindow second;
    // hostWidget already belongs to host, so a second wrapper is refused with 0 and the first
    // keeps its claim.
    EXPECT_EQ(0, second.Attach(native));
    QWidget stranger;
    // Looking up a widget that was never attached gives null; it does not make a wrapper on the
    // way.
    EXPECT_EQ(nullptr, XKQWindow::GetKQWindow(_KQxWindow{&stranger}));
    EXPECT_EQ(nullptr, XKQWindow::GetKQWindow(nullptr));

    CKQListBox list;
    ASSERT_EQ(1, list.Create(9, &host, 10, 20, 120, 80, KQ_WS_VISIBLE));
    EXPECT_EQ(&list, XKQWindow::GetKQWindow(list.GetNativeWindow()));
    EXPECT_EQ(&host, list.GetParent());
    EXPECT_EQ(hostWidget.get(), KqWidgetOf(&list)->parentWidget());
    EXPECT_EQ(10, list.GetPosition().x);
    EXPECT_EQ(20, list.GetPosition().y);
    EXPECT_EQ(9, list.GetId());

    // Letting go of the wrapper leaves the host's widget alone.
    host.Detach();
    EXPECT_EQ(nullptr, XKQWindow::GetKQWindow(&native));
    EXPECT_TRUE(hostWidget->isVisible());
    // Attaching succeeds only because Detach gave up the claim on the widget, and it leaves host
    // wrapped again for what the fixture does next.
    ASSERT_EQ(1, host.Attach(native));
}

// The C operation a module finds at run time makes a wrapper of its own; deleting it lets go
// of the widget without destroying it.
TEST_F(ToolkitTest, AdoptingANativeWindowMakesAWrapperThatDeletingLetsGo) {
    // A null pointer and a struct that holds a null widget are separate cases, and both are
    // refused.
    EXPECT_EQ(nullptr, KqAdoptNativeWindow(nullptr));
    _KQxWindow none{nullptr};
    EXPECT_EQ(nullptr, KqAdoptNativeWindow(&none));
    _KQxWindow wrapped{hostWidget.get()};
    EXPECT_EQ(nullptr, KqAdoptNativeWindow(&wrapped)) << "the fixture's window wraps it already";

    QWidget plain;
    _KQxWindow native{&plain};
    CKQWindow* adopted = KqAdoptNativeWindow(&native);
    ASSERT_NE(nullptr, adopted);
    EXPECT_EQ(adopted, XKQWindow::GetKQWindow(&native));
    EXPECT_EQ(nullptr, KqAdoptNativeWindow(&native)) << "one wrapper per widget";
    CKQListBox list;
    ASSERT_EQ(1, list.Create(3, adopted, 0, 0, 50, 50, KQ_WS_VISIBLE));
    EXPECT_EQ(&plain, KqWidgetOf(&list)->parentWidget());
    // The child list goes first, so the adopted wrapper is deleted with no window left under it.
    list.Destroy();
    delete adopted;
    EXPECT_EQ(nullptr, XKQWindow::GetKQWindow(&native));
    CKQWindow again;  // the widget is still there, free to be wrapped again
    // again is declared after plain, so it is destroyed first, while the widget it wraps still
    // exists.
    EXPECT_EQ(1, again.Attach(native));
}

// Deleting the host widget also deletes the list's widget, because Qt parents own their children.
// Both wrappers live on and must then answer every call here as windows that no longer exist.
TEST_F(ToolkitTest, WindowsOutliveTheirWidgetsWithoutDanglingHandles) {
    CKQListBox list;
    ASSERT_EQ(1, list.Create(1, &host, 0, 0, 100, 100, KQ_WS_VISIBLE));
    list.AddString("one");
    // The handle is copied while the widget is alive, so after the reset it is stale. The lookup
    // below must give null for it without reading the deleted widget.
    _KQxWindow gone = list.GetNativeWindow();
    hostWidget.reset();
    EXPECT_EQ(0, host.Exists());
    EXPECT_EQ(0, list.Exists());
    EXPECT_EQ(nullptr, list.GetNativeWindow().handle);
    EXPECT_EQ(nullptr, XKQWindow::GetKQWindow(&gone));
    // One string was added before, yet the count is 0 now. AddString reports failure as -1, since
    // 0 would be a valid index, while Show and AddToolTip report it as 0.
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(-1, list.AddString("two"));
    EXPECT_EQ(0, list.Show(1));
    EXPECT_EQ(0, list.AddToolTip("tip"));
    // The fixture needs a host again for its own tear-down.
    hostWidget = std::make_unique<QWidget>();
    host.Detach();
    ASSERT_EQ(1, host.Attach(_KQxWindow{hostWidget.get()}));
}

// Destroys itself on Enter, as a panel may close from inside a control's event.
class SelfDestroyingList : public CKQListBox {
public:
    int OnEvent(CKQEvent& event) override {
        if (event.classWord == KQ_EVENT_NOTIFY && event.typeWord == KQ_NOTIFY_ENTER) {
            // The handler returns 1 straight after Destroy and skips the base class, which would
            // otherwise go on handling the event for a window that is gone.
            Destroy();
            return 1;
        }
        return CKQListBox::OnEvent(event);
    }
};

TEST_F(ToolkitTest, AWindowDestroyedByItsOwnEventIsTornDownSafely) {
    auto* list = new SelfDestroyingList;
    ASSERT_EQ(1, list->Create(1, &host, 0, 0, 100, 100, KQ_WS_VISIBLE));
    // QPointer turns null when the widget is really deleted, so it can be tested after both the
    // wrapper and the widget have gone.
    QPointer<QWidget> widget = KqWidgetOf(list);
    QTest::keyClick(widget.data(), Qt::Key_Return);
    // keyClick delivers the key before it returns, so OnEvent has run by now. The wrapper counts
    // as gone at once, while the widget is only required to be gone after FlushDeletes.
    EXPECT_EQ(0, list->Exists());
    delete list;
    kqtest::FlushDeletes();
    EXPECT_TRUE(widget.isNull());
}

// On Enter runs a loop of its own, as a host's menu does, and is destroyed from inside it.
class ListDestroyedInANestedLoop : public CKQListBox {
public:
    int OnEvent(CKQEvent& event) override {
        if (event.classWord == KQ_EVENT_NOTIFY && event.typeWord == KQ_NOTIFY_ENTER) {
            // The widget is remembered before Destroy parts it from the wrapper; afterwards only
            // this pointer can tell whether it is still alive.
            QPointer<QWidget> widget = KqWidgetOf(this);
            QEventLoop loop;
            // A zero timer fires only once loop.exec() is turning, so Destroy runs inside the
            // inner loop while the key event is still on the stack below it.
            QTimer::singleShot(0, &loop, [this, &loop] {
                Destroy();
                // A few more turns of the inner loop, so that it would run a deletion it
                // had been handed.
                QTimer::singleShot(10, &loop, &QEventLoop::quit);
            });
            loop.exec();
            // Writing to the member is valid here because Destroy ends the window, not the C++
            // object, which lives on the test's stack.
            widgetOutlivedTheLoop = !widget.isNull();
            return 1;
        }
        return CKQListBox::OnEvent(event);
    }
    // Starts false, so the test also fails if the Enter notification never reaches the handler.
    bool widgetOutlivedTheLoop = false;
};

TEST_F(ToolkitTest, AWindowDestroyedInsideANestedLoopOfItsHandlerWaitsForTheHandler) {
    ListDestroyedInANestedLoop list;
    ASSERT_EQ(1, list.Create(1, &host, 0, 0, 100, 100, KQ_WS_VISIBLE));
    QPointer<QWidget> widget = KqWidgetOf(&list);
    QTest::keyClick(widget.data(), Qt::Key_Return);
    EXPECT_TRUE(list.widgetOutlivedTheLoop) << "deleted while its key event was being handled";
    EXPECT_EQ(0, list.Exists());
    // The key delivery has returned, so no handler is left on the stack and the waiting deletion
    // may now run.
    kqtest::FlushDeletes();
    EXPECT_TRUE(widget.isNull()) << "deleted once the outermost delivery is over";
}

// QWidget::setParent on its own hides a widget and moves it to (0, 0), so SetParent has to put
// back both the position (15, 25) and the visibility.
TEST_F(ToolkitTest, SetParentMovesAChildKeepingPositionAndVisibility) {
    QWidget otherWidget;
    // Qt counts a child as visible only while its ancestors are, so the new parent is shown before
    // the move.
    otherWidget.show();
    XKQWindow other;
    ASSERT_EQ(1, other.Attach(_KQxWindow{&otherWidget}));
    CKQListBox list;
    ASSERT_EQ(1, list.Create(1, &host, 15, 25, 100, 100, KQ_WS_VISIBLE));
    ASSERT_EQ(1, list.SetParent(&other));
    EXPECT_EQ(&otherWidget, KqWidgetOf(&list)->parentWidget());
    EXPECT_EQ(15, list.GetPosition().x);
    EXPECT_EQ(1, list.IsShown());
    list.SetParent(&host);
    EXPECT_EQ(&host, list.GetParent());

    CKQxPoint p{3, 4};
    // Both calls convert the point in place, so the round trip must give (3, 4) again wherever the
    // window lies on the screen.
    list.ClientToScreen(p);
    list.ScreenToClient(p);
    EXPECT_EQ(3, p.x);
    EXPECT_EQ(4, p.y);
}

// Shows the hand over lines, as the module's preset list does.
class HandCursorList : public CKQListBox {
public:
    HandCursorList() { hand.Load(KQ_CURSOR_HAND); }
    // The pointer position comes from CKQSystemInfo in screen coordinates and must be converted
    // before the hit test. ItemFromPoint gives -1 where there is no line; the event then goes to
    // the base class, which brings back the arrow.
    int OnEvent(CKQEvent& event) override {
        if (event.classWord == KQ_EVENT_WINDOW && event.typeWord == KQ_WINDOW_SETCURSOR) {
            CKQxPoint at{0, 0};
            CKQSystemInfo::GetCursorPosition(&at);
            ScreenToClient(at);
            if (ItemFromPoint(at) != -1) {
                CKQSystemInfo::SetCursor(hand);
                return 1;
            }
        }
        return CKQListBox::OnEvent(event);
    }
    CKQCursor hand;
};

TEST_F(ToolkitTest, TheCursorEventLetsAWindowShowItsCursorAndTheDefaultRestoresTheArrow) {
    HandCursorList list;
    ASSERT_EQ(1, list.Create(1, &host, 0, 0, 150, 120, KQ_WS_VISIBLE));
    list.AddString("line");
    QWidget* client = KqClientWidgetOf(&list);
    CKQxRect line{0, 0, 0, 0};
    list.GetItemRect(0, &line);

    // GetItemRect gives the line in client coordinates; the small offset puts the point just
    // inside its top left corner.
    QPoint overLine(line.left + 3, line.top + 2);
    QPoint global = client->mapToGlobal(overLine);
    CKQxPoint cursor{global.x(), global.y()};
    // The handler asks CKQSystemInfo for the position, so the override must name the same spot as
    // the simulated move; otherwise it would not test the point meant here.
    CKQSystemInfo::OverrideCursorPosition(&cursor);
    QTest::mouseMove(client, overLine);
    EXPECT_EQ(KQ_CURSOR_HAND, CKQSystemInfo::GetCurrentCursorId());
    EXPECT_EQ(Qt::PointingHandCursor, client->cursor().shape());

    // With a single line in the list, a point three pixels above the bottom edge lies under the
    // last line and hits nothing.
    QPoint below(5, client->height() - 3);
    global = client->mapToGlobal(below);
    cursor = CKQxPoint{global.x(), global.y()};
    CKQSystemInfo::OverrideCursorPosition(&cursor);
    QTest::mouseMove(client, below);
    EXPECT_EQ(KQ_CURSOR_ARROW, CKQSystemInfo::GetCurrentCursorId());
    EXPECT_EQ(Qt::ArrowCursor, client->cursor().shape());
    CKQCursor unknown;
    // An id that is not a known cursor makes Load return 0.
    EXPECT_EQ(0, unknown.Load(0x1234));
}

TEST_F(ToolkitTest, SystemFactsHaveOverridesAndRealDefaults) {
    int32_t fx = 0, fy = 0;
    CKQSystemInfo::GetScreenMappingFactors(&fx, &fy);
    EXPECT_GT(fx, 0);
    EXPECT_GT(fy, 0);
    CKQSystemInfo::OverrideScreenMappingFactors(125, 150);
    CKQSystemInfo::GetScreenMappingFactors(&fx, &fy);
    EXPECT_EQ(125, fx);
    EXPECT_EQ(150, fy);

    CKQxRect area{0, 0, 800, 600};
    CKQSystemInfo::OverrideWorkArea(&area);
    CKQxRect got{1, 1, 1, 1};
    CKQSystemInfo::GetWorkArea(&got);
    EXPECT_EQ(800, got.right);
    // Null removes the override, and the area read next must again have a width above zero.
    CKQSystemInfo::OverrideWorkArea(nullptr);
    CKQSystemInfo::GetWorkArea(&got);
    EXPECT_GT(got.right - got.left, 0);

    // Overridden metrics make text size plain arithmetic: "Edit" has 4 characters of 7, so it is
    // 28 wide, and 13 high.
    CKQSystemInfo::OverrideTextMetrics(7, 13);
    CKQScreenDC dc;
    CKQxSize extent = dc.GetTextExtent("Edit");
    EXPECT_EQ(28, extent.cx);
    EXPECT_EQ(13, extent.cy);
    EXPECT_EQ(13, dc.GetCharHeight());
    CKQSystemInfo::ClearOverrides();
    // The same DC measures with real metrics as soon as the overrides are cleared; an empty text
    // still has no width.
    EXPECT_GT(dc.GetTextExtent("Edit").cx, 0);
    EXPECT_EQ(0, dc.GetTextExtent("").cx);
}

TEST_F(ToolkitTest, FontsAreMeasuredAndTheDCGivesBackThePreviousOne) {
    KQxFontHandle big = CKQFont::CreateNativeFont(nullptr, 40, 1, 0);
    ASSERT_NE(nullptr, big);
    CKQWindowDC dc(&host);
    CKQxSize normal = dc.GetTextExtent("Presets");
    // Declared outside the block because it must outlive the borrowed font: SetFont returns the
    // font that was selected before, and setting that again restores the first width.
    CKQFont previous;
    {
        // The CKQFont only borrows the handle. Its end does not destroy big, which is used again
        // below and is freed by DestroyNativeFont.
        CKQFont borrowed(big);
        previous = dc.SetFont(borrowed);
    }
    EXPECT_GT(dc.GetTextExtent("Presets").cx, normal.cx);
    dc.SetFont(previous);
    EXPECT_EQ(normal.cx, dc.GetTextExtent("Presets").cx);

    // A window keeps its own copy: the caller's font object may go at once.
    {
        CKQFont borrowed(big);
        ASSERT_EQ(1, host.SetFont(borrowed, 1));
    }
    ASSERT_NE(nullptr, host.GetFont());
    EXPECT_EQ(40, hostWidget->font().pixelSize());
    // The native font goes before host's font is measured, so that measurement works only if the
    // window's copy does not depend on it.
    CKQFont::DestroyNativeFont(big);
    CKQScreenDC screen;
    ASSERT_EQ(1, screen.SelectNewFont(*host.GetFont()));
    EXPECT_GT(screen.GetTextExtent("Presets").cx, normal.cx);
    EXPECT_TRUE(CKQDrawHelper::GetControlsFont().IsValid());
}

TEST_F(ToolkitTest, AHostsPainterBecomesADeviceContextTheModuleCanFill) {
    QImage canvas(40, 30, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The scopes set the order of ending: first the CKQDC, then its handle, then the painter,
        // and only then are the canvas pixels read.
        QPainter painter(&canvas);
        KQxDCHandle handle = KqCreatePainterDC(&painter);
        {
            CKQDC dc(handle);
            dc.FillRectangle(CKQxRect{0, 0, 20, 30}, CKQBrush(CKQColor::FromRGB(0, 0, 255), 8));
            dc.FillRectangle(CKQxRect{20, 0, 40, 30}, CKQBrush(CKQColor::FromRGB(0, 0, 255),
                                                                KQ_BS_HOLLOW));
        }
        KqDestroyPainterDC(handle);
    }
    // Right and bottom edges are exclusive: the rectangle 0, 0, 20, 30 fills up to pixel (19, 29).
    // Pixel (20, 0) belongs to the second rectangle, whose hollow brush leaves it white.
    EXPECT_EQ(QColor(0, 0, 255), canvas.pixelColor(19, 29));
    EXPECT_EQ(QColor(Qt::white), canvas.pixelColor(20, 0));
    // Outside a paint, drawing is dropped and measuring still works.
    CKQWindowDC outside(&host);
    EXPECT_EQ(1, outside.FillRectangle(CKQxRect{0, 0, 5, 5}, CKQDrawHelper::Get3dFaceBrush()));
    EXPECT_GT(outside.GetTextExtent("x").cy, 0);
}

TEST_F(ToolkitTest, BitmapFilesBecomeBitmapsWithMagentaTransparent) {
    QImage source(3, 2, QImage::Format_Indexed8);
    source.setColorTable({qRgb(255, 0, 255), qRgb(10, 20, 30)});
    // Each pixel gets palette entry 1, then (0, 0) alone gets entry 0, the magenta one, so
    // transparency can be checked beside a neighbour that must stay opaque.
    source.fill(1);
    source.setPixel(0, 0, 0);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "BMP"));

    KQxBitmapHandle bitmap =
        CKQBitmap::CreateFromFile(reinterpret_cast<const uint8_t*>(file.constData()),
                                  static_cast<uint32_t>(file.size()));
    ASSERT_NE(nullptr, bitmap);
    CKQxSize size = CKQBitmap::GetSize(bitmap);
    EXPECT_EQ(3, size.cx);
    EXPECT_EQ(2, size.cy);
    QImage image = KqImageOfBitmap(bitmap);
    // Magenta comes back with alpha 0. The next pixel is compared with qRgb, which sets alpha to
    // 255, so its opacity is checked along with its colour.
    EXPECT_EQ(0, qAlpha(image.pixel(0, 0)));
    EXPECT_EQ(qRgb(10, 20, 30), image.pixel(1, 0));
    KQxIconHandle icon = CKQIcon::CreateFromBitmap(bitmap);
    EXPECT_NE(nullptr, icon);
    CKQIcon::Destroy(icon);
    CKQBitmap::Destroy(bitmap);

    // A truncated file is refused whole.
    EXPECT_EQ(nullptr, CKQBitmap::CreateFromFile(reinterpret_cast<const uint8_t*>(file.constData()),
                                                 20));
    // Null data is refused even though the size claims 100 bytes.
    EXPECT_EQ(nullptr, CKQBitmap::CreateFromFile(nullptr, 100));
}

} // namespace
