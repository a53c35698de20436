// SPDX-License-Identifier: MIT
// The keyboard's way to the commands of the lists' menus, and what assistive tools read for
// the bar's children. A command key runs the same command as the menu item the user would
// otherwise pick for the current line, through the same dispatch (and so the same
// confirmation by the store).
#include "panel/PresetsPanel.h"

#include "framework/ListBoxSite.h"
#include "framework/MenuButtonSite.h"
#include "framework/ModuleStrings.h"
#include "framework/PopupListSite.h"
#include "host/toolkit/CKQEvent.h"
#include "platform/kernel/kqkernel.h"

namespace {
constexpr int32_t kFolderListId = 5200;
constexpr int32_t kPresetListId = 5201;
constexpr uint32_t kDeletePreset = 2005;
constexpr uint32_t kEditPreset = 2007;
constexpr uint32_t kDeleteFolder = 2010;
// "Presets": the preset list's name for assistive tools; the list has no text or tooltip
// of its own to be named by.
constexpr uint32_t kPresetListName = 0x00090075u;
} // namespace

int PresetsPanel::OnListKey(const CKQEvent& event) {
    const uint32_t key = static_cast<uint32_t>(event.Word(4));
    const int32_t child = event.WordInt(3);
    // The key acts on the current line and leaves the menus' lines alone: a menu that is
    // still open acts on the line it was built for when the user chooses from it.
    if (child == kPresetListId && presetListSite) {
        const uint32_t command = key == KQ_KEY_DELETE ? kDeletePreset
                                 : key == KQ_KEY_F2   ? kEditPreset
                                                      : 0;
        const int32_t line = presetListSite->listControl.GetCurrentSelection();
        if (!command || line == -1 || presetListSite->GetCount() == 0)
            return 0;
        RunCommand(command, line, -1);
        return 1;
    }
    if (child == kFolderListId && folderListSite && key == KQ_KEY_DELETE) {
        const int32_t folder = folderListSite->popupControl.GetCurrentSelection();
        if (folder == -1)
            return 0;
        RunCommand(kDeleteFolder, -1, folder);
        return 1;
    }
    return 0;
}

namespace {
// Naming a window for assistive tools is an addition of the toolkit the bar is built with,
// not an operation every toolkit offers: it is looked up in the toolkit that the bar's
// windows come from, and without it each window keeps the name that toolkit gives it.
KqSetAccessibleTextProc AccessibleTextOperation() {
    CKQWindow* (*toolkitOperation)(const _KQxWindow*) = &XKQWindow::GetKQWindow;
    HINSTANCE toolkit = KqInstanceOfAddress(reinterpret_cast<const void*>(toolkitOperation));
    return toolkit ? reinterpret_cast<KqSetAccessibleTextProc>(
                         KqGetInstanceProc(toolkit, KQ_SET_ACCESSIBLE_TEXT_NAME))
                   : nullptr;
}
} // namespace

void PresetsPanel::DescribeChild(ChildRecord* record) {
    // Each child is described as a part of the bar, by the bar's caption. The folder list is
    // named by its tooltip and the button by its caption, both through the toolkit.
    if (!record || !record->childSite)
        return;
    KqSetAccessibleTextProc describe = AccessibleTextOperation();
    if (!describe)
        return;
    IControlSite* created = record->childSite;
    if (folderListSite && created == folderListSite->AsControlSite()) {
        describe(&folderListSite->popupControl, nullptr, caption.c_str());
    } else if (menuButtonSite && created == menuButtonSite->AsControlSite()) {
        describe(&menuButtonSite->buttonControl, nullptr, caption.c_str());
    } else if (presetListSite && created == presetListSite->AsControlSite()) {
        char name[64] = {0};
        LoadModuleString(kPresetListName, name, sizeof name);
        describe(&presetListSite->listControl, name, caption.c_str());
    }
}
