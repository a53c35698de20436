// SPDX-License-Identifier: MIT
// Frames on the work area, lines that fit the list, command keys, and what assistive tools
// read for each kind of window.
#include <QAccessible>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "host/toolkit/CKQButton.h"
#include "host/toolkit/CKQFrame.h"
#include "host/toolkit/CKQListBox.h"
#include "host/toolkit/CKQMenu.h"
#include "host/toolkit/CKQPopupList.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "platform/toolkit/QtBridge.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace {

using kqtest::ToolkitTest;

// Puts toolkit windows into known states and reads the outcome from the Qt widgets behind them or
// from Qt's accessibility interface. Screen values are forced through overrides, which the fixture
// clears around each test, so results do not hang on the machine. One template wraps a control to
// record the key notifications it raises and to answer them as an owner would. Tests destroy the
// controls and frames they create, because the tear-down expects no top-level window to remain.
template <class Control> class Recording : public Control {
public:
    int OnEvent(CKQEvent& event) override {
        // Only key notifications are held back and copied; other events go on to the control,
        // which keeps working as usual.
        if (event.classWord == KQ_EVENT_NOTIFY && event.typeWord == KQ_NOTIFY_KEY) {
            keys.push_back(event);
            return answer;
        }
        return Control::OnEvent(event);
    }
    std::vector<CKQEvent> keys;
    // With 1 the key counts as taken by the owner; with 0 it goes on to the control.
    int answer = 1;
};

std::string Name(QWidget* widget) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    // The marker keeps a widget without an accessible interface apart from one whose name is
    // empty.
    return a ? a->text(QAccessible::Name).toStdString() : "(none)";
}
std::string Description(QWidget* widget) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Description).toStdString() : "(none)";
}

} // namespace

TEST_F(ToolkitTest, AFrameIsShownOnTheWorkArea) {
    // A fixed border keeps the expected places independent of the platform's window decoration.
    CKQxSize border{8, 27};
    CKQSystemInfo::OverrideFrameSize(&border);
    // A frame that fits is moved just far enough to lie inside: 400 - 198 = 202 from below, 640 -
    // 174 = 466 from the right, 0 - 174 = -174 from the monitor on the left. A side longer than
    // the area starts at the area's edge, unless the frame already covers the whole span: -20 to
    // 280 covers 0 to 200 and stays, 10 to 310 does not and moves to 0.
    struct Case {
        CKQxRect work;
        CKQxPoint asked;
        CKQxSize outer;
        CKQxPoint shown;
    } cases[] = {
        {{0, 0, 640, 400}, {80, 958}, {174, 198}, {80, 202}},      // below the screen
        {{0, 0, 640, 400}, {600, 100}, {174, 198}, {466, 100}},    // partly off the right
        {{0, 0, 640, 400}, {-500, -500}, {174, 198}, {0, 0}},      // off the top left
        {{0, 0, 640, 400}, {100, 100}, {174, 198}, {100, 100}},    // on it: left alone
        {{-1280, 0, 0, 1024}, {100, 100}, {174, 198}, {-174, 100}}, // monitor to the left
        {{-1280, 0, 0, 1024}, {-1300, 900}, {174, 198}, {-1280, 826}},
        {{0, 0, 200, 100}, {80, 958}, {174, 198}, {26, 0}},        // smaller than the frame
        {{0, 0, 200, 100}, {-20, -40}, {300, 198}, {-20, -40}},    // spans it already
        {{0, 0, 200, 100}, {10, 10}, {300, 198}, {0, 0}},
    };
    for (const Case& c : cases) {
        CKQSystemInfo::OverrideWorkArea(&c.work);
        XKQFrame frame;
        ASSERT_NE(0, frame.Create(&host, nullptr, c.asked.x, c.asked.y, c.outer.cx, c.outer.cy,
                                  0x80001u, "t"));
        // The correction belongs to Show; until then the frame reports the place it was given.
        EXPECT_EQ(c.asked.x, frame.GetPosition().x) << "placed where asked until shown";
        frame.Show(1);
        EXPECT_EQ(c.shown.x, frame.GetPosition().x) << c.asked.x << ", " << c.asked.y;
        EXPECT_EQ(c.shown.y, frame.GetPosition().y) << c.asked.x << ", " << c.asked.y;
        frame.Destroy();
    }
}

