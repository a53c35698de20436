// SPDX-License-Identifier: MIT
// The bar floating on screens of every size and scale, resized by the user, and reached by
// the keyboard and assistive tools.
#include "PanelTestSupport.h"

#include "framework/PanelFrame.h"
#include "framework/ScaleToScreen.h"
#include "host/IResourceManager.h"
#include "host/toolkit/CKQMenu.h"
#include "platform/toolkit/QtBridge.h"

#include <QAccessible>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

using paneltest::PanelTest;

namespace {

// Adds a fixed frame border and one stored preset to the base fixture, without binding the panel,
// so that a test can still choose scale, work area or extra records before it calls Bind. With the
// border set, a frame's outer size is its client size plus 8 across and 27 down, which the tests
// below rely on in their arithmetic.
class PanelScreenTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        CKQxSize border{8, 27};
        CKQSystemInfo::OverrideFrameSize(&border);
        host.store.AddFolder("Jazz");
        first = host.store.AddPreset("Jazz", "Blue Note");
        // Stored before a test binds the panel. The key tests then find the Jazz presets in the
        // list after Bind, without having picked a folder.
        host.preferences.values[70] = "Jazz";
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT can leave its frame open, so it is closed here
        // before the base fixture takes the panel down. The element test comes first because panel
        // must not be followed once the element is gone.
        if (element && panel->IsFrameOpen())
            element->CloseFrame();
        PanelTest::TearDown();
    }
    QWidget* FrameWidget() { return KqWidgetOf(panel->frame); }
    PresetRecord* first = nullptr;
    // The frame's outer rectangle on the screen.
    CKQxRect FrameRect() {
        CKQxRect r = panel->frame->GetWindowRect();
        return r;
    }
};

} // namespace

// Crosses four scale factors with six work areas and five requested positions, binding one panel
// per factor. The frame must keep its scaled size wherever it lands: at 100 % it measures 174 x
// 198, at 200 % 340 x 369. On the 200 x 100 screen the first fits across but not down, so the two
// axes are judged separately.
TEST_F(PanelScreenTest, AFloatingBarIsShownOnTheWorkAreaAtEveryScaleAndScreen) {
    struct Screen {
        const char* name;
        // Work areas are given in units already divided by the screen's scale: 1280 x 800 at 150 %
        // becomes 853 x 533. The monitor on the left has negative x coordinates, so an edge may
        // not be assumed to start at 0.
        CKQxRect work;
    } screens[] = {
        {"1280 x 800", {0, 0, 1280, 800}},
        {"1280 x 800 at 150 %", {0, 0, 853, 533}},
        {"1280 x 800 at 200 %", {0, 0, 640, 400}},
        {"a monitor left of the main one", {-1280, 0, 0, 1024}},
        {"a work area below a top panel", {0, 32, 1024, 768}},
        {"a screen smaller than the bar", {0, 0, 200, 100}},
    };
    // The requests miss the work areas on different sides: (80, 958) is too low for all of them,
    // (-3000, -40) lies to the left and above, (5000, 300) to the right. (600, 380) starts inside
    // the 640 x 400 area but would run over its right and bottom edges.
    const CKQxPoint requests[] = {{80, 958}, {100, 100}, {-3000, -40}, {5000, 300}, {600, 380}};
    for (int32_t factor : {100, 125, 150, 200}) {
        CKQSystemInfo::OverrideScreenMappingFactors(factor, factor);
        Bind();
        element->Show(1);
        const CKQxSize design{ScaleToScreen(166, factor), ScaleToScreen(171, factor)};
        for (const Screen& s : screens) {
            CKQSystemInfo::OverrideWorkArea(&s.work);
            for (const CKQxPoint& at : requests) {
                SCOPED_TRACE(testing::Message() << factor << " %, " << s.name << ", asked at ("
                                                << at.x << ", " << at.y << ")");
                // The requests are const and used again for the next screen, so OpenFrame gets a
                // copy to point at.
                CKQxPoint asked = at;
                ASSERT_EQ(element->OpenFrame(&asked), KQ_OK);
                element->Show(1);
                CKQxRect r = FrameRect();
                EXPECT_EQ(r.right - r.left, design.cx + 8);
                EXPECT_EQ(r.bottom - r.top, design.cy + 27);
                const bool fitsAcross = r.right - r.left <= s.work.right - s.work.left;
                const bool fitsDown = r.bottom - r.top <= s.work.bottom - s.work.top;
                // Along each axis: inside the work area when the frame fits, spanning it
                // from edge to edge when it does not.
                if (fitsAcross) {
                    EXPECT_TRUE(r.left >= s.work.left && r.right <= s.work.right) << r.left << ".." << r.right;
                } else {
                    EXPECT_TRUE(r.left <= s.work.left && r.right >= s.work.right) << r.left << ".." << r.right;
                }
                if (fitsDown) {
                    EXPECT_TRUE(r.top >= s.work.top && r.bottom <= s.work.bottom) << r.top << ".." << r.bottom;
                } else {
                    EXPECT_TRUE(r.top <= s.work.top && r.bottom >= s.work.bottom) << r.top << ".." << r.bottom;
                }
                // The panel reports where the frame went.
                CKQxPoint reported{0, 0};
                element->GetPosition(&reported);
                EXPECT_EQ(reported.x, r.left);
                EXPECT_EQ(reported.y, r.top);
                element->CloseFrame();
            }
        }
        // A new panel is needed for the next factor. It is created while the old factor is still
        // in force, so the size expected in the next round has to come from the factor found at
        // Bind or later. The last round leaves an unbound panel for TearDown.
        Drop();
        ASSERT_EQ(YRCreateInstance(&element), KQ_OK);
        panel = static_cast<PresetsPanel*>(static_cast<PanelElementBase*>(element));
    }
}

