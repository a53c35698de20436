// SPDX-License-Identifier: MIT
// Names in many scripts through the bar, under the UTF-8 code page and under Shift-JIS: the
// lists show the store's names, the labels built from them show them literally, cuts end on
// whole characters, and the names the bar hands back to the store are the store's bytes.
#include "PanelTestSupport.h"

#include "host/toolkit/CKQMenu.h"
#include "tests/foundation/CodePageScope.h"
#include "tests/foundation/ScriptNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using paneltest::PanelTest;
using scriptnames::EncodedName;
using testhost::Arg;
using Texts = std::vector<std::string>;

namespace {

// The text as a menu shows it literally: every '&' doubled.
std::string Literal(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '&' ? std::string("&&") : std::string(1, c);
    return out;
}

// A text argument the recording host logged, without its quotes.
std::string Unquoted(const std::string& arg) {
    return arg.size() >= 2 ? arg.substr(1, arg.size() - 2) : arg;
}

class PanelTextTest : public PanelTest, public testing::WithParamInterface<unsigned int> {
protected:
    void SetUp() override {
        codePage = std::make_unique<CodePageScope>(GetParam());
        names = scriptnames::InCodePage(GetParam());
        ASSERT_GE(names.size(), 6u);
        PanelTest::SetUp();
        for (const EncodedName& name : names)
            host.store.AddFolder(name.bytes);
        // Every name is also a preset, all in the folder named like the first one with an '&'.
        home = std::find_if(names.begin(), names.end(), [](const EncodedName& n) {
                   return std::string(n.bytes).find('&') != std::string::npos;
               })->bytes;
        for (const EncodedName& name : names)
            records.push_back(host.store.AddPreset(home, name.bytes));
        host.preferences.values[70] = home;
    }
    void TearDown() override {
        PanelTest::TearDown();
        codePage.reset();
    }
    void Start() {
        Bind();
        element->Show(1);
    }
    int32_t FolderIndex(const std::string& name) {
        Texts folders = FolderTexts();
        auto at = std::find(folders.begin(), folders.end(), name);
        return at == folders.end() ? -1 : static_cast<int32_t>(at - folders.begin());
    }
    void ShowFolder(int32_t index) {
        Folders().SetCurrentSelection(index);
        panel->SelectFolder(index);
    }
    std::string ButtonItemText(uint32_t command) {
        char text[512] = {0};
        EXPECT_TRUE(ButtonMenu()->GetItemText(command, text, sizeof text));
        return text;
    }
    // A context request on one of the lists, with the host picking `command` from the menu.
    void Pick(CKQRouter* site, CKQWindow* control, int32_t item, uint32_t command) {
        host.commands.chosenCommand = command;
        CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT);
        event.Word(1) = reinterpret_cast<uintptr_t>(control);
        event.SetWordInt(3, item);
        event.Word(4) = CKQEvent::PackPoint(3, 4);
        site->HandleEvent(event);
        host.commands.chosenCommand = 0;
    }
    std::string LastTextArg(const char* call, size_t index) {
        const testhost::CallRecord* record = host.log.Last(call);
        EXPECT_NE(record, nullptr) << call;
        return record && record->args.size() > index ? Unquoted(record->args[index]) : "";
    }

    std::unique_ptr<CodePageScope> codePage;
    std::vector<EncodedName> names;
    std::vector<PresetRecord*> records;
    std::string home;
};

} // namespace

TEST_P(PanelTextTest, ListsAndLabelsShowTheStoresNamesLiterally) {
    Start();
    Texts expected;
    for (const EncodedName& name : names)
        expected.push_back(name.bytes);
    EXPECT_EQ(FolderTexts(), expected);

    const int32_t homeIndex = FolderIndex(home);
    ASSERT_NE(homeIndex, -1);
    EXPECT_EQ(Folders().GetCurrentSelection(), homeIndex) << "preference 70 chose it";
    Texts lines = PresetTexts();
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);

    for (const EncodedName& name : names) {
        const int32_t index = FolderIndex(name.bytes);
        ASSERT_NE(index, -1) << name.script;
        ShowFolder(index);
        EXPECT_EQ(ButtonItemText(2011), "E&xport '" + Literal(name.bytes) + "'") << name.script;
        EXPECT_EQ(ButtonItemText(2004), "&Scan '" + Literal(name.bytes) + "'") << name.script;
        EXPECT_EQ(LastTextArg("IPresetStore::SetCurrentFolder", 0), name.bytes);
        EXPECT_EQ(host.preferences.values[70], name.bytes);
    }
}

TEST_P(PanelTextTest, DeleteAndExportHandTheStoreItsOwnBytes) {
    Start();
    for (const EncodedName& name : names) {
        const int32_t index = FolderIndex(name.bytes);
        ShowFolder(index);
        Pick(panel->folderListSite, &Folders(), -1, 2010);
        EXPECT_EQ(LastTextArg("IPresetStore::DeleteFolder", 1), name.bytes) << name.script;
        Pick(panel->folderListSite, &Folders(), -1, 2011);
        EXPECT_EQ(LastTextArg("IPresetStore::ExportFolder", 1), name.bytes) << name.script;
    }
    ShowFolder(FolderIndex(home));
    const Texts lines = PresetTexts();
    ASSERT_EQ(lines.size(), records.size());
    for (size_t line = 0; line < lines.size(); ++line) {
        auto record = std::find_if(records.begin(), records.end(),
                                   [&](PresetRecord* r) { return lines[line] == r->name.c_str(); });
        ASSERT_NE(record, records.end()) << lines[line];
        Pick(panel->presetListSite, &Presets(), static_cast<int32_t>(line), 2005);
        EXPECT_EQ(host.log.Last("IPresetStore::DeletePreset")->args[0], Arg(*record));
        Pick(panel->presetListSite, &Presets(), static_cast<int32_t>(line), 2006);
        EXPECT_EQ(host.log.Last("IPresetStore::ExportPreset")->args[1], Arg(*record));
    }
}