TEST_F(ToolkitTest, ScreenGeometryIsInOneUnit) {
    // The work area, a frame's place and the mapping factors all speak the widgets'
    // device-independent pixels; the pixel factor adds the screen's pixel ratio.
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(nullptr, screen);
    CKQxRect work{0, 0, 0, 0};
    CKQSystemInfo::GetWorkArea(&work);
    QRect available = screen->availableGeometry();
    EXPECT_EQ(available.width(), work.right - work.left);
    EXPECT_EQ(available.height(), work.bottom - work.top);
    int32_t fx = 0, fy = 0;
    CKQSystemInfo::GetScreenMappingFactors(&fx, &fy);
    // Adding 0.5 before the cast rounds to the nearest whole number: a ratio of 1.5 and a factor
    // of 125 give 187.5, hence 188.
    EXPECT_EQ(static_cast<int32_t>(screen->devicePixelRatio() * fx + 0.5),
              CKQSystemInfo::GetScreenPixelFactor());
    EXPECT_EQ(CKQSystemInfo::GetScreenPixelFactor(), KqScreenPixelFactor());
    // The override must also reach the platform function, which shows that both read the same
    // value.
    CKQSystemInfo::OverrideScreenPixelFactor(200);
    EXPECT_EQ(200, KqScreenPixelFactor());
}

TEST_F(ToolkitTest, LongLinesAreCutAtTheListsEdgeWithoutASideScrollBar) {
    CKQListBox list;
    ASSERT_EQ(1, list.Create(5201, &host, 0, 0, 120, 100, 0x10000000u));
    list.AddString("short");
    list.AddString("a line much wider than the list can show, which a tooltip shows whole");
    auto* widget = static_cast<QListView*>(KqWidgetOf(&list));
    // Without showing the list and letting its layout run, a hidden scroll bar would prove
    // nothing.
    widget->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(widget->horizontalScrollBar()->isVisible());
    EXPECT_EQ(Qt::ScrollBarAlwaysOff, widget->horizontalScrollBarPolicy());
    EXPECT_EQ(Qt::ElideRight, widget->textElideMode());
    // Selecting the wide line makes the view scroll to it; the offset must stay 0 so that the
    // line's start remains in sight.
    list.SetCurrentSelection(1);
    EXPECT_EQ(0, widget->horizontalScrollBar()->value());
    list.Destroy();
}

TEST_F(ToolkitTest, CommandKeysOnListsReachTheirOwner) {
    Recording<CKQListBox> list;
    ASSERT_EQ(1, list.Create(5201, &host, 0, 0, 120, 100, 0x10000000u));
    list.AddString("one");
    Recording<CKQPopupList> folders;
    ASSERT_EQ(1, folders.Create(5200, &host, 0, 120, 120, 100, 0x10000000u, 0));
    // A code of 0 means that the owner must not be told. Delete and F2 count only without
    // modifiers, so Shift+Delete and Ctrl+F2 expect no notification.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        uint32_t code;
    } cases[] = {{Qt::Key_Delete, Qt::NoModifier, KQ_KEY_DELETE},
                 {Qt::Key_F2, Qt::NoModifier, KQ_KEY_F2},
                 {Qt::Key_Delete, Qt::ShiftModifier, 0},
                 {Qt::Key_F2, Qt::ControlModifier, 0},
                 {Qt::Key_F3, Qt::NoModifier, 0},
                 {Qt::Key_Backspace, Qt::NoModifier, 0}};
    for (const Case& c : cases) {
        // The same two controls serve every case, so the keys of the case before must go first.
        list.keys.clear();
        folders.keys.clear();
        QTest::keyClick(KqWidgetOf(&list), c.key, c.modifiers);
        QTest::keyClick(KqWidgetOf(&folders), c.key, c.modifiers);
        ASSERT_EQ(c.code ? 1u : 0u, list.keys.size()) << c.key;
        ASSERT_EQ(c.code ? 1u : 0u, folders.keys.size()) << c.key;
        if (!c.code)
            continue;
        // Word 1 holds the address of the CKQWindow part, so the pointer is converted to that base
        // before it becomes a number.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(static_cast<CKQWindow*>(&list)), list.keys[0].Word(1));
        EXPECT_EQ(5201, list.keys[0].WordInt(3));
        EXPECT_EQ(c.code, list.keys[0].Word(4));
        EXPECT_EQ(5200, folders.keys[0].WordInt(3));
        EXPECT_EQ(c.code, folders.keys[0].Word(4));
    }
    // A key the owner leaves goes on to the list: Delete does nothing there, F2 neither,
    // and the list is still usable.
    list.answer = 0;
    QTest::keyClick(KqWidgetOf(&list), Qt::Key_Delete);
    EXPECT_EQ(1, list.GetCount());
    list.Destroy();
    folders.Destroy();
}

