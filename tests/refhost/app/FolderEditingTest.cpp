// SPDX-License-Identifier: MIT
// The host's folder editor over a real library, alone and under the real bar: renaming a
// folder from the bar's folder menu, saving the current place into a folder, and the bar
// of a host that offers no folder editor.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/toolkit/CKQMenu.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "host/toolkit/CKQWindow.h"
#include "module/ModuleFrame.h"
#include "panel/PresetsPanel.h"
#include "framework/PopupListSite.h"
#include "framework/ListBoxSite.h"
#include "framework/MenuButtonSite.h"
#include "platform/kernel/kqkernel.h"
#include "refhost/app/FolderEditing.h"
#include "refhost/app/HostCommands.h"
#include "refhost/app/PanelSite.h"
#include "refhost/player/Player.h"
#include "refhost/app/Preferences.h"
#include "tests/refhost/store/StoreFixture.h"

// Runs the host's folder editor against a scratch library, by direct calls and through the bar's
// folder menu. In the bar tests a host window, site and entry are built, the panel element is
// created and initialised with that entry, and a context event makes the panel put up its folder
// menu. A track hook stands in for the user's pick, queued answers stand in for the dialogs, and
// the outcome is read back from the lists, the store, the preferences and the sink. The element
// has to be closed and released before the entry, site and window under it go.
extern "C" HRESULT32 YRCreateInstance(IPanelElement** out);

namespace {

using Texts = std::vector<std::string>;
using refhost::DialogAnswer;

// The module's statics and attach, as its load hook runs them.
class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        resources = LoadLibraryA("module9.dll");
        // The statics have to stand before the attach handler runs. The module's instance is found
        // from the address of a symbol inside the loaded library; if loading failed, a null
        // address is looked up instead.
        ModuleFrame::ConstructStatics();
        ModuleEntryHandler(KqInstanceOfAddress(resources ? GetProcAddress(resources, "KQModuleResources")
                                                         : nullptr),
                           DLL_PROCESS_ATTACH, nullptr);
    }
    void TearDown() override {
        // Undoes SetUp backwards: detach while the statics still exist, and unload the library
        // only after both.
        ModuleEntryHandler(ModuleFrame::Instance(), DLL_PROCESS_DETACH, nullptr);
        ModuleFrame::DestroyStatics();
        if (resources)
            FreeLibrary(resources);
    }

private:
    HMODULE resources = nullptr;
};

// GoogleTest takes ownership of the environment. Registering it from a namespace-scope initializer
// puts it in place before main runs the tests.
const auto* environment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

// Gives the site a window and a name, and ignores requests to show, dock, resize or scan, so the
// tests see only what the bar does itself.
class WindowHost final : public refhost::PanelHost {
public:
    explicit WindowHost(QWidget* area) : window(area) {}
    _KQxWindow PanelWindow() override { return _KQxWindow{window}; }
    KQxFontHandle PanelFont() override { return nullptr; }
    QString SiteText() override { return QStringLiteral("Reference Host"); }
    void ShowPanel(uint32_t, bool) override {}
    void DockPanel(uint32_t) override {}
    void PanelSizeChanged(uint32_t, const CKQxSize&) override {}
    bool ShouldDock(uint32_t) override { return false; }
    void ScanFolder(const QString&) override {}

private:
    // Borrowed from the fixture's window pointer, which has to outlive the site.
    QWidget* window;
};

// The editor and preferences exist in each test, the bar only after ShowBar. Until then element
// and panel are null and the list helpers must not be called.
class FolderEditingTest : public refhosttest::StoreFixture {
protected:
    void SetUp() override {
        // The base comes first: it creates the store that the editor is built on.
        StoreFixture::SetUp();
        editing = std::make_unique<refhost::FolderEditing>(*store, dialogs);
        // The saved location below ends in #t=42, so 42500 counts thousandths of a second and the
        // half second does not show.
        editing->SetPositionQuery([] { return int64_t{42500}; });
        preferences = std::make_unique<refhost::Preferences>(Path("preferences.ini"));
    }
    void TearDown() override {
        // Null if the test showed no bar or has released it already. A count of 0 proves that
        // nothing else still holds the element.
        if (element) {
            element->Close();
            EXPECT_EQ(element->Release(), 0u);
        }
        CKQMenu::SetTrackHook(nullptr, nullptr);
        // Reverse order of ShowBar: the entry was built on the site, and the site on the window's
        // host. The toolkit window lets go of the widget before the widget is deleted.
        entry.reset();
        site.reset();
        hostArea.Detach();
        window.reset();
        // The override is set through a static call, so it would carry over into the next test.
        CKQSystemInfo::ClearOverrides();
        StoreFixture::TearDown();
    }

