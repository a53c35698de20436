// SPDX-License-Identifier: MIT
#include <QComboBox>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/toolkit/CKQPopupList.h"
#include "platform/toolkit/QtBridge.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace {

using kqtest::RecordingRouter;
using kqtest::ToolkitTest;

// Drives one popup list from two sides, by toolkit calls and by Qt events sent to the combo box
// behind it, and checks that both sides agree. The fixture creates the popup on the shared host
// window and subscribes a recorder to it, so a test acts and then reads the popup, the combo box
// and the last recorded event. The popup has to be created after the base set-up has attached the
// host, and destroyed before the base tear-down lets the host go.
class PopupListTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Position 5, 6 and width 105 are read back by the geometry test, while 250 is the height
        // of the opened list. The id 5200 comes back in word 3 of the selection event.
        ASSERT_EQ(1, popup.Create(5200, &host, 5, 6, 105, 250, 0x10008200u, 5));
        // Selector -1 lets every type of this event class through, so the one recorder sees both
        // selection and context events.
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

    // The key goes through the combo box's own handling, as a user's would, and moves from index 1
    // to 2, the last of three.
    QTest::keyClick(KqWidgetOf(&popup), Qt::Key_Down);
    EXPECT_EQ(2, popup.GetCurrentSelection());
    ASSERT_EQ(1, observer.count);
    EXPECT_EQ(KQ_NOTIFY_SELECT, observer.last.typeWord);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&popup), observer.last.Word(1));
    EXPECT_EQ(5200, observer.last.WordInt(3));

    // Clearing with -1 is a valid request and returns 1; with three items, index 3 is one past the
    // end and is refused with 0.
    EXPECT_EQ(1, popup.SetCurrentSelection(-1));
    EXPECT_EQ(0, popup.SetCurrentSelection(3));
    popup.RemoveAll();
    EXPECT_EQ(0, popup.GetCount());
}

// Emptied and filled again with the names it shows, the list tells its model only the names
// that differ, and reads back and selects as a list filled anew.
TEST_F(PopupListTest, ARefillWithTheSameNamesReachesOnlyTheNamesThatDiffer) {
    // The default of -1 matches no index, so nothing is renamed; names(500, 250) differs from
    // names(500) in row 250 alone.
    auto names = [](int count, int renamed = -1) {
        std::vector<std::string> list;
        for (int i = 0; i < count; ++i)
            list.push_back(i == renamed ? "Renamed" : "Folder " + std::to_string(100 + i));
        return list;
    };
    auto refill = [&](const std::vector<std::string>& list) {
        popup.RemoveAll();
        for (const std::string& name : list)
            ASSERT_NE(-1, popup.AddString(name.c_str()));
    };
    auto* combo = static_cast<QComboBox*>(KqWidgetOf(&popup));
    struct Case {
        const char* what;
        std::vector<std::string> names;
        // These count rows, not signals: a renamed row counts once as removed and once as
        // inserted.
        int removed, inserted;
    } cases[] = {
        {"the same names", names(500), 0, 0},
        {"one renamed", names(500, 250), 1, 1},
        {"one added at the end", names(501), 0, 1},
        {"the last gone", names(499), 1, 0},
        {"other names", {"Alpha", "Beta"}, 500, 2},
    };
    for (const Case& c : cases) {
        refill(names(500));
        // Gives the refill a selection to lose, so that the -1 expected below is not just a
        // leftover of the first fill.
        ASSERT_EQ(1, popup.SetCurrentSelection(7));
        // The spies start after the first fill, so they see only what the second one does to the
        // model.
        QSignalSpy removed(combo->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(combo->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(combo->model(), &QAbstractItemModel::modelReset);
        refill(c.names);
        // With one name fewer, nothing in the last AddString tells that no more will come. The
        // count is therefore asked before the spies are judged.
        ASSERT_EQ(static_cast<int32_t>(c.names.size()), popup.GetCount()) << c.what;
        EXPECT_EQ(-1, popup.GetCurrentSelection()) << c.what << ": nothing chosen, as emptied";
        auto rows = [](const QSignalSpy& spy) {
            int total = 0;
            // Arguments 1 and 2 are the first and last row, both inclusive: 0 to 499 makes 500
            // rows, 250 to 250 makes one.
            for (const QList<QVariant>& args : spy)
                total += args.at(2).toInt() - args.at(1).toInt() + 1;
            return total;
        };
        EXPECT_EQ(c.removed, rows(removed)) << c.what;
        EXPECT_EQ(c.inserted, rows(inserted)) << c.what;
        // A reset would replace rows without any row signal, and the totals above would then prove
        // nothing.
        EXPECT_EQ(0, reset.count()) << c.what;
        for (size_t i = 0; i < c.names.size(); ++i) {
            char text[64] = {0};
            ASSERT_EQ(1, popup.GetString(text, sizeof text, static_cast<int32_t>(i))) << c.what;
            ASSERT_EQ(c.names[i], text) << c.what << ", item " << i;
            ASSERT_EQ(QString::fromStdString(c.names[i]), combo->itemText(static_cast<int>(i)))
                << c.what << ", item " << i;
        }
        ASSERT_EQ(1, popup.SetCurrentSelection(1));
        EXPECT_EQ(QString::fromStdString(c.names[1]), combo->currentText()) << c.what;
    }

    // A name changed on the box itself is not taken for the one added.
    refill(names(20));
    combo->setItemText(3, "changed outside");
    refill(names(20));
    QCoreApplication::processEvents();
    EXPECT_EQ(QString("Folder 103"), combo->itemText(3));
    char text[64] = {0};
    ASSERT_EQ(1, popup.GetString(text, sizeof text, 3));
    EXPECT_STREQ("Folder 103", text);
    // Emptied and left so, the box is empty once anything reads it.
    popup.RemoveAll();
    EXPECT_EQ(0, popup.GetCount());
    EXPECT_EQ(0, combo->count());
}

TEST_F(PopupListTest, ContextRequestsCarryNoItemButThePoint) {
    popup.AddString("Rock");
    popup.AddString("Jazz");
    popup.SetCurrentSelection(1);
    QWidget* widget = KqWidgetOf(&popup);
    QPoint at(7, 3);
    // Row 1 is selected, yet word 3 must be -1. The point comes back in the widget's own
    // coordinates, not the global ones.
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &byMouse);
    ASSERT_EQ(1, observer.count);
    EXPECT_EQ(KQ_NOTIFY_CONTEXT, observer.last.typeWord);
    EXPECT_EQ(-1, observer.last.WordInt(3)) << "not the selected item";
    CKQxPoint p = CKQEvent::UnpackPoint(observer.last.Word(4));
    EXPECT_EQ(7, p.x);
    EXPECT_EQ(3, p.y);

    popup.SetCurrentSelection(-1);
    // A request from the keyboard has no pointer position; its point lies at the box's lower edge,
    // y being the widget's height.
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
    // Three pixels from the right edge, to show that the tooltip is not tied to one part of the
    // box.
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
