// SPDX-License-Identifier: MIT
#include "PanelTestSupport.h"

#include "host/toolkit/CKQMenu.h"
#include "panel/CurrentPlace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using paneltest::PanelTest;
using testhost::Arg;
using Texts = std::vector<std::string>;

namespace {

// Sends commands, context requests and control events to a bound panel and checks which host calls
// come out, with which arguments. Commands take two roads: straight into OnCommand, as from a
// context menu, or as a menu-command event raised on the button's control, and the same number may
// act differently on each. Building a preset or folder menu stores the line it was opened for in
// menuPresetIndex or menuFolderIndex, and later commands act on that stored line, so a test has to
// build the menu first. The host's call log is the main witness.
class PanelCommandsTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        host.store.AddFolder("Jazz");
        host.store.AddFolder("Radio");
        first = host.store.AddPreset("Jazz", "Blue Note");
        second = host.store.AddPreset("Jazz", "Late Set");
        host.preferences.values[70] = "Jazz";
        Bind();
        element->Show(1);
    }
    // A context request as the toolkit raises it on a control, passed through its site.
    void RequestContext(CKQRouter* site, int32_t item, int32_t x = 3, int32_t y = 4) {
        CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT);
        // The pointer is converted to CKQWindow* before it becomes an integer, because a base part
        // may lie at another address than the whole control. It names the preset list whichever
        // site the event is passed to.
        event.Word(1) = reinterpret_cast<uintptr_t>(static_cast<CKQWindow*>(&Presets()));
        event.SetWordInt(3, item);
        event.Word(4) = CKQEvent::PackPoint(x, y);
        site->HandleEvent(event);
    }
    std::vector<uint32_t> ContextItems() {
        std::vector<uint32_t> ids;
        // The menu pointer is tested in the loop condition, so a panel without a context menu
        // gives an empty list.
        for (int32_t i = 0; panel->contextMenu && i < panel->contextMenu->GetItemCount(); ++i)
            ids.push_back(panel->contextMenu->GetItemId(i));
        return ids;
    }
    PresetRecord* first = nullptr;
    PresetRecord* second = nullptr;
};

using Ids = std::vector<uint32_t>;

} // namespace

TEST_F(PanelCommandsTest, CommandResults) {
    struct Case {
        uint32_t id;
        // 2004 fails here although the button's event carries it out, and 2008 and 2009 fail
        // because no folder menu has been built. 2012 returns KQ_OK on this road without reaching
        // the store.
        HRESULT32 result;
    } cases[] = {{2012, KQ_OK}, {2004, KQ_E_FAIL}, {2008, KQ_E_FAIL}, {2009, KQ_E_FAIL},
                 {1999, KQ_E_FAIL}, {2013, KQ_E_FAIL}, {2000, KQ_OK}, {2002, KQ_OK}};
    for (const Case& c : cases)
        EXPECT_EQ(panel->OnCommand(c.id), c.result) << c.id;
    EXPECT_EQ(host.log.Count("IPresetStore::Organize"), 1u);
    EXPECT_EQ(host.log.Count("IPresetStore::NewFolder"), 1u);
    EXPECT_EQ(panel->OnCommandNotice(5), KQ_OK);
    EXPECT_EQ(panel->OnMenuNotice(1, 2, 3), KQ_OK);
    EXPECT_EQ(panel->OnIdle(), KQ_OK);
}

TEST_F(PanelCommandsTest, OpenCommandIsDisabledWhileShown) {
    uint32_t open = panel->openCommandId;
    ASSERT_NE(open, 0u);
    EXPECT_EQ(panel->IsCommandEnabled(open), 0);
    EXPECT_EQ(panel->IsCommandEnabled(2000), 1);
    // Hiding the panel changes the answer for the open command alone; 2000 stays enabled in both
    // states.
    element->Show(0);
    EXPECT_EQ(panel->IsCommandEnabled(open), 1);
    EXPECT_EQ(panel->IsCommandEnabled(2000), 1);
}