    // The bar in a host window, bound to a site that offers the folder editor or not.
    void ShowBar(bool offerEditor) {
        window = std::make_unique<QWidget>();
        window->resize(640, 200);
        window->show();
        hostArea.Attach(_KQxWindow{window.get()});
        // Fixed factors keep the result independent of the machine's screen.
        CKQSystemInfo::OverrideScreenMappingFactors(100, 100);
        panelHost = std::make_unique<WindowHost>(window.get());
        refhost::HostServices services{store.get(), &player, preferences.get(), &commands};
        // A null editor is how a host tells the bar that it offers none.
        services.folderEditor = offerEditor ? editing.get() : nullptr;
        site = std::make_unique<refhost::PanelSite>(*panelHost, services);
        entry = std::make_unique<refhost::HostEntry>(*site, commands);
        // These do not belong to the fixture, so an earlier test's bar may have left them set;
        // each bar starts afresh.
        firstShowDone = 0;
        keepPresetSelection = 0;
        ASSERT_EQ(YRCreateInstance(&element), KQ_OK);
        // static_cast checks nothing here: it relies on the created element being a PresetsPanel,
        // reached by way of its PanelElementBase part.
        panel = static_cast<PresetsPanel*>(static_cast<PanelElementBase*>(element));
        ASSERT_EQ(element->Init(entry.get(), 7), KQ_OK);
        element->Show(1);
    }

    CKQPopupList& Folders() { return panel->folderListSite->popupControl; }

    Texts FolderTexts() {
        Texts texts;
        for (int32_t i = 0; i < Folders().GetCount(); ++i) {
            char text[256] = {0};
            Folders().GetString(text, sizeof text, i);
            texts.emplace_back(text);
        }
        return texts;
    }
    Texts PresetTexts() {
        Texts texts;
        PresetListBox& presets = panel->presetListSite->listControl;
        for (int32_t i = 0; i < presets.GetCount(); ++i) {
            char text[256] = {0};
            presets.GetString(text, sizeof text, i);
            texts.emplace_back(text);
        }
        return texts;
    }

    // The user opens the folder list's menu on the item and picks the command; the list's
    // selection goes back to the shown folder while the menu is up.
    void ChooseFromFolderMenu(int32_t index, uint32_t command) {
        shownBefore = Folders().GetCurrentSelection();
        // The index travels only through this selection, as the event below carries -1 and not the
        // item.
        Folders().SetCurrentSelection(index);
        chosen = command;
        CKQMenu::SetTrackHook(&FolderEditingTest::Pick, this);
        CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT);
        // The word is a bare integer and loses the type, so the pointer is converted to CKQWindow
        // first; the base may lie at another address than the list.
        event.Word(1) = reinterpret_cast<uintptr_t>(static_cast<CKQWindow*>(&Folders()));
        event.SetWordInt(3, -1);
        event.Word(4) = CKQEvent::PackPoint(2, 2);
        panel->HandleEvent(event);
        CKQMenu::SetTrackHook(nullptr, nullptr);
    }
    // Called in place of showing the menu. It is static because the hook takes a plain function,
    // and the fixture arrives as context. Each item is noted by id, such as "2009" or "2009
    // disabled", and the chosen command is returned even if its item is disabled.
    static uint32_t Pick(CKQMenu* menu, const CKQxPoint&, void* context) {
        auto* self = static_cast<FolderEditingTest*>(context);
        self->shownItems.clear();
        for (int32_t i = 0; i < menu->GetItemCount(); ++i) {
            const uint32_t id = menu->GetItemId(i);
            self->shownItems.push_back(std::to_string(id) + (menu->IsItemEnabled(id) ? "" : " disabled"));
        }
        // From here the selection no longer tells which folder the menu was opened on, so the
        // panel must have remembered it.
        self->Folders().SetCurrentSelection(self->shownBefore);
        return self->chosen;
    }

    // The editor, preferences, player and commands are declared before the site and entry that use
    // them, so they are destroyed after them.
    std::unique_ptr<refhost::FolderEditing> editing;
    std::unique_ptr<refhost::Preferences> preferences;
    refhost::Player player{0};
    refhost::HostCommands commands;
    std::unique_ptr<QWidget> window;
    CKQWindow hostArea;
    std::unique_ptr<WindowHost> panelHost;
    std::unique_ptr<refhost::PanelSite> site;
    std::unique_ptr<refhost::HostEntry> entry;
    // A counted reference released by hand; set it to null after releasing, or TearDown releases
    // it again.
    IPanelElement* element = nullptr;
    // The same object as element, without a reference of its own; not usable once element is
    // released.
    PresetsPanel* panel = nullptr;
    int32_t shownBefore = -1;
    uint32_t chosen = 0;
    Texts shownItems;
};

