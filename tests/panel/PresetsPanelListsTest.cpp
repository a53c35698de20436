// SPDX-License-Identifier: MIT
#include "PanelTestSupport.h"

#include "host/toolkit/CKQMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using paneltest::PanelTest;
using Texts = std::vector<std::string>;

namespace {

class PanelListsTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        for (const char* folder : {"Jazz", "Radio", "Empty"})
            host.store.AddFolder(folder);
        jazz1 = host.store.AddPreset("Jazz", "Blue Note", "jazz/1");
        jazz2 = host.store.AddPreset("Jazz", "Late Set", "jazz/2");
        radio = host.store.AddPreset("Radio", "Morning", "radio/1");
    }
    // The user picks a folder in the drop-down list: its site passes the toolkit's event on.
    void ChooseFolder(int32_t index) {
        Folders().SetCurrentSelection(index);
        CKQEvent picked(KQ_EVENT_NOTIFY, KQ_NOTIFY_SELECT);
        panel->folderListSite->HandleEvent(picked);
    }
    PresetRecord* jazz1 = nullptr;
    PresetRecord* jazz2 = nullptr;
    PresetRecord* radio = nullptr;
};

std::string ItemText(CKQMenu* menu, uint32_t id) {
    char text[128] = {0};
    menu->GetItemText(id, text, sizeof text);
    return text;
}

} // namespace

TEST_F(PanelListsTest, FirstShowFillsTheListsAndRestoresTheSavedFolder) {
    host.preferences.values[70] = "radio";
    Bind();
    element->Show(1);
    EXPECT_EQ(FolderTexts(), (Texts{"Jazz", "Radio", "Empty"}));
    EXPECT_EQ(Folders().GetCurrentSelection(), 1) << "found ignoring case";
    EXPECT_EQ(PresetTexts(), (Texts{"Morning"}));
    EXPECT_EQ(host.preferences.values[70], "Radio") << "selecting a folder saves it";
    EXPECT_EQ(host.store.currentFolder.value_or(""), "Radio");
    EXPECT_EQ(ItemText(ButtonMenu(), 2011), "E&xport 'Radio'");
    EXPECT_EQ(ItemText(ButtonMenu(), 2004), "&Scan 'Radio'");
    EXPECT_FALSE(ButtonMenu()->IsItemEnabled(2011))
        << "the store's first enumeration step delivers a Jazz preset, not a Radio one";

    Folders().SetCurrentSelection(0);
    panel->SelectFolder(0);
    EXPECT_EQ(ItemText(ButtonMenu(), 2011), "E&xport 'Jazz'");
    EXPECT_TRUE(ButtonMenu()->IsItemEnabled(2011));
    EXPECT_TRUE(ButtonMenu()->IsItemEnabled(2004));

    Folders().SetCurrentSelection(2);
    panel->SelectFolder(2);
    EXPECT_TRUE(PresetTexts().empty());
    EXPECT_EQ(ItemText(ButtonMenu(), 2011), "E&xport 'Empty'");
    EXPECT_FALSE(ButtonMenu()->IsItemEnabled(2011)) << "a folder without presets";
    EXPECT_FALSE(ButtonMenu()->IsItemEnabled(2004));
}

TEST_F(PanelListsTest, TheLaterOfTwoNamesThatDifferInCaseWins) {
    host.store.AddFolder("JAZZ");
    host.preferences.values[70] = "jazz";
    Bind();
    element->Show(1);
    EXPECT_EQ(Folders().GetCurrentSelection(), 3);
}

TEST_F(PanelListsTest, WithoutSiteTextOnlyTheStoresFolderIsSelected) {
    host.site.text = "";
    host.store.currentFolder = "Nowhere";
    Bind();
    element->Show(1);
    EXPECT_EQ(Folders().GetCurrentSelection(), 0) << "an unknown current folder selects the first";
    EXPECT_TRUE(PresetTexts().empty());
}