TEST_F(PanelCommandsTest, PresetListContextMenuPlaysTheChosenPreset) {
    // The answer must be set before the request, since the popup is shown and its choice carried
    // out while HandleEvent is still running.
    host.commands.chosenCommand = 2003;
    RequestContext(panel->presetListSite, 1);
    EXPECT_EQ(ContextItems(), (Ids{2003, 2005, 2006, 2007}));
    EXPECT_EQ(panel->contextMenu->GetDefaultItem(), 2003u);
    EXPECT_EQ(panel->menuPresetIndex, 1);
    EXPECT_EQ(Presets().GetCurrentSelection(), 1);
    const testhost::CallRecord* played = host.log.Last("IPresetStore::PlayPreset");
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->args[0], Arg(second));

    // With 0 as the answer no command follows. Item -1 clears the list's selection but leaves
    // menuPresetIndex at 1, so the index tells which line the last preset menu was for, not what
    // is selected now.
    host.commands.chosenCommand = 0;
    RequestContext(panel->presetListSite, -1);
    EXPECT_EQ(ContextItems(), (Ids{2002, 2000, 2001})) << "no item: the general menu";
    EXPECT_EQ(panel->menuPresetIndex, 1);
    EXPECT_EQ(Presets().GetCurrentSelection(), -1);
}

TEST_F(PanelCommandsTest, TwoContextMenusInARowKeepOnlyTheSecond) {
    RequestContext(panel->presetListSite, 0);
    CKQMenu* firstMenu = panel->contextMenu;
    // The handle is taken while the first menu still exists. After the second request firstMenu
    // may no longer be dereferenced, so the check looks the handle up instead.
    KQxMenuHandle firstHandle = firstMenu->GetHandle();
    RequestContext(panel->presetListSite, -1);
    EXPECT_NE(panel->contextMenu, nullptr);
    EXPECT_EQ(CKQMenu::FromHandle(firstHandle), nullptr) << "the first menu is gone";
    EXPECT_EQ(host.log.Count("ICommandRegistry::ShowPopupMenu"), 2u);
}

TEST_F(PanelCommandsTest, HostAsksForTheGeneralMenuInsideThePanelsWindow) {
    // The right and bottom edges count as inside: a point at client.right still gets a menu, one
    // at client.right + 1 does not. On the other side -1 is already outside.
    CKQxRect client = hostArea.GetClientRect();
    struct Case {
        CKQxPoint clientPoint;
        int32_t built;
    } cases[] = {
        {{10, 10}, 1},
        {{client.right, client.bottom}, 1},
        {{client.right + 1, 10}, 0},
        {{10, client.bottom + 1}, 0},
        {{-1, 10}, 0},
    };
    for (const Case& c : cases) {
        CKQxPoint screen = c.clientPoint;
        // GetContextMenu takes screen coordinates, so the client point is converted first.
        hostArea.ClientToScreen(screen);
        // The menu left by the previous case is removed, so a non-null contextMenu afterwards can
        // only come from this call. The pointer is cleared as well, or a refused case would leave
        // it dangling.
        delete panel->contextMenu;
        panel->contextMenu = nullptr;
        KQxMenuHandle handle = nullptr;
        EXPECT_EQ(panel->GetContextMenu(&screen, &handle), c.built)
            << c.clientPoint.x << "," << c.clientPoint.y;
        EXPECT_EQ(handle != nullptr, c.built == 1);
        EXPECT_EQ(panel->contextMenu != nullptr, c.built == 1);
        if (c.built) {
            EXPECT_EQ(CKQMenu::FromHandle(handle), panel->contextMenu);
        }
    }
    // The point is one that got a menu above, so the refusal can only come from the panel being
    // hidden.
    element->Show(0);
    CKQxPoint inside{10, 10};
    hostArea.ClientToScreen(inside);
    KQxMenuHandle handle = nullptr;
    EXPECT_EQ(panel->GetContextMenu(&inside, &handle), 0) << "hidden: no menu";
}

