// SPDX-License-Identifier: MIT
// The folder menu's "&Edit..." and current-place items: they act on the folder the menu was
// opened on, through the host's folder editor, and are shown disabled by a host without one.
#include "PanelTestSupport.h"

#include "host/toolkit/CKQMenu.h"

#include <gtest/gtest.h>

#include <functional>

using paneltest::PanelTest;
using testhost::Arg;
using Texts = std::vector<std::string>;

namespace {

// Picks the folder menu's two editor commands and judges them by the calls the test host logs, the
// texts in the two lists and the stored preference 70. The fixture shows Jazz, and its helper
// opens the menu on another folder, so a command that used the shown folder by mistake would be
// caught. Some tests skip the helper: they call BuildFolderMenu with an index and then OnCommand,
// which acts on the folder that menu was built for. The log is kept through a whole test unless
// cleared, so counts include earlier calls.
constexpr uint32_t kEditFolder = 2009;
constexpr uint32_t kSavePlaceInto = 2008;

class FolderMenuItemsTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        for (const char* folder : {"Jazz", "Radio", "Talk"})
            host.store.AddFolder(folder);
        // Jazz and Radio hold one preset each, so the preset list tells which is shown. Radio's is
        // added last, and the rename test reaches it as presets.back().
        host.store.AddPreset("Jazz", "Blue Note");
        host.store.AddPreset("Radio", "Morning Show");
        // Preference 70 names the folder to show and has to be set before Bind, which reads it.
        host.preferences.values[70] = "Jazz";
        Bind();
        element->Show(1);
        ASSERT_EQ(PresetTexts(), (Texts{"Blue Note"})) << "Jazz is shown";
    }

    // The user opens the folder list's menu on item `index` and picks `command`. While the
    // menu is up the list's selection goes back to the shown folder, so that only the index
    // the menu was built for names the folder.
    void ChooseFromFolderMenu(int32_t index, uint32_t command) {
        const int32_t shown = Folders().GetCurrentSelection();
        Folders().SetCurrentSelection(index);
        // The hook runs while the menu is up, after the panel has taken its index and before the
        // chosen command is carried out.
        host.commands.onShowPopupMenu = [this, shown](const CKQxPoint&, KQxMenuHandle) {
            Folders().SetCurrentSelection(shown);
        };
        host.commands.chosenCommand = command;
        CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT);
        // The cast to CKQWindow comes first because the word is read back as a pointer to that
        // base, whose address may differ from the derived object's.
        event.Word(1) = reinterpret_cast<uintptr_t>(static_cast<CKQWindow*>(&Folders()));
        // An item of -1 names no line, so the folder comes from the selection made above.
        event.SetWordInt(3, -1);
        event.Word(4) = CKQEvent::PackPoint(2, 2);
        panel->HandleEvent(event);
        // Both settings are cleared so that a later menu in the same test neither picks this
        // command again nor runs the old hook.
        host.commands.chosenCommand = 0;
        host.commands.onShowPopupMenu = nullptr;
    }

    std::string SiteWindow() const { return Arg(static_cast<const void*>(&hostArea)); }
    // The log holds the address of the IPlayer interface, so the player is converted to that type
    // before it becomes a plain pointer.
    std::string Player() { return Arg(static_cast<const void*>(static_cast<IPlayer*>(&host.player))); }
};

} // namespace

TEST_F(FolderMenuItemsTest, EditRenamesTheMenusFolderAndTheBarShowsItUnderItsNewName) {
    // A host whose store tells its sinks, and one that does not: the list follows either way.
    for (bool notifies : {true, false}) {
        SCOPED_TRACE(notifies ? "the store notifies" : "no notice");
        // The second round starts from the names the first one changed, so the store is put back
        // and Jazz is selected again.
        host.store.folders = {"Jazz", "Radio", "Talk"};
        host.store.presets.back()->SetFolderName("Radio");
        panel->RefillFolders();
        Folders().SetCurrentSelection(0);
        panel->SelectFolder(0);
        // The hook changes the store as an editor would. With a notice the bar hears of the rename
        // twice, from the store and from the command's result, and must end in the same state as
        // without one.
        host.folderEditor.onRename = [this, notifies](const char* folder) {
            ASSERT_STREQ(folder, "Radio");
            host.store.folders[1] = "Radio Two";
            host.store.presets.back()->SetFolderName("Radio Two");
            if (notifies)
                host.store.Notify(8483, nullptr);
        };
        host.folderEditor.renamedTo = "Radio Two";
        host.folderEditor.renameResult = KQ_OK;

        ChooseFromFolderMenu(1, kEditFolder);

        EXPECT_EQ(host.commands.lastChoiceResult, KQ_OK);
        const testhost::CallRecord* call = host.log.Last("IFolderEditor::RenameFolder");
        ASSERT_NE(call, nullptr);
        ASSERT_EQ(call->args.size(), 4u);
        EXPECT_EQ(call->args[0], SiteWindow());
        EXPECT_EQ(call->args[1], Arg("Radio")) << "the menu's folder, not the shown one";
        // The new name comes back through a buffer of 128 bytes, of which only the presence can be
        // checked here.
        EXPECT_NE(call->args[2], Arg(static_cast<const void*>(nullptr)));
        EXPECT_EQ(call->args[3], Arg(128));
        EXPECT_EQ(FolderTexts(), (Texts{"Jazz", "Radio Two", "Talk"}));
        // The bar moves from Jazz to the renamed folder, so selection, presets, preference and the
        // store's current folder must all agree on it.
        EXPECT_EQ(Folders().GetCurrentSelection(), 1);
        EXPECT_EQ(PresetTexts(), (Texts{"Morning Show"}));
        EXPECT_EQ(host.preferences.values[70], "Radio Two");
        EXPECT_EQ(host.store.currentFolder.value_or(""), "Radio Two");
        EXPECT_EQ(host.log.Count("IPresetStore::AddPlace"), 0u);
    }
}

