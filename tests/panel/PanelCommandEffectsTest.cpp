// SPDX-License-Identifier: MIT
// What the host's services are told, and what the lists show, after the bar's commands,
// keys and the player's states: the folder the store is told of, the preference read, the
// selection the player's states leave, the menus a right click brings, and the actions.
#include "PanelTestSupport.h"

#include "host/toolkit/CKQMenu.h"
#include "platform/toolkit/QtBridge.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using paneltest::PanelTest;
using testhost::Arg;
using Texts = std::vector<std::string>;
using Ids = std::vector<uint32_t>;

namespace {

class PanelCommandEffectsTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        host.store.AddFolder("Jazz");
        host.store.AddFolder("Radio");
        blueNote = host.store.AddPreset("Jazz", "Blue Note");
        host.store.AddPreset("Jazz", "Late Set");
        morning = host.store.AddPreset("Radio", "Morning");
        news = host.store.AddPreset("Radio", "News");
        host.preferences.values[70] = "Jazz";
    }
    void BindAndShow() {
        Bind();
        element->Show(1);
    }
    // Selecting the line and telling the bar are two steps: the select notice is built by hand and
    // given to the folder list's site. The static_cast comes before the reinterpret_cast because
    // the word carries the address of the CKQWindow base, which may differ from that of the popup
    // list itself.
    void ChooseFolder(int32_t index) {
        Folders().SetCurrentSelection(index);
        CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_SELECT);
        event.Word(1) = reinterpret_cast<uintptr_t>(static_cast<CKQWindow*>(&Folders()));
        static_cast<CKQRouter*>(panel->folderListSite)->HandleEvent(event);
    }
    // The button menu's item as the toolkit reports its choice.
    void ChooseFromButtonMenu(uint32_t command) {
        CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_MENUCOMMAND);
        event.Word(4) = command;
        panel->menuButtonSite->buttonControl.NotifyObservers(event);
    }
    // Gives the item ids of the last context menu in order, or an empty list when no menu has been
    // made.
    Ids ContextItems() {
        Ids ids;
        for (int32_t i = 0; panel->contextMenu && i < panel->contextMenu->GetItemCount(); ++i)
            ids.push_back(panel->contextMenu->GetItemId(i));
        return ids;
    }
    // Tests compare this pointer with the logged argument, so they check for this very record and
    // not just for one of the same name.
    PresetRecord* blueNote = nullptr;
    PresetRecord* morning = nullptr;
    PresetRecord* news = nullptr;
};

} // namespace

TEST_F(PanelCommandEffectsTest, TheStoreIsToldTheChosenFolderBeforeItIsAskedForItsPresets) {
    BindAndShow();
    // The first show has already filled the lists, so its calls are dropped to leave just those of
    // the choice.
    host.log.Clear();
    ChooseFolder(1);
    Texts calls;
    for (const testhost::CallRecord& c : host.log.Entries()) {
        if (c.name == "IPresetStore::SetCurrentFolder")
            calls.push_back("SetCurrentFolder " + c.args[0]);
        else if (c.name == "IPresetStore::GetFirstPreset")
            calls.push_back("GetFirstPreset");
        else if (c.name == "IPreferences::WriteString")
            calls.push_back("WriteString " + c.args[1]);
    }
    // The whole sequence is compared, so an extra call or a swapped pair fails too. Logged strings
    // carry their own quotes, hence the escaped ones.
    EXPECT_EQ(calls, (Texts{"WriteString \"Radio\"", "SetCurrentFolder \"Radio\"", "GetFirstPreset",
                            "GetFirstPreset", "SetCurrentFolder \"Radio\""}));
}

TEST_F(PanelCommandEffectsTest, TheSavedFolderIsReadIntoABufferOfItsFullSize) {
    BindAndShow();
    const testhost::CallRecord* read = host.log.Last("IPreferences::ReadString");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->args[0], Arg(70));
    EXPECT_EQ(read->args[2], Arg(128));
    EXPECT_EQ(read->args[3], Arg(0));
}