TEST_F(PanelCommandsTest, ButtonMenuCommandsArriveAsButtonEvents) {
    struct Case {
        uint32_t command;
        const char* call;
    } cases[] = {
        {2000, "IPresetStore::Organize"},
        {2001, "IPresetStore::AddPlace"},
        {2004, "IPanelSite::ScanFolder"},
        {2011, "IPresetStore::ExportFolder"},
        {2012, "IPresetStore::AddPlace"},
    };
    for (const Case& c : cases) {
        // Counts are compared with the value just before the event because 2001 and 2012 both end
        // in AddPlace, and a fixed count would fit only the first of them.
        size_t before = host.log.Count(c.call);
        CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_MENUCOMMAND);
        event.Word(4) = c.command;
        panel->menuButtonSite->buttonControl.NotifyObservers(event);
        EXPECT_EQ(host.log.Count(c.call), before + 1) << c.command;
    }
    const testhost::CallRecord* scanned = host.log.Last("IPanelSite::ScanFolder");
    EXPECT_EQ(scanned->args[0], Arg("Jazz"));
    // 2012 is the last case, so the latest AddPlace belongs to it; its closing argument 1 marks a
    // save of the current place.
    const testhost::CallRecord* saved = host.log.Last("IPresetStore::AddPlace");
    EXPECT_EQ(saved->args.back(), Arg(1));

    // 2002 does create a folder through OnCommand, but the button's road ignores it. Organize is
    // counted too, to show that it is not taken for another command either.
    size_t organizes = host.log.Count("IPresetStore::Organize");
    CKQEvent other(KQ_EVENT_NOTIFY, KQ_NOTIFY_MENUCOMMAND);
    other.Word(4) = 2002;
    panel->menuButtonSite->buttonControl.NotifyObservers(other);
    EXPECT_EQ(host.log.Count("IPresetStore::NewFolder"), 0u) << "not a button command";
    EXPECT_EQ(host.log.Count("IPresetStore::Organize"), organizes);
}

TEST_F(PanelCommandsTest, EnterOrDoubleClickPlaysOnlyFromThePresetList) {
    // A line is selected first, so that the silence after the first event cannot be put down to an
    // empty selection. Word 3 tells the lists apart: 5200 plays nothing, 5201 plays.
    Presets().SetCurrentSelection(0);
    CKQEvent enter(KQ_EVENT_NOTIFY, KQ_NOTIFY_ENTER);
    enter.SetWordInt(3, 5200);
    static_cast<CKQRouter*>(panel)->HandleEvent(enter);
    EXPECT_EQ(host.log.Count("IPresetStore::PlayPreset"), 0u);
    enter.SetWordInt(3, 5201);
    static_cast<CKQRouter*>(panel)->HandleEvent(enter);
    EXPECT_EQ(host.log.Count("IPresetStore::PlayPreset"), 1u);
}

TEST_F(PanelCommandsTest, EditThatChangesNothingCommitsNothing) {
    panel->BuildPresetMenu(0);
    host.store.editResult = 0;
    EXPECT_EQ(panel->OnCommand(2007), KQ_OK);
    EXPECT_EQ(host.log.Count("IPresetStore::EditPreset"), 1u);
    EXPECT_EQ(host.log.Count("IPresetStore::Commit"), 0u);

    host.store.editResult = 1;
    // The callback moves Blue Note to Radio during the edit. The panel must then commit, refill
    // the folders once and switch to Radio, which held nothing before and so shows exactly this
    // one line.
    host.store.onEdit = [](PresetRecord* r) { r->SetFolderName("Radio"); };
    size_t fills = host.log.Count("IPresetStore::GetFolderNames");
    EXPECT_EQ(panel->OnCommand(2007), KQ_OK);
    EXPECT_EQ(host.log.Count("IPresetStore::Commit"), 1u);
    EXPECT_EQ(host.log.Count("IPresetStore::GetFolderNames"), fills + 1);
    EXPECT_EQ(PresetTexts(), (Texts{"Blue Note"})) << "the edited preset's folder is shown";
    EXPECT_EQ(host.store.currentFolder.value_or(""), "Radio");
}