// Counterpart of the test above: a request that already fits must not be moved. The frame is 174 x
// 198 (166 + 8 by 171 + 27), so the third request, (1106, 602), puts its right and bottom edges
// exactly on those of the work area, and touching still counts as inside. The first has a negative
// x that is valid here.
TEST_F(PanelScreenTest, AFrameAlreadyOnTheWorkAreaStaysWhereItWasAsked) {
    CKQxRect work{-1280, 0, 1280, 800};
    CKQSystemInfo::OverrideWorkArea(&work);
    Bind();
    for (CKQxPoint at : {CKQxPoint{-1000, 20}, CKQxPoint{0, 0}, CKQxPoint{1280 - 174, 800 - 198}}) {
        ASSERT_EQ(element->OpenFrame(&at), KQ_OK);
        element->Show(1);
        EXPECT_EQ(FrameRect().left, at.x);
        EXPECT_EQ(FrameRect().top, at.y);
        element->CloseFrame();
    }
}

TEST_F(PanelScreenTest, ResizingTheFrameLaysTheBarOutToItsClientArea) {
    Bind();
    element->Show(1);
    CKQxPoint at{100, 100};
    ASSERT_EQ(element->OpenFrame(&at), KQ_OK);
    element->Show(1);
    CKQWindow& button = panel->menuButtonSite->buttonControl;
    // Distance from the button's right edge to that of the 166 wide design client area, measured
    // before any resize so that the loop can compare against it.
    const int32_t buttonRight = 166 - (button.GetPosition().x + button.GetSize().cx);
    const int32_t listTop = Presets().GetPosition().y;
    // Client sizes to try: larger, the design size, nothing at all, beyond the tracking limit,
    // smaller than the design, and wider only. They run in sequence on one frame, so the layout
    // must also recover after 0 x 0.
    struct Case {
        int w, h;
    } cases[] = {{400, 300}, {166, 171}, {0, 0}, {5000, 5000}, {120, 40}, {600, 171}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        FrameWidget()->resize(c.w, c.h);
        // The tracking limits hold the outer size to 5000 x 5000, frame included.
        const int w = std::min(c.w, 5000 - 8), h = std::min(c.h, 5000 - 27);
        CKQxSize size{0, 0};
        element->GetSize(&size);
        EXPECT_EQ(size.cx, w);
        EXPECT_EQ(size.cy, h);
        // The preset list stretches both ways, the folder list across, the button keeps its
        // distance to the right edge.
        EXPECT_EQ(Presets().GetSize().cx, std::max(0, w - 166 + 154));
        // The list is 12 narrower and 38 lower than the client area: 400 x 300 gives 388 x 262,
        // and 120 x 40 still leaves 108 x 2. At 0 x 0 the sums are -12 and -38, which must come
        // out as 0, not as negative sizes.
        EXPECT_EQ(Presets().GetSize().cy, std::max(0, h - 171 + 133));
        EXPECT_EQ(Presets().GetPosition().y, listTop);
        // No lower bound here: the button keeps its size and margin, so in a very narrow frame its
        // right edge goes past the left side of the client area.
        EXPECT_EQ(button.GetPosition().x + button.GetSize().cx, w - buttonRight);
        EXPECT_EQ(Folders().GetPosition().x, 5);
    }
    // Docked again, the host's size lays it out as before.
    element->CloseFrame();
    CKQxSize docked{300, 171};
    element->SetSize(&docked);
    EXPECT_EQ(Presets().GetSize().cx, 300 - 166 + 154);
}