TEST_F(FolderEditingTest, EditInTheBarsFolderMenuRenamesThatFolderAndTheBarFollows) {
    ShowBar(true);
    ASSERT_EQ(FolderTexts(), (Texts{"Jazz", "Radio", "Podcasts", "Workout"}));
    ASSERT_EQ(Folders().GetCurrentSelection(), 0);
    // A name the library has already is refused with a word, and asked again.
    answerer.Queue(DialogAnswer{"renameFolder", true, {{"name", "jazz"}}});
    answerer.Queue(DialogAnswer{"error", true, {}});
    answerer.Queue(DialogAnswer{"renameFolder", true, {{"name", "Talk Radio"}}});

    // Item 1 is Radio, while Jazz at 0 is the folder shown.
    ChooseFromFolderMenu(1, 2009);

    EXPECT_EQ(answerer.Asked(), (QStringList{"renameFolder", "error", "renameFolder"}));
    // The number counts the dialogs in the order asked: 0 is the first rename, 1 the error, 2 the
    // second rename.
    EXPECT_EQ(ShownField(0, "name"), QStringLiteral("Radio")) << "the menu's folder, not the shown one";
    EXPECT_EQ(ShownField(2, "name"), QStringLiteral("jazz")) << "what the user typed comes back";
    EXPECT_EQ(Errors(), (std::vector<std::string>{"There is a folder named \"Jazz\" already."}));
    EXPECT_EQ(FolderTexts(), (Texts{"Jazz", "Talk Radio", "Podcasts", "Workout"}));
    EXPECT_EQ(Folders().GetCurrentSelection(), 1);
    EXPECT_EQ(PresetTexts(), (Texts{"City Talk FM", "Classical Morning", "World Service Relay"}));
    // Preferences and store each keep the folder by name, so the rename has to reach both.
    EXPECT_EQ(preferences->Value(70), QStringLiteral("Talk Radio"));
    EXPECT_EQ(store->CurrentFolderName(), QStringLiteral("Talk Radio"));
    // Other notices may come as well, so the folder change is looked for anywhere among them.
    const std::vector<int32_t> codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), refhost::kStoreFoldersChanged), codes.end());

    // Open destroys the store the bar points at, so the bar goes first.
    element->Close();
    EXPECT_EQ(element->Release(), 0u);
    element = nullptr;
    Open(true);
    EXPECT_EQ(FolderNames(), (Texts{"Jazz", "Talk Radio", "Podcasts", "Workout"})) << "kept by the library";
}

TEST_F(FolderEditingTest, TheFifthItemSavesTheCurrentPlaceIntoTheMenusFolder) {
    player.Open(QStringLiteral("Evening News"), QStringLiteral("http://news.example.org/live"), false);
    ShowBar(true);
    // Jazz is the shown folder; its unchanged size later proves that the preset did not land
    // there.
    const size_t jazz = List("Jazz").size();
    // With no fields in the answer, the dialog is accepted with the values it offered.
    answerer.Queue(DialogAnswer{"addPreset", true, {}});

    ChooseFromFolderMenu(2, 2008);

    EXPECT_EQ(shownItems, (Texts{"2002", "2011", "2010", "2009", "2008"}));
    ASSERT_EQ(answerer.Asked(), (QStringList{"addPreset"}));
    EXPECT_EQ(ShownField(0, "folder"), QStringLiteral("Podcasts"));
    EXPECT_EQ(ShownField(0, "name"), QStringLiteral("Evening News"));
    EXPECT_EQ(ShownField(0, "location"), QStringLiteral("http://news.example.org/live#t=42"));
    EXPECT_EQ(Names(List("Podcasts")),
              (Texts{"The Science Hour #112", "Kitchen Stories", "Evening News"}));
    EXPECT_EQ(List("Jazz").size(), jazz);
    // The store's notices show the new preset in its folder.
    EXPECT_EQ(Folders().GetCurrentSelection(), 2);
    PresetListBox& presets = panel->presetListSite->listControl;
    char selected[256] = {0};
    ASSERT_NE(presets.GetCurrentSelection(), -1);
    presets.GetString(selected, sizeof selected, presets.GetCurrentSelection());
    EXPECT_STREQ(selected, "Evening News");
}