TEST_P(PanelTextTest, TheCapturedPlaceIsShownLiterallyInTheFolderMenu) {
    Start();
    for (const EncodedName& name : names) {
        host.player.clip.title.text = name.bytes;
        Pick(panel->folderListSite, &Folders(), -1, 0);
        ASSERT_NE(panel->contextMenu, nullptr);
        char text[512] = {0};
        ASSERT_TRUE(panel->contextMenu->GetItemText(2008, text, sizeof text)) << name.script;
        EXPECT_EQ(std::string(text), "&Save " + Literal(name.bytes) + " As...") << name.script;
    }
}

TEST_P(PanelTextTest, LongNamesAreCutBetweenWholeCharacters) {
    // Names too long for the labels and for preference 70, at every phase of their
    // characters, so that some cut falls inside a character unless it steps back.
    std::vector<std::pair<std::string, std::vector<int>>> longNames;
    for (const EncodedName& name : names) {
        const int times = 200 / static_cast<int>(std::strlen(name.bytes)) + 1;
        std::string text = scriptnames::Repeated(name, times);
        std::vector<int> at = scriptnames::Boundaries(name, times);
        for (int shift = 0; shift < 4 && text.size() < 250; ++shift) {
            host.store.AddFolder(text);
            longNames.emplace_back(text, at);
            text.insert(0, "x");
            for (int& offset : at)
                ++offset;
            at.insert(at.begin(), 0);
        }
    }
    Start();
    for (const auto& [text, at] : longNames) {
        const int32_t index = FolderIndex(text);
        ASSERT_NE(index, -1);
        ShowFolder(index);
        for (auto [command, format] : {std::pair<uint32_t, std::string>{2011, "E&xport '"},
                                       std::pair<uint32_t, std::string>{2004, "&Scan '"}}) {
            const std::string full = format + Literal(text) + "'";
            const std::string label = ButtonItemText(command);
            EXPECT_LE(label.size(), 127u);
            EXPECT_GE(label.size(), 127u - 4u) << "only a character's worth is given up";
            EXPECT_EQ(full.compare(0, label.size(), label), 0)
                << "the toolkit gave back every byte, so no character was split: " << label;
            // The name's part of the label ends on one of its characters' boundaries.
            const std::string shown = label.substr(format.size());
            size_t bytesOfName = 0;
            for (size_t i = 0; i < shown.size(); ++i, ++bytesOfName)
                if (shown[i] == '&')
                    ++i;
            EXPECT_NE(std::find(at.begin(), at.end(), static_cast<int>(bytesOfName)), at.end());
            EXPECT_EQ(shown.size() - bytesOfName, static_cast<size_t>(std::count(
                                                      text.begin(), text.begin() + bytesOfName, '&')))
                << "no '&' of the name is left single";
        }
        // A store that cuts preference 70 byte-wise to the bar's 128 bytes: the bar's scan
        // asks for whole characters only.
        host.preferences.values[70] = text;
        CKQEvent scan(KQ_EVENT_NOTIFY, KQ_NOTIFY_MENUCOMMAND);
        scan.Word(4) = 2004;
        panel->menuButtonSite->buttonControl.NotifyObservers(scan);
        const std::string scanned = LastTextArg("IPanelSite::ScanFolder", 0);
        EXPECT_LE(scanned.size(), 127u);
        EXPECT_EQ(text.compare(0, scanned.size(), scanned), 0);
        EXPECT_NE(std::find(at.begin(), at.end(), static_cast<int>(scanned.size())), at.end())
            << scanned.size();
    }
}

// A saved folder whose name ends in a byte that could lead a double-byte character: the
// store handed it over whole (it is far shorter than the buffer), so it is the name.
TEST_F(PanelTest, ASavedFolderEndingInALeadByteIsRestoredWhenItWasNotCut) {
    CodePageScope shiftJis(932);
    const std::string lone = "abc\x82";
    for (const char* folder : {"abc\x82", "abc", "abd"})
        host.store.AddFolder(folder);
    host.store.AddPreset(lone, "Kept");
    host.preferences.values[70] = lone;
    Bind();
    element->Show(1);
    EXPECT_EQ(Folders().GetCurrentSelection(), 0);
    EXPECT_EQ(PresetTexts(), (Texts{"Kept"}));
    CKQEvent scan(KQ_EVENT_NOTIFY, KQ_NOTIFY_MENUCOMMAND);
    scan.Word(4) = 2004;
    panel->menuButtonSite->buttonControl.NotifyObservers(scan);
    const testhost::CallRecord* call = host.log.Last("IPanelSite::ScanFolder");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args.back(), Arg(lone.c_str()));
    Drop();
}

INSTANTIATE_TEST_SUITE_P(CodePages, PanelTextTest, testing::Values(65001u, 932u),
                         [](const testing::TestParamInfo<unsigned int>& param) {
                             return "cp" + std::to_string(param.param);
                         });