TEST_F(PanelListsTest, SavedFolderThatIsGoneShowsTheFirstFolder) {
    host.preferences.values[70] = "Deleted long ago";
    Bind();
    element->Show(1);
    EXPECT_EQ(Folders().GetCurrentSelection(), 0);
    EXPECT_EQ(PresetTexts(), (Texts{"Blue Note", "Late Set"}));
    PtrList& records = panel->presetListSite->presetRecords;
    EXPECT_EQ(records.FindIndex(0)->item, reinterpret_cast<uintptr_t>(jazz1));
    EXPECT_EQ(records.FindIndex(1)->item, reinterpret_cast<uintptr_t>(jazz2));
}

TEST_F(PanelListsTest, FolderNoticeDuringTheEnumerationIsRefused) {
    Bind();
    element->Show(1);
    std::vector<HRESULT32> during;
    host.store.duringGetFolderNames = [&] { during = host.store.Notify(8483, nullptr); };
    size_t before = host.log.Count("IPresetStore::GetFolderNames");
    std::vector<HRESULT32> results = host.store.Notify(8483, nullptr);
    EXPECT_EQ(results, (std::vector<HRESULT32>{KQ_OK}));
    EXPECT_EQ(during, (std::vector<HRESULT32>{KQ_E_FAIL}));
    EXPECT_EQ(host.log.Count("IPresetStore::GetFolderNames"), before + 1) << "refilled once";
    host.store.duringGetFolderNames = nullptr;
}

// The store may notify from inside the enumeration that fills the preset list (a folder
// notice refills the lists; a preset notice may switch folders). Whenever it does, the list
// ends whole: one line per preset of the folder the folder list shows, each line paired with
// its own record, and the store told that folder last.
TEST_F(PanelListsTest, ANoticeDuringThePresetFillLeavesTheListWholeAndInStep) {
    host.store.AddPreset("Jazz", "Third Set");
    host.store.AddPreset("Jazz", "Encore");
    Bind();
    element->Show(1);
    const Texts jazz{"Blue Note", "Late Set", "Third Set", "Encore"};
    struct Case {
        int32_t code;
        PresetRecord* record;
        int32_t folder;
        Texts lines;
    };
    std::vector<std::pair<int, Case>> cases;
    // Six store steps in showing Jazz: the presence test, then one per record of the store.
    for (int step = 1; step <= 6; ++step)
        cases.push_back({step, Case{8483, nullptr, 0, jazz}});
    for (int step : {1, 3, 6})
        cases.push_back({step, Case{13107, radio, 1, Texts{"Morning"}}});
    for (const auto& [step, c] : cases) {
        const std::string what = "notice " + std::to_string(c.code) + " at step " +
                                 std::to_string(step);
        Folders().SetCurrentSelection(0);
        int calls = 0;
        host.store.duringGetNextPreset = [&, step = step, code = c.code, record = c.record] {
            if (++calls == step)
                host.store.Notify(code, record);
        };
        panel->SelectFolder(0);
        host.store.duringGetNextPreset = nullptr;

        EXPECT_EQ(Folders().GetCurrentSelection(), c.folder) << what;
        EXPECT_EQ(PresetTexts(), c.lines) << what;
        PtrList& records = panel->presetListSite->presetRecords;
        ASSERT_EQ(records.GetCount(), Presets().GetCount()) << what;
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            auto* record = reinterpret_cast<PresetRecord*>(records.FindIndex(i)->item);
            EXPECT_EQ(record->name.c_str(), PresetTexts()[static_cast<size_t>(i)]) << what;
        }
        EXPECT_EQ(host.store.currentFolder.value_or(""), FolderTexts()[static_cast<size_t>(c.folder)])
            << what;
    }
}

