// SPDX-License-Identifier: MIT
// The two lists kept in step with the preset store: the folders, the presets of the shown
// folder, the remembered folder in preference 70, and the store's and player's notices.
#include "panel/PresetsPanel.h"

#include "foundation/Multibyte.h"
#include "foundation/PtrList.h"
#include "framework/ListBoxSite.h"
#include "framework/MenuButtonSite.h"
#include "framework/PopupListSite.h"
#include "host/ComPtr.h"
#include "host/PresetRecord.h"
#include "host/toolkit/CKQMenu.h"
#include "framework/ModuleStrings.h"
#include "platform/crt/kqcrt.h"

#include <cstring>
#include <utility>

namespace {
constexpr int32_t kSavedFolderPreference = 70;
constexpr uint32_t kExportFolderFormat = 0x0009006Au; // "E&xport '%s'"
constexpr uint32_t kScanFolderFormat = 0x0009006Bu;   // "&Scan '%s'"
constexpr uint32_t kExportFolderCommand = 2011;
constexpr uint32_t kScanFolderCommand = 2004;
constexpr uint32_t kSaveCurrentPlaceCommand = 2012;
constexpr int32_t kFoldersChanged = 8483;
constexpr int32_t kShowPreset = 13107;

template <class T> ComPtr<T> FromSite(IPanelSite* site) { return ComPtr<T>::QueryFrom(site); }
} // namespace

int32_t PresetsPanel::FindFolderItem(const char* name) {
    if (!folderListSite)
        return -1;
    CKQPopupList& folders = folderListSite->popupControl;
    for (int32_t i = folders.GetCount() - 1; i >= 0; --i) {
        char text[256] = {0};
        if (folders.GetString(text, sizeof text, i) && _stricmp(text, name ? name : "") == 0)
            return i;
    }
    return -1;
}

void PresetsPanel::RefillFolders() {
    if (!folderListSite)
        return;
    CKQPopupList& folders = folderListSite->popupControl;
    folders.RemoveAll();
    ComPtr<IPresetStore> store = FromSite<IPresetStore>(site);
    if (!store)
        return;
    ByteStringList names;
    fillingFolders = 1;
    store->GetFolderNames(&names);
    fillingFolders = 0;
    for (ListPosition pos = names.GetHeadPosition(); pos;) {
        auto* name = reinterpret_cast<ByteString*>(names.GetNext(pos));
        if (name)
            folderListSite->AddString(name->c_str());
    }
    const char* current = store->GetCurrentFolder();
    if (current && *current) {
        int32_t index = FindFolderItem(current);
        folders.SetCurrentSelection(index == -1 ? 0 : index);
    }
}

void PresetsPanel::SaveCurrentFolder() {
    if (!folderListSite)
        return;
    ComPtr<IPreferences> preferences = FromSite<IPreferences>(site);
    CKQPopupList& folders = folderListSite->popupControl;
    int32_t selection = folders.GetCurrentSelection();
    if (selection == -1)
        return;
    char text[128] = {0};
    bool read = folders.GetString(text, sizeof text, selection) != 0;
    if (read && preferences)
        preferences->WriteString(kSavedFolderPreference, text, 0);
    if (!read)
        text[0] = 0;
    if (ComPtr<IPresetStore> store = FromSite<IPresetStore>(site))
        store->SetCurrentFolder(text);
}

namespace {
// A folder command's label from a localized format with the folder name as its one text,
// shown as the name is (its '&' is no mnemonic) and cut between whole characters; a format
// that could not be loaded leaves the label empty rather than undefined.
void FormatFolderLabel(uint32_t formatId, const char* folder, char* label, int32_t size) {
    char format[128] = {0};
    LoadModuleString(formatId, format, sizeof format);
    FormatMenuLabel(label, size, format, folder);
}
} // namespace