TEST_F(PanelCommandsTest, FolderMenuOffersTheCurrentPlaceWhenThereIsOne) {
    // The spaces around the title are there to be trimmed: the label below reads "Evening News"
    // without them.
    host.player.clip.title.text = "  Evening News  ";
    host.player.clip.source.text = "stream://news";
    panel->BuildFolderMenu(1);
    EXPECT_EQ(ContextItems(), (Ids{2002, 2011, 2010, 2009, 2008}));
    char label[128] = {0};
    panel->contextMenu->GetItemText(2008, label, sizeof label);
    EXPECT_STREQ(label, "&Save Evening News As...");
    EXPECT_EQ(panel->menuFolderIndex, 1);
    EXPECT_EQ(panel->currentPlace->source.c_str(), std::string("stream://news"));

    // Without a title no place can be captured, so the save item 2008 is left out, while the place
    // captured for the previous menu stays as it was.
    host.player.clip.title.text.reset();
    panel->BuildFolderMenu(0);
    EXPECT_EQ(ContextItems(), (Ids{2002, 2011, 2010, 2009})) << "no title, no fifth item";
    EXPECT_STREQ(panel->currentPlace->name.c_str(), "Evening News") << "a failed capture keeps it";

    // The last folder menu was built for index 0, so the delete must name Jazz and not Radio, the
    // folder of the menu before it.
    EXPECT_EQ(panel->OnCommand(2010), KQ_OK);
    const testhost::CallRecord* deleted = host.log.Last("IPresetStore::DeleteFolder");
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->args.back(), Arg("Jazz"));
}

namespace {
// A menu as "id text" lines in position order, "-" for a separator.
Texts MenuLines(const CKQMenu* menu) {
    Texts lines;
    for (int32_t i = 0; menu && i < menu->GetItemCount(); ++i) {
        uint32_t id = menu->GetItemId(i);
        // Texts are fetched by id, and separators share the id 0, so they are written as "-"
        // without asking for a text.
        if (id == 0) {
            lines.emplace_back("-");
            continue;
        }
        char text[128] = {0};
        menu->GetItemText(id, text, sizeof text);
        lines.push_back(std::to_string(id) + " " + text);
    }
    return lines;
}
} // namespace

TEST_F(PanelTest, EachMenuHoldsItsCommandsAndTextsInOrder) {
    Bind();
    // The button's menu as Init leaves it, before a folder is shown and names its items.
    EXPECT_EQ(MenuLines(ButtonMenu()),
              (Texts{"2001 &Add To Presets...", "2000 &Organize Presets...", "-", "2004 Scan", "-",
                     "2011 Export", "-", "2012 Save &Current Place"}));
    // The builds are stored as functions because each one replaces panel->contextMenu; a menu has
    // to be read before the next is built.
    const struct {
        const char* menu;
        std::function<void()> build;
        Texts lines;
    } contextMenus[] = {
        {"general", [this] { panel->BuildGeneralMenu(); },
         {"2002 &New Folder...", "2000 &Organize Presets...", "2001 &Add To Presets..."}},
        {"preset", [this] { panel->BuildPresetMenu(0); },
         {"2003 &Play", "2005 &Delete", "2006 E&xport Preset...", "2007 &Edit..."}},
        {"folder", [this] { panel->BuildFolderMenu(0); },
         {"2002 &New", "2011 E&xport Folder...", "2010 &Delete", "2009 &Edit..."}},
    };
    // With no title to capture, the folder menu keeps to its four fixed items; otherwise a fifth
    // would appear, worded after the clip.
    host.player.clip.title.text.reset();
    for (const auto& c : contextMenus) {
        c.build();
        EXPECT_EQ(MenuLines(panel->contextMenu), c.lines) << c.menu;
    }
}

// Before any preset or folder menu, and after a general one (which names no line), a
// context command has no line to act on: nothing reaches the host.
TEST_F(PanelCommandsTest, ContextCommandsWithNoMenuBehindThemActOnNothing) {
    host.player.clip.title.text = "Evening News";
    host.store.editResult = 0;
    // Six of the eight return KQ_OK even though they do nothing, so the result proves little and
    // the call count of 0 is the real check.
    const struct {
        uint32_t command;
        HRESULT32 result;
        const char* call;
    } cases[] = {
        {2003, KQ_OK, "IPresetStore::PlayPreset"},
        {2005, KQ_OK, "IPresetStore::DeletePreset"},
        {2006, KQ_OK, "IPresetStore::ExportPreset"},
        {2007, KQ_OK, "IPresetStore::EditPreset"},
        {2008, KQ_E_FAIL, "IFolderEditor::SavePlaceInto"},
        {2009, KQ_E_FAIL, "IFolderEditor::RenameFolder"},
        {2010, KQ_OK, "IPresetStore::DeleteFolder"},
        {2011, KQ_OK, "IPresetStore::ExportFolder"},
    };
    // The pass without a menu must come first, since the general menu built in the second pass
    // stays for the rest of the test.
    for (bool general : {false, true}) {
        if (general)
            panel->BuildGeneralMenu();
        for (const auto& c : cases) {
            EXPECT_EQ(panel->OnCommand(c.command), c.result) << c.command;
            EXPECT_EQ(host.log.Count(c.call), 0u) << c.command << (general ? " after a general menu" : "");
        }
    }
    EXPECT_EQ(panel->menuPresetIndex, -1);
    EXPECT_EQ(panel->menuFolderIndex, -1);
}

