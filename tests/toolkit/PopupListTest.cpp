// SPDX-License-Identifier: MIT
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "host/toolkit/CKQPopupList.h"
#include "platform/toolkit/QtBridge.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace {

using kqtest::RecordingRouter;
using kqtest::ToolkitTest;

class PopupListTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ASSERT_EQ(1, popup.Create(5200, &host, 5, 6, 105, 250, 0x10008200u, 5));
        popup.AddObserver(&observer, 0x80000000u, -1);
    }
    void TearDown() override {
        popup.Destroy();
        ToolkitTest::TearDown();
    }
    CKQPopupList popup;
    RecordingRouter observer;
};

TEST_F(PopupListTest, OnlyTheUsersChoiceRaisesTheSelectionEvent) {
    for (const char* name : {"Rock", "Jazz", "Folk"})
        popup.AddString(name);
    // Filling and selecting from code leave the list unselected and silent.
    EXPECT_EQ(-1, popup.GetCurrentSelection());
    ASSERT_EQ(1, popup.SetCurrentSelection(1));
    EXPECT_EQ(0, observer.count);

    QTest::keyClick(KqWidgetOf(&popup), Qt::Key_Down);
    EXPECT_EQ(2, popup.GetCurrentSelection());
    ASSERT_EQ(1, observer.count);
    EXPECT_EQ(KQ_NOTIFY_SELECT, observer.last.typeWord);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&popup), observer.last.Word(1));
    EXPECT_EQ(5200, observer.last.WordInt(3));

    EXPECT_EQ(1, popup.SetCurrentSelection(-1));
    EXPECT_EQ(0, popup.SetCurrentSelection(3));
    popup.RemoveAll();
    EXPECT_EQ(0, popup.GetCount());
}

TEST_F(PopupListTest, ContextRequestsCarryNoItemButThePoint) {
    popup.AddString("Rock");
    popup.AddString("Jazz");
    popup.SetCurrentSelection(1);
    QWidget* widget = KqWidgetOf(&popup);
    QPoint at(7, 3);
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &byMouse);
    ASSERT_EQ(1, observer.count);
    EXPECT_EQ(KQ_NOTIFY_CONTEXT, observer.last.typeWord);
    EXPECT_EQ(-1, observer.last.WordInt(3)) << "not the selected item";
    CKQxPoint p = CKQEvent::UnpackPoint(observer.last.Word(4));
    EXPECT_EQ(7, p.x);
    EXPECT_EQ(3, p.y);

    popup.SetCurrentSelection(-1);
    QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(2, observer.count);
    EXPECT_EQ(-1, observer.last.WordInt(3));
    EXPECT_EQ(widget->height(), CKQEvent::UnpackPoint(observer.last.Word(4)).y);
}

TEST_F(PopupListTest, TheGivenHeightIsTheOpenedListsAndTheClosedBoxKeepsOneLine) {
    CKQxSize size = popup.GetSize();
    EXPECT_EQ(105, size.cx);
    EXPECT_LT(size.cy, 60);
    auto* combo = static_cast<QComboBox*>(KqWidgetOf(&popup));
    EXPECT_EQ(combo->sizeHint().height(), size.cy);
    EXPECT_GE(combo->maxVisibleItems(), 5);
    CKQxPoint at = popup.GetPosition();
    EXPECT_EQ(5, at.x);
    EXPECT_EQ(6, at.y);
}

TEST_F(PopupListTest, AWindowTooltipShowsAnywhereOverTheList) {
    ASSERT_EQ(1, popup.AddToolTip("Folders"));
    QWidget* widget = KqWidgetOf(&popup);
    QPoint at(widget->width() - 3, 2);
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QString("Folders"), QToolTip::text());
    char text[16];
    CKQxRect rect{9, 9, 9, 9};
    ASSERT_EQ(1, popup.GetToolTip(0, &rect, text, sizeof text));
    EXPECT_STREQ("Folders", text);
}

} // namespace
