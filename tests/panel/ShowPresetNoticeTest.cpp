// SPDX-License-Identifier: MIT
// The show-preset notice finds its line by the record behind it, never by the name: in a
// folder of repeated names every record selects its own line.
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

using paneltest::PanelTest;

TEST_F(PanelTest, ShowPresetNoticeSelectsTheLineOfItsRecordAmongRepeatedNames) {
    host.store.AddFolder("Radio");
    host.store.AddFolder("Jazz");
    PresetRecord* other = host.store.AddPreset("Radio", "Morning");
    std::vector<PresetRecord*> jazz;
    for (const char* name : {"Same", "Same", "Other", "Same", "Same"})
        jazz.push_back(host.store.AddPreset("Jazz", name));
    host.preferences.values[70] = "Radio";
    Bind();
    element->Show(1);
    ASSERT_EQ(Folders().GetCurrentSelection(), 0);

    // Last first, so that the first notice also switches the folder.
    for (int32_t line = 4; line >= 0; --line) {
        EXPECT_EQ(host.store.Notify(13107, jazz[static_cast<size_t>(line)]),
                  (std::vector<HRESULT32>{KQ_OK}))
            << "line " << line;
        EXPECT_EQ(Folders().GetCurrentSelection(), 1);
        EXPECT_EQ(Presets().GetCurrentSelection(), line);
    }
    EXPECT_EQ(Presets().GetCount(), 5);

    // A record of another folder that shares a name switches back and finds its line there.
    EXPECT_EQ(host.store.Notify(13107, other), (std::vector<HRESULT32>{KQ_OK}));
    EXPECT_EQ(Presets().GetCurrentSelection(), 0);

    // The same name, but a record the list does not hold.
    Folders().SetCurrentSelection(1);
    panel->SelectFolder(1);
    Presets().SetCurrentSelection(2);
    PresetRecord* stranger = host.store.AddPreset("Jazz", "Same");
    EXPECT_EQ(host.store.Notify(13107, stranger), (std::vector<HRESULT32>{KQ_E_FAIL}));
    EXPECT_EQ(Presets().GetCurrentSelection(), 2) << "a failed notice selects nothing";
}