TEST_F(PanelCommandsTest, ContextCommandsActOnTheItemTheMenuWasOpenedFor) {
    // The menus were opened for the second preset and the second folder; the lists have
    // moved on to their first items since.
    RequestContext(panel->presetListSite, 1);
    panel->BuildFolderMenu(1);
    // Now the stored indexes are 1 and the selections 0, so a command that read the selection
    // would name Blue Note or Jazz and be caught.
    Presets().SetCurrentSelection(0);
    Folders().SetCurrentSelection(0);
    ASSERT_EQ(panel->menuPresetIndex, 1);
    ASSERT_EQ(panel->menuFolderIndex, 1);
    // An edit that reports no change commits nothing and refills nothing, so the lists stay put
    // for the cases after 2007.
    host.store.editResult = 0;
    const struct {
        uint32_t command;
        const char* call;
        std::string item;
    } cases[] = {
        {2003, "IPresetStore::PlayPreset", Arg(second)},
        {2005, "IPresetStore::DeletePreset", Arg(second)},
        {2006, "IPresetStore::ExportPreset", Arg(second)},
        {2007, "IPresetStore::EditPreset", Arg(second)},
        {2010, "IPresetStore::DeleteFolder", Arg("Radio")},
        {2011, "IPresetStore::ExportFolder", Arg("Radio")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(panel->OnCommand(c.command), KQ_OK) << c.command;
        const testhost::CallRecord* call = host.log.Last(c.call);
        ASSERT_NE(call, nullptr) << c.command;
        // The item's place among the arguments differs from call to call, so the whole list is
        // searched.
        const bool named = std::find(call->args.begin(), call->args.end(), c.item) != call->args.end();
        EXPECT_TRUE(named) << c.command << " acted on another item";
    }
}

TEST_F(PanelCommandsTest, EveryStoreDialogGetsItsParentWindow) {
    // The commands come by both roads: the host's context menus through OnCommand, the
    // button's menu as the button's events.
    auto button = [this](uint32_t command) {
        CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_MENUCOMMAND);
        event.Word(4) = command;
        panel->menuButtonSite->buttonControl.NotifyObservers(event);
    };
    auto command = [this](uint32_t id) { panel->OnCommand(id); };
    const std::string site = Arg(static_cast<const void*>(&hostArea));
    // The cast through CKQWindow* gives the address of the window part, which is what the log
    // records for a parent.
    const std::string presets = Arg(static_cast<const void*>(static_cast<CKQWindow*>(&Presets())));
    // Both menus are built so that the preset commands 2006 and 2007 and the folder commands 2010
    // and 2011 have a line to act on.
    panel->BuildPresetMenu(0);
    panel->BuildFolderMenu(0);
    host.store.editResult = 0;
    const struct {
        const char* what;
        std::function<void()> run;
        const char* call;
        // The parent depends on the road as well as the command: Organize gets the preset list
        // from OnCommand but the host area from the button.
        Texts args; // the leading arguments; the parent comes first
    } cases[] = {
        {"organize, context", [&] { command(2000); }, "IPresetStore::Organize", {presets}},
        {"organize, button", [&] { button(2000); }, "IPresetStore::Organize", {site}},
        {"new folder", [&] { command(2002); }, "IPresetStore::NewFolder", {presets, Arg(0)}},
        {"add, context", [&] { command(2001); }, "IPresetStore::AddPlace", {site}},
        {"add, button", [&] { button(2001); }, "IPresetStore::AddPlace", {site}},
        {"save place, button", [&] { button(2012); }, "IPresetStore::AddPlace", {site}},
        {"export preset", [&] { command(2006); }, "IPresetStore::ExportPreset", {site}},
        {"edit preset", [&] { command(2007); }, "IPresetStore::EditPreset", {presets}},
        {"delete folder", [&] { command(2010); }, "IPresetStore::DeleteFolder", {site}},
        {"export folder, context", [&] { command(2011); }, "IPresetStore::ExportFolder", {site}},
        {"export folder, button", [&] { button(2011); }, "IPresetStore::ExportFolder", {site}},
    };
    for (const auto& c : cases) {
        size_t before = host.log.Count(c.call);
        c.run();
        // The count has to rise before Last is read; otherwise an earlier case's call of the same
        // name could pass for this one.
        ASSERT_EQ(host.log.Count(c.call), before + 1) << c.what;
        const testhost::CallRecord* call = host.log.Last(c.call);
        Texts leading(call->args.begin(), call->args.begin() + static_cast<long>(c.args.size()));
        EXPECT_EQ(leading, c.args) << c.what;
    }
}