void PresetsPanel::SelectFolder(int32_t index) {
    if (fillingPresets) {
        // The store called back while it enumerates for the list (a folder notice, or a
        // preset in another folder): filling again from inside would leave the outer fill
        // adding to a list that is no longer its own. The newest request waits instead.
        refillPending = 1;
        pendingFolderIndex = index;
        return;
    }
    fillingPresets = 1;
    ShowFolder(index);
    // A request made during a re-run waits like one made during the first fill: dropping it
    // would keep lines whose records the store has deleted since. A store that notifies in
    // every fill would never let this end, so the re-runs stop after kMaxRefills; the list
    // then shows the last fill whole, and the store's next notice brings it up to date.
    for (int32_t rerun = 0; refillPending && rerun < kMaxRefills; ++rerun) {
        refillPending = 0;
        ShowFolder(pendingFolderIndex);
    }
    refillPending = 0;
    fillingPresets = 0;
    if (PresetRecord* waiting = std::exchange(pendingShowRecord, nullptr))
        SelectPresetLine(waiting);
}

bool PresetsPanel::SelectPresetLine(PresetRecord* record) {
    if (!presetListSite)
        return false;
    int32_t count = presetListSite->GetCount();
    const int32_t found = presetListSite->lineRecords.Find(
        presetListSite->presetRecords, reinterpret_cast<uintptr_t>(record), count);
    if (found != -2) {
        if (found == -1)
            return false;
        presetListSite->listControl.SetCurrentSelection(found);
        return true;
    }
    // One walk along the records, line by line: looking each line up from the head would
    // visit half the list per line.
    ListPosition pos = presetListSite->presetRecords.GetHeadPosition();
    for (int32_t i = 0; i < count && pos; ++i) {
        if (presetListSite->presetRecords.GetNext(pos) == reinterpret_cast<uintptr_t>(record)) {
            presetListSite->listControl.SetCurrentSelection(i);
            return true;
        }
    }
    return false;
}

void PresetsPanel::ShowFolder(int32_t index) {
    SaveCurrentFolder();
    char folder[256] = {0};
    if (!folderListSite || !presetListSite)
        return;
    if (!folderListSite->popupControl.GetString(folder, sizeof folder, index))
        folder[0] = 0;

    int32_t hasPreset = 0;
    if (ComPtr<IPresetStore> store = FromSite<IPresetStore>(site)) {
        PresetCursor cursor = store->GetFirstPreset();
        ByteString scratch;
        PresetRecord* record = nullptr;
        hasPreset = store->GetNextPreset(&cursor, folder, &scratch, &record);
    }

    if (CKQMenu* menu = menuButtonSite ? menuButtonSite->buttonControl.GetPopupMenu() : nullptr) {
        char label[128];
        FormatFolderLabel(kExportFolderFormat, folder, label, sizeof label);
        menu->SetItemText(kExportFolderCommand, label);
        menu->EnableItem(kExportFolderCommand, hasPreset);
        FormatFolderLabel(kScanFolderFormat, folder, label, sizeof label);
        menu->SetItemText(kScanFolderCommand, label);
        menu->EnableItem(kScanFolderCommand, hasPreset);
    }

    PresetListBox& presets = presetListSite->listControl;
    if (presets.Exists())
        presets.RemoveAll();
    presetListSite->presetRecords.RemoveAll();
    presetListSite->lineRecords.Start();

    ComPtr<IPresetStore> store = FromSite<IPresetStore>(site);
    if (!store)
        return;
    PresetCursor cursor = store->GetFirstPreset();
    while (cursor) {
        ByteString scratch;
        PresetRecord* record = nullptr;
        if (store->GetNextPreset(&cursor, folder, &scratch, &record) && record &&
            presets.Exists()) {
            int32_t line = presets.AddString(record->name.c_str());
            if (line != -1) {
                // The list box may sort; keep record i behind line i wherever the line went.
                PtrList& records = presetListSite->presetRecords;
                PtrListNode* at = records.FindIndex(line);
                if (at)
                    records.InsertBefore(at, reinterpret_cast<uintptr_t>(record));
                else
                    records.AddTail(record);
                presetListSite->lineRecords.Added(reinterpret_cast<uintptr_t>(record), !at);
            }
        }
    }
    presetListSite->lineRecords.Finish(presetListSite->presetRecords);
    presets.UpdateToolTips();
    presets.RepaintRect(nullptr, 1);
    store->SetCurrentFolder(folder);
}

