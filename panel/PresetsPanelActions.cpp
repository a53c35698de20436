// SPDX-License-Identifier: MIT
// The bar's actions: each resolves a list index to a preset record or folder name, picks the
// parent window for the host's dialog, and hands the request to the store or the site.
#include "panel/PresetsPanel.h"

#include "framework/ListBoxSite.h"
#include "framework/PopupListSite.h"
#include "host/ComPtr.h"
#include "host/PresetRecord.h"
#include "panel/CurrentPlace.h"

#include <new>

namespace {
template <class T> ComPtr<T> Obtain(IUnknown* from) { return ComPtr<T>::QueryFrom(from); }
} // namespace

PresetRecord* PresetsPanel::RecordAt(int32_t index) {
    if (!presetListSite)
        return nullptr;
    PtrListNode* node = presetListSite->presetRecords.FindIndex(index);
    return node ? reinterpret_cast<PresetRecord*>(node->item) : nullptr;
}

bool PresetsPanel::FolderNameAt(int32_t index, char (&name)[128]) {
    name[0] = 0;
    return folderListSite && folderListSite->popupControl.GetString(name, sizeof name, index);
}

void PresetsPanel::OnOrganize(CKQWindow* parent) {
    if (auto store = Obtain<IPresetStore>(AsPanelElement()))
        store->Organize(parent);
}

void PresetsPanel::OnAddToPresets() {
    auto store = Obtain<IPresetStore>(AsPanelElement());
    auto player = Obtain<IPlayer>(AsPanelElement());
    CKQWindow* parent = SiteWindow();
    if (store)
        store->AddPlace(parent, player.get(), 0);
    store = nullptr;
    player = nullptr;
    SelectFolder(folderListSite ? folderListSite->popupControl.GetCurrentSelection() : -1);
}

void PresetsPanel::OnSaveCurrentPlace() {
    auto store = Obtain<IPresetStore>(AsPanelElement());
    CKQWindow* parent = SiteWindow();
    auto player = Obtain<IPlayer>(site);
    if (store && player)
        store->AddPlace(parent, player.get(), 1);
}

void PresetsPanel::OnNewFolder(CKQWindow* parent) {
    if (auto store = Obtain<IPresetStore>(AsPanelElement()))
        store->NewFolder(parent, 0);
}

void PresetsPanel::OnPlay(int32_t index) {
    PresetRecord* record = RecordAt(index);
    if (!record)
        return;
    auto store = Obtain<IPresetStore>(AsPanelElement());
    if (!store)
        return;
    if (auto player = Obtain<IPlayer>(site))
        store->PlayPreset(record, player.get(), 0);
}

void PresetsPanel::OnDeletePreset(int32_t index) {
    auto store = Obtain<IPresetStore>(AsPanelElement());
    PresetRecord* record = RecordAt(index);
    if (store && record)
        store->DeletePreset(record);
}

void PresetsPanel::OnExportPreset(int32_t index) {
    auto store = Obtain<IPresetStore>(AsPanelElement());
    PresetRecord* record = RecordAt(index);
    if (store && record)
        store->ExportPreset(SiteWindow(), record);
}

void PresetsPanel::OnEditPreset(int32_t index) {
    auto store = Obtain<IPresetStore>(AsPanelElement());
    PresetRecord* record = RecordAt(index);
    if (!store || !record)
        return;
    if (!store->EditPreset(PresetListWindow(), record))
        return;
    store->Commit();
    int32_t shownIndex = FindFolderItem(record->folderName.c_str());
    if (shownIndex != -1)
        folderListSite->popupControl.SetCurrentSelection(shownIndex);
    else
        shownIndex = folderListSite ? folderListSite->popupControl.GetCurrentSelection() : -1;
    RefillFolders();
    SelectFolder(shownIndex);
}

void PresetsPanel::OnDeleteFolder(int32_t index) {
    auto store = Obtain<IPresetStore>(AsPanelElement());
    char name[128];
    if (store && FolderNameAt(index, name))
        store->DeleteFolder(SiteWindow(), name);
}

void PresetsPanel::OnExportFolder(int32_t index) {
    auto store = Obtain<IPresetStore>(AsPanelElement());
    char name[128];
    if (store && FolderNameAt(index, name))
        store->ExportFolder(SiteWindow(), name);
}

// The host renames through a service of its own, which it may not have. The folder the
// menu was opened on is shown afterwards under its new name, whichever was shown before,
// so that the user sees what became of it; showing it writes preference 70 as well.
bool PresetsPanel::OnEditFolder(int32_t index) {
    auto editor = Obtain<IFolderEditor>(site);
    char name[128];
    if (!editor || !FolderNameAt(index, name))
        return false;
    char renamed[128] = {0};
    HRESULT32 result = editor->RenameFolder(SiteWindow(), name, renamed, sizeof renamed);
    editor = nullptr;
    renamed[sizeof renamed - 1] = 0;
    if (result != KQ_OK || !renamed[0])
        return true;
    // The store's folder notice has reloaded the list already; a host that sent none still
    // gets the new name into the list here.
    RefillFolders();
    int32_t shownIndex = FindFolderItem(renamed);
    if (shownIndex != -1)
        folderListSite->popupControl.SetCurrentSelection(shownIndex);
    else
        shownIndex = folderListSite ? folderListSite->popupControl.GetCurrentSelection() : -1;
    SelectFolder(shownIndex);
    return true;
}

// As "Save Current Place", into the folder the menu was opened on rather than the shown
// one. The store's notices show the new preset; the lists are not refreshed here.
bool PresetsPanel::OnSavePlaceInto(int32_t index) {
    auto editor = Obtain<IFolderEditor>(site);
    char name[128];
    if (!editor || !FolderNameAt(index, name))
        return false;
    CKQWindow* parent = SiteWindow();
    auto player = Obtain<IPlayer>(site);
    if (!player)
        return false;
    editor->SavePlaceInto(parent, player.get(), name);
    return true;
}

void PresetsPanel::OnScan() {
    ByteString saved;
    ReadSavedFolder(saved);
    if (site)
        site->ScanFolder(saved.c_str());
}

int PresetsPanel::CaptureCurrentPlace() {
    auto store = Obtain<IPresetStore>(AsPanelElement());
    if (!currentPlace) {
        currentPlace = new (std::nothrow) CurrentPlace(store ? store->GetCategoryList() : nullptr);
        if (!currentPlace)
            return 0;
    }
    return CaptureInto(*currentPlace);
}

int PresetsPanel::CaptureInto(CurrentPlace& record) {
    auto player = Obtain<IPlayer>(site);
    if (!player)
        return 0;
    ICurrentClip* clipObject = player->GetCurrentClip();
    if (!clipObject)
        return 0;
    ComPtr<ICurrentClip> clip(clipObject); // a reference of our own for the capture
    ComPtr<IClipText> source = ComPtr<IClipText>::Adopt(clip->GetSource());
    ComPtr<IClipText> title = ComPtr<IClipText>::Adopt(clip->GetTitle());
    if (!title || !title->GetText())
        return 0;
    const char* sourceText = source ? source->GetText() : nullptr;
    record.EnsureCategoryListed();
    record.source.Assign(sourceText ? sourceText : "");
    record.SetName(title->GetText());
    return 1;
}