// A store that deletes a preset and says so while the list is filled a second time, for a
// notice that came during the first fill: the list must not keep the deleted record's line.
TEST_F(PanelListsTest, AFolderNoticeDuringARerunFillIsNotLost) {
    Bind();
    element->Show(1);
    // Showing Jazz takes four store steps: the presence test, then one per record of the
    // store (Blue Note, Late Set, Morning). Steps 1 to 4 are the first fill, 5 to 8 the one
    // its notice asks for; at step 8 Late Set has been added again, and goes.
    std::vector<std::unique_ptr<PresetRecord>> deleted;  // kept alive, as the list may point at it
    int calls = 0;
    host.store.duringGetNextPreset = [&] {
        ++calls;
        if (calls == 1) {
            host.store.Notify(8483, nullptr);
        } else if (calls == 8) {
            auto& presets = host.store.presets;
            for (auto it = presets.begin(); it != presets.end(); ++it)
                if (it->get() == jazz2) {
                    deleted.push_back(std::move(*it));
                    presets.erase(it);
                    break;
                }
            host.store.Notify(8483, nullptr);
        }
    };
    ChooseFolder(0);
    host.store.duringGetNextPreset = nullptr;
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(PresetTexts(), (Texts{"Blue Note"}));
    PtrList& records = panel->presetListSite->presetRecords;
    ASSERT_EQ(records.GetCount(), 1);
    EXPECT_EQ(records.FindIndex(0)->item, reinterpret_cast<uintptr_t>(jazz1));
}

// A store that notifies in every fill: the re-runs stop, and the list is whole all the same.
TEST_F(PanelListsTest, AStoreThatNotifiesInEveryFillDoesNotKeepTheBarFilling) {
    Bind();
    element->Show(1);
    const size_t before = host.log.Count("IPresetStore::GetFirstPreset");
    host.store.duringGetNextPreset = [&] { host.store.Notify(8483, nullptr); };
    ChooseFolder(0);
    host.store.duringGetNextPreset = nullptr;
    const size_t fills = (host.log.Count("IPresetStore::GetFirstPreset") - before) / 2;
    EXPECT_GT(fills, 2u) << "a notice during a re-run is not dropped";
    EXPECT_LE(fills, 1u + static_cast<size_t>(PresetsPanel::kMaxRefills));
    EXPECT_EQ(PresetTexts(), (Texts{"Blue Note", "Late Set"}));
    EXPECT_EQ(panel->presetListSite->presetRecords.GetCount(), 2);

    // Nothing waits afterwards: the next selection fills once.
    const size_t next = host.log.Count("IPresetStore::GetFirstPreset");
    ChooseFolder(1);
    EXPECT_EQ(host.log.Count("IPresetStore::GetFirstPreset") - next, 2u);
    EXPECT_EQ(PresetTexts(), (Texts{"Morning"}));
}

// A show-preset notice that the store sends from inside the enumeration that fills the
// list, for a preset of the folder being filled or of another: accepted, and its line is
// selected once the fill is over, wherever in the enumeration it came.
TEST_F(PanelListsTest, AShowPresetNoticeDuringAFillSelectsItsLineOnceTheFillEnds) {
    Bind();
    element->Show(1);
    const struct {
        PresetRecord* record;
        int32_t folder;
        int32_t line;
    } cases[] = {{jazz2, 0, 1}, {jazz1, 0, 0}, {radio, 1, 0}};
    for (const auto& c : cases) {
        for (int step = 1; step <= 4; ++step) {
            const std::string what = std::string(c.record->name.c_str()) + " at step " +
                                     std::to_string(step);
            Presets().SetCurrentSelection(-1);
            std::vector<HRESULT32> results;
            int calls = 0;
            host.store.duringGetNextPreset = [&, step, record = c.record] {
                if (++calls == step)
                    results = host.store.Notify(13107, record);
            };
            ChooseFolder(0);
            host.store.duringGetNextPreset = nullptr;
            EXPECT_EQ(results, (std::vector<HRESULT32>{KQ_OK})) << what;
            EXPECT_EQ(Folders().GetCurrentSelection(), c.folder) << what;
            EXPECT_EQ(Presets().GetCurrentSelection(), c.line) << what;
        }
    }
    // Outside a fill nothing waits: a later fill selects nothing by itself.
    ChooseFolder(0);
    EXPECT_EQ(Presets().GetCurrentSelection(), -1);
}

