// SPDX-License-Identifier: MIT
// What a host or the user sees of the bar right after the gestures that change it: the
// preset list's tooltips after a fill, a resize and a refill while hidden, the context menu's
// place on the screen, the site's font on the lists, and the first show.
#include "PanelTestSupport.h"

#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQMenu.h"
#include "module/ModuleFrame.h"
#include "platform/toolkit/QtBridge.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListView>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

using paneltest::PanelTest;

namespace {

struct Tip {
    int32_t left, top, right, bottom;
    std::string text;
    bool operator<(const Tip& o) const {
        return std::tie(left, top, right, bottom, text) <
               std::tie(o.left, o.top, o.right, o.bottom, o.text);
    }
    bool operator==(const Tip& o) const {
        return std::tie(left, top, right, bottom, text) ==
               std::tie(o.left, o.top, o.right, o.bottom, o.text);
    }
};

void PrintTo(const Tip& t, std::ostream* os) {
    *os << "(" << t.left << "," << t.top << "," << t.right << "," << t.bottom << ") " << t.text;
}

class PanelVisibleEffectsTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Every byte measures 10 pixels (the fixture's text metrics): short names fit any
        // box the tests use, long ones fit none, and the middle ones fit only a wide box.
        host.store.AddFolder("Jazz");
        host.store.AddFolder("Radio");
        const char* jazz[] = {"Blue Note", "Late Set at the Blue Note Club on a Sunday",
                              "Encore of the night", "Morning"};
        for (int i = 0; i < 40; ++i)
            host.store.AddPreset("Jazz", jazz[i % 4] + std::string(" ") + std::to_string(i));
        host.store.AddPreset("Radio", "An evening session recorded live at the club");
        host.store.AddPreset("Radio", "News");
        host.preferences.values[70] = "Jazz";
    }

    QListView* PresetWidget() { return static_cast<QListView*>(KqWidgetOf(&Presets())); }

    std::set<Tip> Actual() {
        std::set<Tip> tips;
        for (int32_t i = 0; i < Presets().GetToolTipCount(); ++i) {
            CKQxRect r{};
            char text[600] = {0};
            EXPECT_EQ(Presets().GetToolTip(i, &r, text, sizeof text), 1);
            tips.insert(Tip{r.left, r.top, r.right, r.bottom, text});
        }
        return tips;
    }

    // The rule from the list as it is now: a tooltip over each line (less its last row)
    // whose text is wider than the box less 20 pixels.
    std::set<Tip> Expected() {
        std::set<Tip> tips;
        const int32_t width = Presets().GetSize().cx;
        for (int32_t i = 0; i < Presets().GetCount(); ++i) {
            char text[600] = {0};
            Presets().GetString(text, sizeof text, i);
            if (static_cast<int32_t>(std::string(text).size()) * 10 <= width - 20)
                continue;
            CKQxRect r{};
            EXPECT_EQ(Presets().GetItemRect(i, &r), 1);
            tips.insert(Tip{r.left, r.top, r.right, r.bottom - 1, text});
        }
        return tips;
    }

    void ChooseFolder(int32_t index) {
        Folders().SetCurrentSelection(index);
        CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_SELECT);
        event.Word(1) = reinterpret_cast<uintptr_t>(static_cast<CKQWindow*>(&Folders()));
        static_cast<CKQRouter*>(panel->folderListSite)->HandleEvent(event);
    }

    void SettleEvents() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

// Leaves the stack below the caller full of a text that is no menu item's, so that a buffer
// a callee forgets to clear shows it.
__attribute__((noinline)) void ScribbleOnTheStack() {
    volatile char junk[32768];
    for (size_t i = 0; i < sizeof junk; ++i)
        junk[i] = 'X';
}

} // namespace

TEST_F(PanelVisibleEffectsTest, WithoutItsTextsTheBarOffersAnOpenItemWithAnEmptyText) {
    // A module whose texts cannot be had (no resource manager) still adds its main-menu
    // item, with nothing for a text rather than whatever the memory held.
    HINSTANCE instance = ModuleFrame::Instance();
    ModuleEntryHandler(instance, DLL_PROCESS_DETACH, nullptr);
    ModuleFrame::DestroyStatics();
    ScribbleOnTheStack();
    const HRESULT32 bound = element->Init(host.Object(), 42);
    ModuleFrame::ConstructStatics();
    ModuleEntryHandler(instance, DLL_PROCESS_ATTACH, nullptr);
    ASSERT_EQ(bound, KQ_OK);
    ASSERT_EQ(host.mainMenu.items.size(), 1u);
    EXPECT_EQ(host.mainMenu.items[0].text, "");
    EXPECT_EQ(host.mainMenu.items[0].command, 301u);
}

TEST_F(PanelVisibleEffectsTest, EachFillLeavesTheTooltipsOfItsOwnLines) {
    Bind();
    CKQxSize size{300, 171};
    element->SetSize(&size);
    element->Show(1);
    ASSERT_EQ(Presets().GetCount(), 40);
    const std::set<Tip> jazz = Expected();
    ASSERT_FALSE(jazz.empty());
    ASSERT_LT(jazz.size(), 40u) << "the fixture needs lines on both sides of the limit";
    EXPECT_EQ(Actual(), jazz) << "after the first show's fill";

    struct Step {
        const char* what;
        int32_t folder;
    } steps[] = {{"Radio chosen", 1}, {"Jazz again", 0}, {"Radio again", 1}};
    for (const Step& s : steps) {
        ChooseFolder(s.folder);
        EXPECT_EQ(Actual(), Expected()) << s.what << ", straight after the fill";
        SettleEvents();
        EXPECT_EQ(Actual(), Expected()) << s.what << ", once the list is laid out";
    }
    ASSERT_EQ(Presets().GetCount(), 2);
    EXPECT_EQ(Actual().size(), 1u) << "only the Radio line too wide to read";
}