TEST_F(PanelCommandsTest, AddPlaceAddsForTheAddCommandAndSavesForTheCurrentPlace) {
    const std::string player = Arg(static_cast<const void*>(static_cast<IPlayer*>(&host.player)));
    const struct {
        uint32_t command;
        std::string flag;
    } cases[] = {{2001, Arg(0)}, {2012, Arg(1)}};
    for (const auto& c : cases) {
        CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_MENUCOMMAND);
        event.Word(4) = c.command;
        panel->menuButtonSite->buttonControl.NotifyObservers(event);
        const testhost::CallRecord* call = host.log.Last("IPresetStore::AddPlace");
        ASSERT_NE(call, nullptr);
        // The first argument is compared with itself, so this checks the player, the flag and that
        // there are exactly three arguments, but not the parent.
        EXPECT_EQ(call->args, (Texts{call->args[0], player, c.flag})) << c.command;
    }
    // Of the two OnCommand calls below only 2001 adds a call, hence adds + 1, though both return
    // KQ_OK.
    size_t adds = host.log.Count("IPresetStore::AddPlace");
    EXPECT_EQ(panel->OnCommand(2001), KQ_OK);
    EXPECT_EQ(host.log.Last("IPresetStore::AddPlace")->args.back(), Arg(0));
    EXPECT_EQ(panel->OnCommand(2012), KQ_OK);
    EXPECT_EQ(host.log.Count("IPresetStore::AddPlace"), adds + 1) << "2012 from a context menu does nothing";
}

TEST_F(PanelCommandsTest, ScanNamesTheSavedFolderNotTheShownOne) {
    // Three sources now disagree: the preference says Radio, the store says Talk and the list
    // shows Jazz. They are set after the first show, which saves the folder it selects.
    host.preferences.values[70] = "Radio";
    host.store.currentFolder = "Talk";
    ASSERT_EQ(Folders().GetCurrentSelection(), 0) << "Jazz is shown";
    CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_MENUCOMMAND);
    event.Word(4) = 2004;
    panel->menuButtonSite->buttonControl.NotifyObservers(event);
    const testhost::CallRecord* scanned = host.log.Last("IPanelSite::ScanFolder");
    ASSERT_NE(scanned, nullptr);
    EXPECT_EQ(scanned->args, (Texts{Arg("Radio")}));
}

TEST_F(PanelCommandsTest, ControlCommandsReachOnCommandOnlyFromThePresetList) {
    // Word 3 holds another command, so only word 4 can be the one carried out.
    auto send = [](CKQRouter* subject, uint32_t type) {
        CKQEvent event(KQ_EVENT_COMMAND, type);
        event.Word(3) = 2002;
        event.Word(4) = 2000;
        subject->NotifyObservers(event);
    };
    send(panel->presetListSite, KQ_COMMAND_CONTROL);
    EXPECT_EQ(host.log.Count("IPresetStore::Organize"), 1u);
    EXPECT_EQ(host.log.Count("IPresetStore::NewFolder"), 0u);
    // Neither a neighbouring type from the right subject nor the right type from the other two
    // sites may raise the count above 1.
    send(panel->presetListSite, KQ_COMMAND_CONTROL + 1);
    send(panel->folderListSite, KQ_COMMAND_CONTROL);
    send(panel->menuButtonSite, KQ_COMMAND_CONTROL);
    EXPECT_EQ(host.log.Count("IPresetStore::Organize"), 1u)
        << "another type, or a subject subscribed without the command class";
}