TEST_F(FolderMenuItemsTest, AnEditThatChangesNothingRefreshesNothing) {
    // A refresh needs both KQ_OK and a name that is not empty. The third case has only the name
    // and the fourth only the result.
    const struct {
        const char* what;
        HRESULT32 result;
        std::optional<std::string> name;
    } cases[] = {
        {"cancelled", 1, std::nullopt},
        {"refused", KQ_E_FAIL, std::nullopt},
        {"a failure that names a folder all the same", KQ_E_FAIL, std::string("Talk")},
        {"success without a name", KQ_OK, std::string()},
    };
    for (const auto& c : cases) {
        host.folderEditor.renameResult = c.result;
        host.folderEditor.renamedTo = c.name;
        // Binding has already filled the list, so the counts are compared with their values just
        // before the command.
        const size_t fills = host.log.Count("IPresetStore::GetFolderNames");
        const size_t writes = host.log.Count("IPreferences::WriteString");
        ChooseFromFolderMenu(1, kEditFolder);
        EXPECT_EQ(host.commands.lastChoiceResult, KQ_OK) << c.what << ": the editor was asked";
        // The difference &c - cases is the case's index. The log is not cleared between cases, so
        // the third one, index 2, expects 3 calls.
        EXPECT_EQ(host.log.Count("IFolderEditor::RenameFolder"), 1u + (&c - cases)) << c.what;
        EXPECT_EQ(host.log.Count("IPresetStore::GetFolderNames"), fills) << c.what;
        EXPECT_EQ(host.log.Count("IPreferences::WriteString"), writes) << c.what;
        EXPECT_EQ(PresetTexts(), (Texts{"Blue Note"})) << c.what;
        EXPECT_EQ(host.preferences.values[70], "Jazz") << c.what;
    }
}

TEST_F(FolderMenuItemsTest, TheFifthItemSavesTheCurrentPlaceIntoTheMenusFolder) {
    host.player.clip.title.text = "Evening News";
    ChooseFromFolderMenu(2, kSavePlaceInto);
    EXPECT_EQ(host.commands.lastChoiceResult, KQ_OK);
    const testhost::CallRecord* call = host.log.Last("IFolderEditor::SavePlaceInto");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args, (Texts{SiteWindow(), Player(), Arg("Talk")}));
    EXPECT_EQ(host.log.Count("IPresetStore::AddPlace"), 0u) << "the store's AddPlace stays 2001's and 2012's";
    EXPECT_EQ(PresetTexts(), (Texts{"Blue Note"})) << "the store's notices move the bar, not the command";

    // The player goes between the menu and the choice: nothing is saved, and the host hears
    // that nothing was done.
    panel->BuildFolderMenu(1);
    host.Withhold<IPlayer>();
    EXPECT_EQ(panel->OnCommand(kSavePlaceInto), KQ_E_FAIL);
    // The one call is the successful save above; the refused command added none.
    EXPECT_EQ(host.log.Count("IFolderEditor::SavePlaceInto"), 1u);
    host.Offer<IPlayer>();
}

TEST_F(FolderMenuItemsTest, WithoutAFolderEditorBothItemsAreShownDisabledAndDoNothing) {
    host.player.clip.title.text = "Evening News";
    // The withheld round comes last on purpose, because the commands sent after the loop need a
    // host without the editor.
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "offered" : "withheld");
        if (offered)
            host.Offer<IFolderEditor>();
        else
            host.Withhold<IFolderEditor>();
        // The menu is built anew in each round, since the items' state is settled when it is
        // built.
        panel->BuildFolderMenu(1);
        CKQMenu* menu = panel->contextMenu;
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetItemCount(), 5);
        // These three do not depend on the editor and must stay enabled in both rounds.
        for (uint32_t id : {2002u, 2011u, 2010u})
            EXPECT_EQ(menu->IsItemEnabled(id), 1) << id;
        EXPECT_EQ(menu->IsItemEnabled(kEditFolder), offered ? 1 : 0);
        EXPECT_EQ(menu->IsItemEnabled(kSavePlaceInto), offered ? 1 : 0);
    }
    // A host that reports them all the same hears what it hears of any command that is not
    // the bar's, and nothing is asked.
    host.log.Clear();
    EXPECT_EQ(panel->OnCommand(kEditFolder), KQ_E_FAIL);
    EXPECT_EQ(panel->OnCommand(kSavePlaceInto), KQ_E_FAIL);
    EXPECT_EQ(host.log.Count("IFolderEditor::RenameFolder"), 0u);
    EXPECT_EQ(host.log.Count("IFolderEditor::SavePlaceInto"), 0u);
    EXPECT_EQ(host.log.Count("IPresetStore::AddPlace"), 0u);
    host.Offer<IFolderEditor>();
}

TEST_F(FolderMenuItemsTest, AMenuIndexThatNamesNoFolderAsksNothing) {
    // The store has three folders, with indices 0 to 2, so 7 lies past the end.
    panel->BuildFolderMenu(7);
    host.folderEditor.renamedTo = "Anything";
    // The editor is set to succeed, so the failure below can only come from the index.
    host.folderEditor.renameResult = KQ_OK;
    EXPECT_EQ(panel->OnCommand(kEditFolder), KQ_E_FAIL);
    EXPECT_EQ(panel->OnCommand(kSavePlaceInto), KQ_E_FAIL);
    EXPECT_EQ(host.log.Count("IFolderEditor::RenameFolder"), 0u);
    EXPECT_EQ(host.log.Count("IFolderEditor::SavePlaceInto"), 0u);
}
