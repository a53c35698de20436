// SPDX-License-Identifier: MIT
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "host/toolkit/CKQButton.h"
#include "host/toolkit/CKQDrawHelper.h"
#include "host/toolkit/CKQMenu.h"
#include "platform/toolkit/QtBridge.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace {

using kqtest::RecordingRouter;
using kqtest::ToolkitTest;

// The lookup has to recognise live menus rather than cast whatever pointer it gets, so the test
// feeds it a valid handle, an unrelated address, null and a handle whose menu is gone.
TEST_F(ToolkitTest, AMenuHandleTurnsBackIntoItsMenu) {
    CKQMenu menu;
    EXPECT_EQ(nullptr, menu.GetHandle());
    ASSERT_EQ(1, menu.CreatePopup());
    EXPECT_EQ(0, menu.CreatePopup());
    KQxMenuHandle handle = menu.GetHandle();
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(&menu, CKQMenu::FromHandle(handle));
    int notAMenu = 0;
    EXPECT_EQ(nullptr, CKQMenu::FromHandle(&notAMenu));
    EXPECT_EQ(nullptr, CKQMenu::FromHandle(nullptr));
    menu.Destroy();
    // The old handle value is still non-null here, so only the menu's destruction can turn the
    // result into null.
    EXPECT_EQ(nullptr, CKQMenu::FromHandle(handle));
}

TEST_F(ToolkitTest, MenuItemsAreFoundByCommandId) {
    CKQMenu menu;
    menu.CreatePopup();
    menu.InsertItem(-1, 2001, "&Add To Presets...");
    menu.InsertSeparator(-1);
    menu.InsertItem(-1, 2011, "Export");
    // Inserting at 0 shifts the earlier items down, while -1 appends. The order becomes 2003,
    // 2001, separator, 2011, which is why index 2 reports id 0 and index 3 reports 2011.
    menu.InsertItem(0, 2003, "&Play");
    EXPECT_EQ(4, menu.GetItemCount());
    EXPECT_EQ(2003u, menu.GetItemId(0));
    EXPECT_EQ(0u, menu.GetItemId(2));
    EXPECT_EQ(2011u, menu.GetItemId(3));

    EXPECT_EQ(1, menu.SetItemText(2011, "E&xport 'Jazz'"));
    EXPECT_EQ(0, menu.SetItemText(9999, "nothing"));
    char text[32];
    ASSERT_EQ(1, menu.GetItemText(2011, text, sizeof text));
    EXPECT_STREQ("E&xport 'Jazz'", text);
    // Reading the underlying Qt action as well shows that the new text reached the real menu with
    // its ampersand intact.
    EXPECT_EQ(QString("E&xport 'Jazz'"), KqMenuOf(&menu)->actions().at(3)->text());

    menu.EnableItem(2011, 0);
    EXPECT_EQ(0, menu.IsItemEnabled(2011));
    menu.EnableItem(2011, 1);
    EXPECT_EQ(1, menu.IsItemEnabled(2011));

    // With 1 as second argument, 2003 is matched as a command id. With 0, the 2 further down is a
    // position, and it lands on the separator, which is refused.
    ASSERT_EQ(1, menu.SetDefaultItem(2003, 1));
    EXPECT_EQ(2003u, menu.GetDefaultItem());
    EXPECT_EQ(KqMenuOf(&menu)->actions().at(0), KqMenuOf(&menu)->defaultAction());
    EXPECT_EQ(0, menu.SetDefaultItem(2, 0)); // a separator
}

struct TrackRecord {
    int calls = 0;
    CKQxPoint at{0, 0};
    CKQMenu* menu = nullptr;
    uint32_t answer = 0;
};

// Replaces the interactive popup: it answers at once with the preset command id, or 0 for a
// dismissed menu. The context must point to a TrackRecord that outlives every call.
uint32_t AnswerTrack(CKQMenu* menu, const CKQxPoint& at, void* context) {
    auto* record = static_cast<TrackRecord*>(context);
    ++record->calls;
    record->at = at;
    record->menu = menu;
    return record->answer;
}

class ButtonTest : public ToolkitTest {
protected:
    void TearDown() override {
        // The hook is static and its context is a local of the test body, so it must be cleared
        // before another test can open a menu through a dangling pointer. This also runs when an
        // ASSERT ends the body early.
        CKQMenu::SetTrackHook(nullptr, nullptr);
        ToolkitTest::TearDown();
    }
};