TEST_F(PanelScreenTest, TheBarsBitmapIsTheOneDrawnForTheScreensDensity) {
    // The panel takes its bitmap when it is made; the toolkit tells the resource manager how
    // many screen pixels a design pixel covers.
    struct Case {
        // The bitmap comes in two sizes and is not stretched to the factor: 125 still gives 18 and
        // 150 already gives 36, so the change falls between them.
        int32_t factor;
        int32_t side;
    } cases[] = {{100, 18}, {125, 18}, {150, 36}, {200, 36}};
    for (const Case& c : cases) {
        // Has to precede YRCreateInstance, since a panel that already exists keeps the bitmap it
        // took.
        CKQSystemInfo::OverrideScreenPixelFactor(c.factor);
        IPanelElement* made = nullptr;
        ASSERT_EQ(YRCreateInstance(&made), KQ_OK);
        auto* bitmap = static_cast<const KQxBitmap*>(made->GetBitmap());
        ASSERT_NE(bitmap, nullptr) << c.factor;
        EXPECT_EQ(bitmap->width, c.side) << c.factor;
        EXPECT_EQ(bitmap->height, c.side) << c.factor;
        EXPECT_EQ(made->Release(), 0u);
    }
}

namespace {

// Starts the key tests with the panel bound and shown. Jazz is folder 0 and Radio folder 1; Blue
// Note is preset 0 and Late Set preset 1. The tests use these positions as selection indexes, so
// the order in which records are added matters.
class PanelKeysTest : public PanelScreenTest {
protected:
    void SetUp() override {
        PanelScreenTest::SetUp();
        second = host.store.AddPreset("Jazz", "Late Set");
        host.store.AddFolder("Radio");
        Bind();
        element->Show(1);
    }
    // Sends the press and release straight to the control's widget, so the test does not depend on
    // which window has the focus.
    void Press(CKQWindow& control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(KqWidgetOf(&control), key, modifiers);
    }
    PresetRecord* second = nullptr;
};

} // namespace

TEST_F(PanelKeysTest, DeleteAndF2OnAPresetRunThePresetMenusDeleteAndEdit) {
    ASSERT_EQ(Presets().GetCount(), 2);
    Presets().SetCurrentSelection(1);
    Press(Presets(), Qt::Key_Delete);
    ASSERT_EQ(host.log.Count("IPresetStore::DeletePreset"), 1u);
    EXPECT_EQ(host.log.Last("IPresetStore::DeletePreset")->args,
              (std::vector<std::string>{testhost::Arg(static_cast<const void*>(second))}));
    EXPECT_EQ(panel->menuPresetIndex, -1) << "a key is no menu";

    Presets().SetCurrentSelection(0);
    Press(Presets(), Qt::Key_F2);
    ASSERT_EQ(host.log.Count("IPresetStore::EditPreset"), 1u);
    EXPECT_EQ(host.log.Last("IPresetStore::EditPreset")->args.back(),
              testhost::Arg(static_cast<const void*>(first)));
    EXPECT_EQ(host.log.Count("IPresetStore::Commit"), 0u) << "the store declined the edit";

    // Without a line, with a modifier, or another key: nothing reaches the store.
    Presets().SetCurrentSelection(-1);
    // With no line selected there is nothing for either key to act on. The two counts at the end
    // are still 1 from the presses above, which shows that none of these four added a call.
    Press(Presets(), Qt::Key_Delete);
    Press(Presets(), Qt::Key_F2);
    Presets().SetCurrentSelection(0);
    Press(Presets(), Qt::Key_Delete, Qt::ShiftModifier);
    Press(Presets(), Qt::Key_F3);
    EXPECT_EQ(host.log.Count("IPresetStore::DeletePreset"), 1u);
    EXPECT_EQ(host.log.Count("IPresetStore::EditPreset"), 1u);
}

TEST_F(PanelKeysTest, DeleteOnTheFolderListRunsTheFolderMenusDelete) {
    const int32_t radio = 1;
    Folders().SetCurrentSelection(radio);
    Press(Folders(), Qt::Key_F2);
    EXPECT_EQ(host.log.Count("IPresetStore::DeleteFolder"), 0u) << "F2 is the preset list's";
    Press(Folders(), Qt::Key_Delete);
    ASSERT_EQ(host.log.Count("IPresetStore::DeleteFolder"), 1u);
    EXPECT_EQ(host.log.Last("IPresetStore::DeleteFolder")->args.back(), testhost::Arg("Radio"));
    EXPECT_EQ(panel->menuFolderIndex, -1) << "a key is no menu";
    EXPECT_EQ(host.log.Count("IPresetStore::DeletePreset"), 0u);
}

