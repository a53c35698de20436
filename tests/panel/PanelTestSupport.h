// SPDX-License-Identifier: MIT
// What the panel tests share: the module's statics with module 9's real texts (served by the
// real resource manager from a stand-in module that carries the module's resources), a
// switch that makes nothrow allocation fail, and a fixture that makes one panel.
#pragma once

#include "framework/ListBoxSite.h"
#include "framework/MenuButtonSite.h"
#include "framework/PopupListSite.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "panel/PresetsPanel.h"
#include "tests/support/TestHostFixture.h"

extern "C" HRESULT32 YRCreateInstance(IPanelElement** out);

namespace paneltest {

// While set, every nothrow allocation in the process fails.
extern bool failNothrowNew;

// Lets `count` more nothrow allocations succeed and fails every one after them, as the C
// runtime's kq_fail_allocations_after does for its heap; -1 lets every one succeed again.
void FailNothrowNewAfter(long count);
// Whether an allocation failed since the last FailNothrowNewAfter.
bool NothrowNewFailed();

class PanelTest : public testhost::TestHostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Init with the test host, as the host binds a new panel.
    void Bind();
    // Close and the host's last Release; the panel is gone afterwards.
    void Drop();

    CKQPopupList& Folders() { return panel->folderListSite->popupControl; }
    PresetListBox& Presets() { return panel->presetListSite->listControl; }
    CKQMenu* ButtonMenu() { return panel->menuButtonSite->buttonControl.GetPopupMenu(); }
    std::vector<std::string> FolderTexts();
    std::vector<std::string> PresetTexts();

    PresetsPanel* panel = nullptr;
    IPanelElement* element = nullptr;
    // The toolkit's window over the host window, as a host makes one for its panel area.
    CKQWindow hostArea;
};

} // namespace paneltest