TEST_F(PanelCommandEffectsTest, APresetStaysSelectedOnlyWhileThePlayerSaysSo) {
    // State 4 keeps the selection through a state 3 that finds no preset playing; states
    // 0, 1 and 5 end that.
    BindAndShow();
    host.store.presetActive = 0;
    struct Case {
        std::vector<int32_t> states;
        int32_t selectionAfter;
    } cases[] = {
        {{3}, -1},       {{4, 3}, 1},    {{4, 0, 3}, -1}, {{4, 1, 3}, -1},
        {{4, 5, 3}, -1}, {{4, 2, 3}, 1}, {{4, 6, 3}, 1},  {{4, 5, 4, 3}, 1},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (int32_t s : c.states)
            trace += std::to_string(s) + " ";
        SCOPED_TRACE("states " + trace);
        host.player.NotifyState(0);
        Presets().SetCurrentSelection(1);
        for (int32_t s : c.states)
            host.player.NotifyState(s);
        EXPECT_EQ(Presets().GetCurrentSelection(), c.selectionAfter);
    }
}

TEST_F(PanelCommandEffectsTest, ARightClickOnAFolderListWithoutAFolderGivesTheGeneralMenu) {
    host.store.folders.clear();
    host.store.presets.clear();
    host.preferences.values.clear();
    BindAndShow();
    ASSERT_EQ(Folders().GetCurrentSelection(), -1);
    QWidget* combo = KqWidgetOf(&Folders());
    const QPoint at(4, 4);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, combo->mapToGlobal(at));
    QApplication::sendEvent(combo, &request);
    ASSERT_EQ(host.log.Count("ICommandRegistry::ShowPopupMenu"), 1u);
    EXPECT_EQ(ContextItems(), (Ids{2002, 2000, 2001}));

    // With a folder chosen, the folder menu.
    host.store.AddFolder("Jazz");
    host.store.Notify(8483, nullptr);
    ChooseFolder(0);
    QApplication::sendEvent(combo, &request);
    ASSERT_GE(ContextItems().size(), 4u);
    EXPECT_EQ(ContextItems()[1], 2011u);
}

TEST_F(PanelCommandEffectsTest, AKeyThatRanACommandGoesNoFurther) {
    // A key the bar acted on is used up; one it left goes on to the host's window, whose
    // own keys may then act on it.
    BindAndShow();
    // Qt offers a key press to the parent widget when the child leaves it unaccepted, so a press
    // counted here is one the bar did not use. Returning false lets the event carry on as if
    // unwatched.
    struct Counter : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress)
                ++keys;
            return false;
        }
    } reached;
    hostWindow->installEventFilter(&reached);
    struct Case {
        const char* what;
        CKQWindow* control;
        int32_t line;
        Qt::Key key;
        int hostSees;
        // A total since the test began, not a count per row: the first row makes it 1 and no later
        // row may raise it.
        size_t deletesAfter;
    } cases[] = {
        {"Delete on a preset", &Presets(), 1, Qt::Key_Delete, 0, 1},
        {"Delete without a line", &Presets(), -1, Qt::Key_Delete, 1, 1},
        {"F2 on a preset", &Presets(), 0, Qt::Key_F2, 0, 1},
        {"F2 without a line", &Presets(), -1, Qt::Key_F2, 1, 1},
        {"Delete on a folder", &Folders(), 0, Qt::Key_Delete, 0, 1},
    };
    for (const Case& c : cases) {
        reached.keys = 0;
        // The folder row keeps the folder chosen by the first show; its line value is not applied.
        if (c.control == &Presets())
            Presets().SetCurrentSelection(c.line);
        QTest::keyClick(KqWidgetOf(c.control), c.key);
        EXPECT_EQ(reached.keys, c.hostSees) << c.what;
        EXPECT_EQ(host.log.Count("IPresetStore::DeletePreset"), c.deletesAfter) << c.what;
    }
    EXPECT_EQ(host.log.Count("IPresetStore::EditPreset"), 1u);
    EXPECT_EQ(host.log.Count("IPresetStore::DeleteFolder"), 1u);
    hostWindow->removeEventFilter(&reached);
}