// A key between a menu and the user's choice from it: the choice acts on the menu's line,
// not on the key's.
TEST_F(PanelKeysTest, AKeyBetweenAMenuAndItsChoiceLeavesTheChoiceOnTheMenusLine) {
    // Hands the panel the context notice a list would send: word 1 holds the control's address,
    // word 3 the item and word 4 the packed point. An item of -1 names no line.
    const auto contextOn = [this](CKQWindow& control, int32_t item) {
        CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT);
        event.Word(1) = reinterpret_cast<uintptr_t>(&control);
        event.SetWordInt(3, item);
        event.Word(4) = CKQEvent::PackPoint(2, 2);
        panel->HandleEvent(event);
    };
    // Gives a readable text when the call was never made, so that a comparison fails instead of
    // following a null record.
    const auto lastArg = [this](const char* call) {
        const testhost::CallRecord* record = host.log.Last(call);
        return record ? record->args.back() : std::string("(not called)");
    };
    host.store.editResult = 0;
    // The preset menu for Blue Note; F2 and Delete on Late Set; then the menu's choices.
    contextOn(Presets(), 0);
    ASSERT_EQ(panel->contextMenu->GetItemId(0), 2003u) << "the preset menu";
    // Moves the selection off the menu's line. From here the menu stands on Blue Note and the keys
    // act on Late Set, so a mix-up shows in the logged argument.
    Presets().SetCurrentSelection(1);
    Press(Presets(), Qt::Key_F2);
    EXPECT_EQ(lastArg("IPresetStore::EditPreset"), testhost::Arg(static_cast<const void*>(second)));
    EXPECT_EQ(panel->OnCommand(2005), KQ_OK);
    EXPECT_EQ(lastArg("IPresetStore::DeletePreset"), testhost::Arg(static_cast<const void*>(first)));
    Press(Presets(), Qt::Key_Delete);
    EXPECT_EQ(lastArg("IPresetStore::DeletePreset"), testhost::Arg(static_cast<const void*>(second)));
    // A second choice from the same menu still acts on Blue Note: neither the keys nor the earlier
    // command 2005 may clear or move the remembered line.
    EXPECT_EQ(panel->OnCommand(2007), KQ_OK);
    EXPECT_EQ(lastArg("IPresetStore::EditPreset"), testhost::Arg(static_cast<const void*>(first)));

    // The folder menu for Radio; Delete on Jazz; then the menu's Delete.
    Folders().SetCurrentSelection(1);
    // No item is given, so the menu has to take the folder selected at this moment, Radio. The
    // selection moves to Jazz afterwards, and command 2010 must still delete Radio.
    contextOn(Folders(), -1);
    ASSERT_EQ(panel->contextMenu->GetItemId(0), 2002u) << "the folder menu";
    Folders().SetCurrentSelection(0);
    Press(Folders(), Qt::Key_Delete);
    EXPECT_EQ(lastArg("IPresetStore::DeleteFolder"), testhost::Arg("Jazz"));
    EXPECT_EQ(panel->OnCommand(2010), KQ_OK);
    EXPECT_EQ(lastArg("IPresetStore::DeleteFolder"), testhost::Arg("Radio"));
}

// Shift+F10 and the Menu key must each reach the host's popup call. The log is not cleared in
// between, hence the counts 1 and then 2.
TEST_F(PanelKeysTest, TheContextKeysStillOpenTheMenus) {
    Presets().SetCurrentSelection(0);
    Press(Presets(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(host.log.Count("ICommandRegistry::ShowPopupMenu"), 1u);
    Press(Presets(), Qt::Key_Menu);
    EXPECT_EQ(host.log.Count("ICommandRegistry::ShowPopupMenu"), 2u);
    EXPECT_EQ(panel->contextMenu->GetItemId(0), 2003u) << "the preset menu";
}

// Checks the names through Qt's accessibility interfaces, as a screen reader would get them. Those
// objects belong to Qt, so the test does not delete them.
TEST_F(PanelKeysTest, AssistiveToolsReadWhatEachControlIs) {
    struct Case {
        QWidget* widget;
        const char* name;
    } cases[] = {
        {KqWidgetOf(&Folders()), "Folders"},
        {KqWidgetOf(&Presets()), "Presets"},
        {KqWidgetOf(&panel->menuButtonSite->buttonControl), "Edit"},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.name);
        EXPECT_EQ(a->text(QAccessible::Description).toStdString(), "Visual Presets") << c.name;
    }
    // The button menu's items read as their texts, mnemonic marks aside.
    QMenu* menu = KqMenuOf(ButtonMenu());
    // The menu is read without being opened, so its items must have their names before the user
    // first sees them.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(a, nullptr);
    ASSERT_GE(a->childCount(), 2);
    EXPECT_EQ(a->child(0)->text(QAccessible::Name).toStdString(), "Add To Presets...");

    // The frame's own name can be read once the bar floats, which is why it is opened here;
    // TearDown closes it.
    CKQxPoint at{100, 100};
    ASSERT_EQ(element->OpenFrame(&at), KQ_OK);
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(FrameWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->text(QAccessible::Name).toStdString(), "Visual Presets");
}