TEST_F(PanelListsTest, ShowPresetNoticeSelectsItsLine) {
    host.preferences.values[70] = "Radio";
    Bind();
    element->Show(1);
    EXPECT_EQ(host.store.Notify(13107, jazz2), (std::vector<HRESULT32>{KQ_OK}));
    EXPECT_EQ(Folders().GetCurrentSelection(), 0);
    EXPECT_EQ(Presets().GetCurrentSelection(), 1);

    PresetRecord* late = host.store.AddPreset("Jazz", "Added after the fill");
    EXPECT_EQ(host.store.Notify(13107, late), (std::vector<HRESULT32>{KQ_E_FAIL}))
        << "the folder is shown already, so the list is not reloaded";
    PresetRecord* stray = host.store.AddPreset("No such folder", "Stray");
    EXPECT_EQ(host.store.Notify(13107, stray), (std::vector<HRESULT32>{KQ_E_FAIL}));
    EXPECT_EQ(host.store.Notify(1, nullptr), (std::vector<HRESULT32>{KQ_OK}));
}

// After adds, removals and moves the store's notices refill the list, and a show-preset
// notice then selects each record's own line, found without walking the records' nodes.
TEST_F(PanelListsTest, ShowPresetSelectsTheRightLineAfterAddsRemovalsAndMoves) {
    for (int i = 0; i < 30; ++i)
        host.store.AddPreset("Jazz", "Take " + std::to_string(i));
    Bind();
    element->Show(1);
    auto& presets = host.store.presets;
    auto jazzAt = [&](size_t place) {
        size_t seen = 0;
        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i]->folderName.c_str() == std::string("Jazz") && seen++ == place)
                return i;
        return presets.size();
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"as filled", [] {}},
        {"the first moved to the end",
         [&] { std::rotate(presets.begin() + static_cast<std::ptrdiff_t>(jazzAt(0)),
                           presets.begin() + static_cast<std::ptrdiff_t>(jazzAt(0)) + 1,
                           presets.end()); }},
        {"one in the middle removed",
         [&] { presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(jazzAt(12))); }},
        {"one added at the end", [&] { host.store.AddPreset("Jazz", "Encore"); }},
        {"the last moved to the start",
         [&] { std::rotate(presets.begin(), presets.end() - 1, presets.end()); }},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(host.store.Notify(8483, nullptr), (std::vector<HRESULT32>{KQ_OK})) << step.what;
        ListBoxSite& site = *panel->presetListSite;
        ASSERT_NE(-2, site.lineRecords.Find(site.presetRecords, 0, site.GetCount())) << step.what;
        std::vector<PresetRecord*> jazz;
        for (const auto& record : presets)
            if (record->folderName.c_str() == std::string("Jazz"))
                jazz.push_back(record.get());
        ASSERT_EQ(static_cast<int32_t>(jazz.size()), Presets().GetCount()) << step.what;
        for (size_t line = jazz.size(); line-- > 0;) {
            EXPECT_EQ(host.store.Notify(13107, jazz[line]), (std::vector<HRESULT32>{KQ_OK}))
                << step.what;
            ASSERT_EQ(static_cast<int32_t>(line), Presets().GetCurrentSelection())
                << step.what << ": " << jazz[line]->name.c_str();
        }
    }
}

TEST_F(PanelListsTest, PlayerStatesKeepOrClearThePresetSelection) {
    Bind();
    element->Show(1);
    panel->SelectFolder(0);
    struct Case {
        int32_t first;
        int32_t selectionAfterThree;
    } cases[] = {{4, 1}, {0, -1}, {1, -1}, {5, -1}};
    for (const Case& c : cases) {
        Presets().SetCurrentSelection(1);
        host.player.NotifyState(c.first);
        host.player.NotifyState(3);
        EXPECT_EQ(Presets().GetCurrentSelection(), c.selectionAfterThree) << "after " << c.first;
    }
    host.store.presetActive = 1;
    host.player.NotifyState(0);
    Presets().SetCurrentSelection(1);
    host.player.NotifyState(3);
    EXPECT_EQ(Presets().GetCurrentSelection(), 1) << "the store is playing one of its presets";

    host.player.clip.saveBlocked = 1;
    host.player.NotifyState(2);
    EXPECT_FALSE(ButtonMenu()->IsItemEnabled(2012));
    host.player.clip.saveBlocked = 0;
    host.player.NotifyState(2);
    EXPECT_TRUE(ButtonMenu()->IsItemEnabled(2012));
}