TEST_F(ToolkitTest, AssistiveToolsReadEachWindowsNameAndDescription) {
    XKQCustomButton button;
    ASSERT_EQ(1, button.Create(5202, &host, 0, 0, 60, 22, 0x10000000u, 0, "&Edit"));
    EXPECT_EQ("Edit", Name(KqWidgetOf(&button)));
    // A single ampersand marks the shortcut letter and is dropped, while a doubled one stands for
    // a literal ampersand.
    button.SetText("Save && &Go");
    EXPECT_EQ("Save & Go", Name(KqWidgetOf(&button))) << "the caption it paints";
    button.AddToolTip("What the button does");
    // The button has its caption as a name, so its tooltip becomes the description.
    EXPECT_EQ("What the button does", Description(KqWidgetOf(&button)));

    CKQPopupList folders;
    ASSERT_EQ(1, folders.Create(5200, &host, 0, 30, 120, 100, 0x10000000u, 0));
    folders.AddString("Jazz");
    folders.SetCurrentSelection(0);
    EXPECT_EQ("Jazz", Name(KqWidgetOf(&folders))) << "unnamed, the current item";
    // The list has no caption, so its tooltip takes over as the name in place of the current item,
    // which can still be read as the value.
    folders.AddToolTip("Folders");
    EXPECT_EQ("Folders", Name(KqWidgetOf(&folders)));
    EXPECT_EQ("", Description(KqWidgetOf(&folders))) << "the tooltip is already the name";
    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(KqWidgetOf(&folders));
    EXPECT_EQ("Jazz", popup->text(QAccessible::Value).toStdString());
    EXPECT_EQ(QAccessible::ComboBox, popup->role());
    EXPECT_EQ(1, popup->childCount()) << "its list of items";
    // A null name leaves the one taken from the tooltip in place; only the description is set.
    folders.SetAccessibleText(nullptr, "Visual Presets");
    EXPECT_EQ("Folders", Name(KqWidgetOf(&folders)));
    EXPECT_EQ("Visual Presets", Description(KqWidgetOf(&folders)));

    CKQListBox list;
    ASSERT_EQ(1, list.Create(5201, &host, 0, 60, 120, 100, 0x10000000u));
    list.SetAccessibleText("Presets", "Visual Presets");
    EXPECT_EQ("Presets", Name(KqWidgetOf(&list)));
    EXPECT_EQ("Visual Presets", Description(KqWidgetOf(&list)));
    // Lines' tooltips come and go; the name stays.
    list.AddToolTip(CKQxRect{0, 0, 10, 10}, "a line");
    list.RemoveAllToolTips();
    EXPECT_EQ("Presets", Name(KqWidgetOf(&list)));
    // Two nulls take the given texts back, and a list with no window tooltip then has an empty
    // name.
    list.SetAccessibleText(nullptr, nullptr);
    EXPECT_EQ("", Name(KqWidgetOf(&list)));

    XKQFrame frame;
    ASSERT_NE(0, frame.Create(&host, nullptr, 10, 10, 200, 100, 0x80001u, "Visual Presets"));
    EXPECT_EQ("Visual Presets", Name(KqWidgetOf(&frame)));
    // The accessible name has to follow a later change of the title, not keep the one from
    // creation.
    frame.SetText("Renamed");
    EXPECT_EQ("Renamed", Name(KqWidgetOf(&frame)));

    // Menu items read as their texts.
    CKQMenu menu;
    menu.CreatePopup();
    // Position -1 appends, so the items are read back in the order they were inserted.
    menu.InsertItem(-1, 2005, "&Delete");
    menu.InsertItem(-1, 2007, "&Edit...");
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(KqMenuOf(&menu));
    ASSERT_NE(nullptr, items);
    ASSERT_EQ(2, items->childCount());
    EXPECT_EQ("Delete", items->child(0)->text(QAccessible::Name).toStdString());
    EXPECT_EQ("Edit...", items->child(1)->text(QAccessible::Name).toStdString());

    frame.Destroy();
    list.Destroy();
    folders.Destroy();
    button.Destroy();
}