void PresetsPanel::ReadSavedFolder(ByteString& name) {
    ComPtr<IPreferences> preferences = FromSite<IPreferences>(site);
    if (!preferences)
        return;
    char* buffer = name.GetBuffer(128);
    if (buffer == name.c_str() && name.capacity >= 128) {
        buffer[0] = 0;
        preferences->ReadString(kSavedFolderPreference, buffer, 128, 0);
        buffer[127] = 0;
        // A store that cut the name to the buffer may have cut a character in two; a name
        // that ends short of the buffer's end was not cut, and its last byte is its own.
        if (std::strlen(buffer) == 127)
            TrimIncompleteChar(buffer);
        name.ReleaseBuffer(-1);
    }
}

void PresetsPanel::RestoreSavedFolder() {
    if (!folderListSite)
        return;
    ByteString saved;
    ReadSavedFolder(saved);
    int32_t index = FindFolderItem(saved.c_str());
    if (index == -1)
        index = 0;
    folderListSite->popupControl.SetCurrentSelection(index);
    SelectFolder(index);
}

void PresetsPanel::FirstShow() {
    if (presetListSite)
        presetListSite->listControl.UpdateToolTips();
    if (folderListSite) {
        int32_t selection = folderListSite->popupControl.GetCurrentSelection();
        if (selection != -1)
            SelectFolder(selection);
    }
    // Each service registered with is kept until Close unregisters from it.
    if (ComPtr<IPresetStore> store = FromSite<IPresetStore>(site)) {
        store->AddSink(AsStoreSink());
        storeRegistration = std::move(store);
    }
    if (ComPtr<IPlayer> player = FromSite<IPlayer>(site)) {
        if (auto registry = ComPtr<IPlayerSinkRegistry>::QueryFrom(player.get())) {
            registry->AddStateSink(AsPlayerSink());
            playerRegistration = std::move(registry);
        }
    }
    if (auto commands = ComPtr<ICommandRegistry>::QueryFrom(AsPanelElement())) {
        commands->AddHandler(AsCommandHandler());
        commandRegistration = std::move(commands);
    }
    char siteText[256] = {0};
    if (site)
        site->GetText(siteText, sizeof siteText);
    RefillFolders();
    if (siteText[0])
        RestoreSavedFolder();
}

HRESULT32 PresetsPanel::OnStoreEvent(int32_t code, PresetRecord* record) {
    if (code == kFoldersChanged) {
        if (fillingFolders)
            return KQ_E_FAIL;
        RefillFolders();
        SelectFolder(folderListSite ? folderListSite->popupControl.GetCurrentSelection() : -1);
        return KQ_OK;
    }
    if (code != kShowPreset)
        return KQ_OK;
    if (!record || !folderListSite || !presetListSite)
        return KQ_E_FAIL;
    int32_t index = FindFolderItem(record->folderName.c_str());
    if (index == -1)
        return KQ_E_FAIL;
    if (index != folderListSite->popupControl.GetCurrentSelection()) {
        folderListSite->popupControl.SetCurrentSelection(index);
        SelectFolder(index);
    }
    if (fillingPresets) {
        // The list is being filled (the store notifies from inside its enumeration): its
        // line may not be there yet, so it is selected once the fill is over.
        pendingShowRecord = record;
        return KQ_OK;
    }
    return SelectPresetLine(record) ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 PresetsPanel::OnStateChange(int32_t, int32_t state) {
    CKQMenu* menu = menuButtonSite ? menuButtonSite->buttonControl.GetPopupMenu() : nullptr;
    if (menu) {
        if (ComPtr<IPlayer> player = FromSite<IPlayer>(site)) {
            if (ICurrentClip* clip = player->GetCurrentClip())
                menu->EnableItem(kSaveCurrentPlaceCommand, clip->IsSaveBlocked() == 0 ? 1 : 0);
        }
    }
    switch (state) {
    case 0:
    case 1:
    case 5:
        keepPresetSelection = 0;
        break;
    case 3:
        if (ComPtr<IPresetStore> store = FromSite<IPresetStore>(site)) {
            if (store->IsPresetActive() == 0 && !keepPresetSelection && presetListSite)
                presetListSite->listControl.SetCurrentSelection(-1);
        }
        break;
    case 4:
        keepPresetSelection = 1;
        break;
    default:
        break;
    }
    return KQ_OK;
}