TEST_F(ButtonTest, TheButtonsMenuOpensBelowItAndAChoiceRaisesTheCommandEvent) {
    XKQCustomButton button;
    ASSERT_EQ(1, button.Create(5202, &host, 112, 6, 47, 22, KQ_WS_VISIBLE, 0, "Edit"));
    ASSERT_EQ(1, button.CreatePopupMenu());
    EXPECT_EQ(0, button.CreatePopupMenu());
    button.GetPopupMenu()->InsertItem(-1, 2011, "Export");
    RecordingRouter observer;
    button.AddObserver(&observer, 0x80000000u, -1);

    TrackRecord track;
    track.answer = 2011;
    CKQMenu::SetTrackHook(AnswerTrack, &track);
    QWidget* widget = KqWidgetOf(&button);
    QTest::mouseClick(widget, Qt::LeftButton);
    ASSERT_EQ(1, track.calls);
    EXPECT_EQ(button.GetPopupMenu(), track.menu);
    // The hook receives screen coordinates, so the local point is mapped first. In a widget 22
    // pixels high the rows are 0 to 21, which makes y = 22 the first row beneath it.
    QPoint below = widget->mapToGlobal(QPoint(0, widget->height()));
    EXPECT_EQ(below.x(), track.at.x);
    EXPECT_EQ(below.y(), track.at.y);
    ASSERT_EQ(1, observer.count);
    EXPECT_EQ(KQ_NOTIFY_MENUCOMMAND, observer.last.typeWord);
    // Word 1 carries the button's address, word 3 its control id and word 4 the id of the chosen
    // item.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&button), observer.last.Word(1));
    EXPECT_EQ(5202, observer.last.WordInt(3));
    EXPECT_EQ(2011u, observer.last.Word(4));

    // The keyboard reaches the same menu; dismissing it raises nothing.
    track.answer = 0;
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Space);
    QTest::keyClick(widget, Qt::Key_Return);
    QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
    // One mouse click plus three key presses make four openings; the event count stays at 1
    // because the last three were answered with 0.
    EXPECT_EQ(4, track.calls);
    EXPECT_EQ(1, observer.count);
}

TEST_F(ButtonTest, APlainButtonRaisesACommandWithItsId) {
    CKQButton button;
    ASSERT_EQ(1, button.Create(77, &host, 0, 0, 60, 22, KQ_WS_VISIBLE, "Go"));
    RecordingRouter observer;
    button.AddObserver(&observer, 0x8u, -1);
    QTest::mouseClick(KqWidgetOf(&button), Qt::LeftButton);
    ASSERT_EQ(1, observer.count);
    EXPECT_EQ(KQ_EVENT_COMMAND, observer.last.classWord);
    EXPECT_EQ(KQ_COMMAND_CONTROL, observer.last.typeWord);
    // A plain button puts its own id in word 4, where the menu event above carries the chosen
    // item's id.
    EXPECT_EQ(77u, observer.last.Word(4));
}

// Keeps its caption and leaves the window alone, as a module's button may.
class CaptionOnlyButton : public XKQCustomButton {
public:
    // The base version is not called, so the window text stays as created and only the caption
    // member changes.
    int SetText(const char* text) override {
        caption.Assign(text);
        return 1;
    }
};

TEST_F(ButtonTest, TheFaceShowsTheKeptCaptionAndTheFaceColour) {
    CaptionOnlyButton changed;
    XKQCustomButton reference;
    ASSERT_EQ(1, changed.Create(1, &host, 0, 0, 80, 24, KQ_WS_VISIBLE, 0, "Edit"));
    ASSERT_EQ(1, reference.Create(2, &host, 0, 40, 80, 24, KQ_WS_VISIBLE, 0, "Presets"));
    changed.SetText("Presets");
    char text[8];
    // The size includes the terminator: 7 leaves room for six characters of "Presets", and the
    // return value counts those six.
    EXPECT_EQ(6, changed.GetText(text, 7));
    EXPECT_STREQ("Preset", text);
    // Both buttons have the same size and style, so the images can match only if the changed one
    // paints its new caption instead of "Edit".
    QImage a = KqWidgetOf(&changed)->grab().toImage();
    QImage b = KqWidgetOf(&reference)->grab().toImage();
    EXPECT_TRUE(a == b) << "the face is painted from the caption member";

    changed.SetButtonFaceColor(CKQColor::FromRGB(0, 160, 0));
    EXPECT_EQ(0x00A000u, changed.GetButtonFaceColor());
    QImage green = KqWidgetOf(&changed)->grab().toImage();
    QColor sample = green.pixelColor(6, green.height() / 2);
    // The margin of 40 checks for a clearly green face without demanding an exact shade.
    EXPECT_GT(sample.green(), sample.red() + 40);

    // The 3-D face colour follows the system's colours when asked again.
    QPalette palette = QGuiApplication::palette();
    QColor old = palette.color(QPalette::Button);
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    QGuiApplication::setPalette(palette);
    changed.SetButtonFaceColor(CKQDrawHelper::Get3dFaceColor());
    // Red sits in the highest of the three bytes: 10, 20, 30 become 0A, 14, 1E.
    EXPECT_EQ(0x0A141Eu, changed.GetButtonFaceColor());
    // The palette is shared by the whole application, so it is put back for later tests. The check
    // above is an EXPECT, so its failure does not skip this.
    palette.setColor(QPalette::Button, old);
    QGuiApplication::setPalette(palette);
}

} // namespace