TEST_F(PanelCommandEffectsTest, AddToPresetsShowsTheFoldersPresetsAgain) {
    BindAndShow();
    ASSERT_EQ(PresetTexts(), (Texts{"Blue Note", "Late Set"}));
    // What the store's dialog added while the command ran.
    host.store.AddPreset("Jazz", "Encore");
    ICommandHandler* handler = nullptr;
    ASSERT_EQ(element->QueryInterface(ICommandHandler::iid, reinterpret_cast<void**>(&handler)),
              KQ_OK);
    EXPECT_EQ(handler->OnCommand(2001), KQ_OK);
    // QueryInterface added a reference. If it were kept, the last Release in Drop would not return
    // 0 and TearDown would report a failure.
    handler->Release();
    ASSERT_NE(host.log.Last("IPresetStore::AddPlace"), nullptr);
    // Both commands end in AddPlace, and its third argument tells them apart: 0 for 2001 here, 1
    // for 2012 in the next test.
    EXPECT_EQ(host.log.Last("IPresetStore::AddPlace")->args[2], Arg(0));
    EXPECT_EQ(PresetTexts(), (Texts{"Blue Note", "Late Set", "Encore"}));
}

TEST_F(PanelCommandEffectsTest, SaveCurrentPlaceNeedsAPlayer) {
    BindAndShow();
    // The player is withdrawn after the bar is bound and shown, so the command has to notice that
    // it is gone now.
    host.Withhold<IPlayer>();
    ChooseFromButtonMenu(2012);
    EXPECT_EQ(host.log.Count("IPresetStore::AddPlace"), 0u) << "nothing to save from";
    host.Offer<IPlayer>();
    ChooseFromButtonMenu(2012);
    ASSERT_EQ(host.log.Count("IPresetStore::AddPlace"), 1u);
    const testhost::CallRecord* saved = host.log.Last("IPresetStore::AddPlace");
    EXPECT_EQ(saved->args[1], Arg(static_cast<IPlayer*>(&host.player)));
    EXPECT_EQ(saved->args[2], Arg(1));
}

TEST_F(PanelCommandEffectsTest, APresetIsPlayedWithNoFlags) {
    BindAndShow();
    Presets().SetCurrentSelection(0);
    CKQEvent enter(KQ_EVENT_NOTIFY, KQ_NOTIFY_ENTER);
    enter.Word(1) = reinterpret_cast<uintptr_t>(static_cast<CKQWindow*>(&Presets()));
    enter.SetWordInt(3, 5201);
    // This notice goes through the list's own observers, not straight to a site as in
    // ChooseFolder.
    Presets().NotifyObservers(enter);
    const testhost::CallRecord* played = host.log.Last("IPresetStore::PlayPreset");
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->args, (Texts{Arg(blueNote), Arg(static_cast<IPlayer*>(&host.player)), Arg(0)}));
}

TEST_F(PanelCommandEffectsTest, AnEditIntoAFolderTheListLacksShowsTheFolderShownBefore) {
    BindAndShow();
    ChooseFolder(1);
    ASSERT_EQ(PresetTexts(), (Texts{"Morning", "News"}));
    // With this result the edit counts as made, which leads to the single Commit checked below.
    host.store.editResult = 1;
    // The user moves "News" into a folder the list does not have.
    host.store.onEdit = [](PresetRecord* record) { record->folderName.Assign("Archive"); };
    Presets().SetCurrentSelection(1);
    QTest::keyClick(KqWidgetOf(&Presets()), Qt::Key_F2);
    ASSERT_EQ(host.log.Count("IPresetStore::Commit"), 1u);
    EXPECT_EQ(Folders().GetCurrentSelection(), 1);
    // "News" now names Archive as its folder, so refilling Radio leaves it out, while the
    // selection and the saved preference stay on Radio.
    EXPECT_EQ(PresetTexts(), (Texts{"Morning"}));
    EXPECT_EQ(host.preferences.values[70], "Radio");
}