// At start-up nothing has played and the player has told nothing yet: the bar's item is
// disabled all the same, and the store says plainly why there is nothing to save.
TEST_F(FolderEditingTest, SaveCurrentPlaceWithNothingPlayedSinceStartUp) {
    ShowBar(true);
    CKQMenu* menu = panel->menuButtonSite->buttonControl.GetPopupMenu();
    ASSERT_NE(menu, nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->IsItemEnabled(2012));
    // Called on the store directly, since the bar's disabled item would not lead here.
    EXPECT_EQ(store->AddPlace(nullptr, &player, 1), KQ_E_FAIL);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Nothing is playing, so there is no place to save."}));

    player.Open(QStringLiteral("Evening News"), QStringLiteral("http://news.example.org/live"), false);
    // No events are processed after Open or Close, so the item must be right as soon as the call
    // returns.
    EXPECT_TRUE(menu->IsItemEnabled(2012));
    player.Close();
    EXPECT_FALSE(menu->IsItemEnabled(2012)) << "the clip is gone";
}

TEST_F(FolderEditingTest, ABarWithoutTheFolderEditorShowsItsItemsDisabled) {
    // With a clip open, the missing editor is the only reason left for the disabled items.
    player.Open(QStringLiteral("Evening News"), QStringLiteral("http://news.example.org/live"), false);
    ShowBar(false);
    // The hook returns the command despite its disabled item, and the panel must not act on it.
    ChooseFromFolderMenu(1, 2009);
    EXPECT_EQ(shownItems, (Texts{"2002", "2011", "2010", "2009 disabled", "2008 disabled"}));
    ChooseFromFolderMenu(1, 2008);
    EXPECT_TRUE(answerer.Asked().isEmpty()) << "nothing asked";
    EXPECT_EQ(FolderTexts(), (Texts{"Jazz", "Radio", "Podcasts", "Workout"}));
}

TEST_F(FolderEditingTest, WhatTheEditorCannotDoItSaysAndChangesNothing) {
    // Filled beforehand, so that the empty string below shows the failed call cleared it.
    char renamed[128] = "stale";
    // A folder the library does not have.
    EXPECT_EQ(editing->RenameFolder(nullptr, "Nowhere", renamed, sizeof renamed), KQ_E_FAIL);
    EXPECT_STREQ(renamed, "");
    EXPECT_EQ(editing->SavePlaceInto(nullptr, &player, "Nowhere"), KQ_E_FAIL);
    // The user leaves the name as it was, or gives up.
    answerer.Queue(DialogAnswer{"renameFolder", true, {}});
    EXPECT_EQ(editing->RenameFolder(nullptr, "radio", renamed, sizeof renamed), 1);
    // The queued answer is used up, and an unanswered dialog counts as cancelled. Both cases
    // return 1, which is neither KQ_OK nor a failure, and add no error.
    EXPECT_EQ(editing->RenameFolder(nullptr, "radio", renamed, sizeof renamed), 1) << "cancelled";
    // No clip to save.
    EXPECT_EQ(editing->SavePlaceInto(nullptr, &player, "Radio"), KQ_E_FAIL);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "There is no folder named \"Nowhere\" in the library.",
                            "There is no folder named \"Nowhere\" in the library.",
                            "Nothing is playing, so there is no place to save."}));
    EXPECT_TRUE(sink.notices.empty());
    EXPECT_EQ(FolderNames(), (Texts{"Jazz", "Radio", "Podcasts", "Workout"}));

    // A rename by the bar's name of the folder, in another case, answers the new name.
    answerer.Queue(DialogAnswer{"renameFolder", true, {{"name", "  Talk   Radio "}}});
    // Room for four characters and the terminator. Only the returned copy is cut; the library gets
    // the full name, with outer spaces dropped and inner runs made one.
    EXPECT_EQ(editing->RenameFolder(nullptr, "RADIO", renamed, 5), KQ_OK);
    EXPECT_STREQ(renamed, "Talk") << "cut to the buffer";
    EXPECT_EQ(FolderNames(), (Texts{"Jazz", "Talk Radio", "Podcasts", "Workout"}));
}

} // namespace