TEST_F(PanelVisibleEffectsTest, ResizingTheBarRebuildsTheTooltipsForTheNewWidth) {
    Bind();
    CKQxSize size{166, 171};
    element->SetSize(&size);
    element->Show(1);
    SettleEvents();
    const size_t narrow = Actual().size();
    EXPECT_EQ(Actual(), Expected());
    // Widths where the middle names come to fit and stop fitting again, and a height that
    // gives the lines room enough for no scroll bar.
    const CKQxSize sizes[] = {{400, 171}, {600, 171}, {600, 900}, {250, 900}, {166, 171}};
    for (const CKQxSize& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.cx << " x " << s.cy);
        CKQxSize asked = s;
        element->SetSize(&asked);
        EXPECT_EQ(Actual(), Expected()) << "straight after the resize";
        SettleEvents();
        EXPECT_EQ(Actual(), Expected()) << "once the list is laid out";
    }
    EXPECT_EQ(Actual().size(), narrow);
}

TEST_F(PanelVisibleEffectsTest, AListRefilledWhileHiddenShowsTooltipsThatFitItsLines) {
    // A store notice refills the list while the bar is hidden; the lines come to need a
    // scroll bar, which narrows the room each line has. Shown again, each tooltip covers
    // what is left of its line.
    Bind();
    CKQxSize size{300, 171};
    element->SetSize(&size);
    element->Show(1);
    ChooseFolder(1);
    SettleEvents();
    EXPECT_EQ(Actual(), Expected()) << "two lines, no scroll bar";
    element->Show(0);
    SettleEvents();
    for (int i = 0; i < 30; ++i)
        host.store.AddPreset("Radio", "A long recorded evening session at the club " +
                                          std::to_string(i));
    host.store.Notify(8483, nullptr);
    ASSERT_EQ(Presets().GetCount(), 32);
    element->Show(1);
    SettleEvents();
    EXPECT_EQ(Actual(), Expected()) << "thirty-two lines shown again in a box for fewer";
}

TEST_F(PanelVisibleEffectsTest, AContextMenuOpensWhereTheMouseIsOnTheScreen) {
    Bind();
    element->Show(1);
    QListView* list = PresetWidget();
    QWidget* viewport = list->viewport();
    const QRect line = list->visualRect(list->model()->index(1, 0));
    const QPoint at = line.center();
    const QPoint global = viewport->mapToGlobal(at);
    ASSERT_NE(global, at) << "the list must sit away from the screen's origin";
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, global);
    QApplication::sendEvent(viewport, &request);
    const testhost::CallRecord* shown = host.log.Last("ICommandRegistry::ShowPopupMenu");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->args[0],
              "(" + std::to_string(global.x()) + ", " + std::to_string(global.y()) + ")");
    EXPECT_EQ(panel->contextMenu->GetItemId(0), 2003u) << "the preset menu of line 1";
    EXPECT_EQ(panel->menuPresetIndex, 1);

    // Below the last line: the general menu, at the mouse too.
    ChooseFolder(1);
    const QPoint empty(5, viewport->height() - 3);
    const QPoint emptyGlobal = viewport->mapToGlobal(empty);
    QContextMenuEvent below(QContextMenuEvent::Mouse, empty, emptyGlobal);
    QApplication::sendEvent(viewport, &below);
    shown = host.log.Last("ICommandRegistry::ShowPopupMenu");
    EXPECT_EQ(shown->args[0], "(" + std::to_string(emptyGlobal.x()) + ", " +
                                  std::to_string(emptyGlobal.y()) + ")");
    EXPECT_EQ(panel->contextMenu->GetItemId(0), 2002u) << "the general menu";
}

TEST_F(PanelVisibleEffectsTest, TheSitesFontReachesBothLists) {
    KQxFontHandle siteFont = CKQFont::CreateNativeFont("", 23, 1, 0);
    ASSERT_NE(siteFont, nullptr);
    host.site.font = siteFont;
    Bind();
    element->Show(1);
    for (QWidget* w : {KqWidgetOf(&Presets()), KqWidgetOf(&Folders())}) {
        EXPECT_EQ(w->font().pixelSize(), 23) << w->metaObject()->className();
        EXPECT_TRUE(w->font().bold()) << w->metaObject()->className();
    }
    EXPECT_NE(Presets().GetFont(), nullptr) << "the toolkit measures the list's lines in it";
    Drop();
    CKQFont::DestroyNativeFont(siteFont);
}

TEST_F(PanelVisibleEffectsTest, OnlyAShowThatShowsIsTheFirstShow) {
    Bind();
    element->Show(0);
    element->Show(0);
    EXPECT_EQ(host.log.Count("IPresetStore::AddSink"), 0u);
    EXPECT_EQ(host.log.Count("IPlayerSinkRegistry::AddStateSink"), 0u);
    EXPECT_EQ(host.log.Count("ICommandRegistry::AddHandler"), 0u);
    EXPECT_EQ(Folders().GetCount(), 0) << "nothing filled while hidden";
    EXPECT_EQ(firstShowDone, 0);

    element->Show(1);
    EXPECT_EQ(host.log.Count("IPresetStore::AddSink"), 1u);
    EXPECT_EQ(host.log.Count("ICommandRegistry::AddHandler"), 1u);
    EXPECT_EQ(Folders().GetCount(), 2);
    EXPECT_EQ(Presets().GetCount(), 40);
    element->Show(0);
    element->Show(1);
    EXPECT_EQ(host.log.Count("IPresetStore::AddSink"), 1u) << "once in the module's life";
}
