// SPDX-License-Identifier: MIT
// The presets bar: a panel with a folder list, the presets of the chosen folder and a button
// with a popup menu. It is the presentation of the host's preset store and the glue between
// the user's gestures, the store, the player and the host's preferences.
#pragma once

#include "framework/PanelElementBase.h"
#include "host/ComPtr.h"
#include "host/HostServices.h"
#include "host/PanelInterfaces.h"
#include "host/toolkit/CKQRouter.h"

#include <cstdint>

class CKQMenu;
class CKQWindow;
class CurrentPlace;
class ListBoxSite;
class MenuButtonSite;
class PopupListSite;

class PresetsPanel : public IHostedComponent,
                     public IPresetStoreSink,
                     public IPlayerStateSink,
                     public ICommandHandler,
                     public PanelElementBase,
                     public CKQRouter {
public:
    PresetsPanel();
    ~PresetsPanel() override;

    // One identity for every interface of the panel, counted on the base's refCount.
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // IHostedComponent
    HRESULT32 SetPanelKey(uint32_t key) override;

    // IPresetStoreSink
    HRESULT32 OnStoreEvent(int32_t code, PresetRecord* record) override;

    // IPlayerStateSink
    HRESULT32 OnStateChange(int32_t unused, int32_t state) override;
    HRESULT32 OnOtherEvent(int32_t) override { return KQ_OK; }

    // ICommandHandler
    HRESULT32 OnCommand(uint32_t commandId) override;
    HRESULT32 OnCommandNotice(uint32_t value) override;
    int32_t IsCommandEnabled(uint32_t commandId) override;
    int32_t GetContextMenu(const CKQxPoint* screenPoint, KQxMenuHandle* menu) override;
    HRESULT32 OnMenuNotice(uint32_t value1, uint32_t value2, uint32_t value3) override;
    HRESULT32 OnIdle() override;

    // IPanelElement, as the panel replaces it
    HRESULT32 Init(IUnknown* host, uint32_t key) override;
    HRESULT32 Close() override;
    HRESULT32 Show(int32_t show) override;
    HRESULT32 PaintBackground(KQxDCHandle* deviceContext) override;

    // PanelElementBase hooks
    int BuildLayout(PanelLayout* layout) override;
    int CreateChildren() override;
    void OnChildCreated(ChildRecord* record) override;

    // CKQRouter: the child controls' events.
    int HandleEvent(CKQEvent& event) override;

    // The folder and preset lists.
    void RefillFolders();
    void SelectFolder(int32_t index);
    void SaveCurrentFolder();
    void ReadSavedFolder(ByteString& name);
    void RestoreSavedFolder();
    void FirstShow();

    // Commands and context menus.
    void ShowContextMenu(CKQWindow* source, CKQxPoint& point, int32_t item);
    void BuildGeneralMenu();
    void BuildPresetMenu(int32_t index);
    void BuildFolderMenu(int32_t index);
    // Delete and F2 on the preset list, Delete on the folder list: the menu's command for
    // the current line. 1 when a command ran.
    int OnListKey(const CKQEvent& event);
    // The child's name and description for assistive tools, once its window exists.
    void DescribeChild(ChildRecord* record);

    // Actions on presets and folders, each handed to the host.
    void OnOrganize(CKQWindow* parent);
    void OnAddToPresets();
    void OnSaveCurrentPlace();
    void OnNewFolder(CKQWindow* parent);
    void OnPlay(int32_t index);
    void OnDeletePreset(int32_t index);
    void OnExportPreset(int32_t index);
    void OnEditPreset(int32_t index);
    void OnDeleteFolder(int32_t index);
    void OnExportFolder(int32_t index);
    void OnScan();
    // The folder menu's own: rename the folder, save the current place into it. Both are the
    // host's folder editor's; true when the editor was asked.
    bool OnEditFolder(int32_t index);
    bool OnSavePlaceInto(int32_t index);
    // 1 when what the player plays now was captured into currentPlace.
    int CaptureCurrentPlace();

    IPresetStoreSink* AsStoreSink() { return this; }
    IPlayerStateSink* AsPlayerSink() { return this; }
    ICommandHandler* AsCommandHandler() { return this; }
    IHostedComponent* AsHostedComponent() { return this; }

    PopupListSite* folderListSite;
    ListBoxSite* presetListSite;
    MenuButtonSite* menuButtonSite;
    CKQMenu* contextMenu;
    // The lines the last folder and preset menus were built for; -1 until the first such
    // menu, so that a command with no menu behind it acts on nothing. Only the menus set them.
    int32_t menuFolderIndex;
    int32_t menuPresetIndex;
    CurrentPlace* currentPlace;
    uint32_t openCommandId;
    int32_t fillingFolders;
    // 1 while SelectFolder fills the preset list. A SelectFolder that a store notice makes
    // meanwhile only leaves its index here, and the fill runs again for it at the end, also
    // when the request came during such a re-run, up to kMaxRefills times in a row.
    int32_t fillingPresets = 0;
    int32_t refillPending = 0;
    int32_t pendingFolderIndex = -1;
    static constexpr int32_t kMaxRefills = 8;
    // The record of a show-preset notice that came during a fill, whose line is selected
    // once the fill is over; null when none waits. Compared by identity only, never read.
    PresetRecord* pendingShowRecord = nullptr;
    // The services the first show registered with, each held from its registration until
    // Close has unregistered from it: the host may no longer hand a service out by then, and
    // a registration left behind would call a panel that is gone.
    ComPtr<IPresetStore> storeRegistration;
    ComPtr<IPlayerSinkRegistry> playerRegistration;
    ComPtr<ICommandRegistry> commandRegistration;

private:
    // Finds a folder-list item by name, last match wins; -1 when none.
    int32_t FindFolderItem(const char* name);
    // The body of SelectFolder: the button menu's folder items and the preset list.
    void ShowFolder(int32_t index);
    // Selects the preset list's line of the record, found by identity; false when no line
    // holds it.
    bool SelectPresetLine(PresetRecord* record);
    template <class T> T* ObtainFromSite();
    // OnCommand's dispatch with the lines a command acts on: the menu's for a menu's choice,
    // the current line for a key. -1 names no line.
    HRESULT32 RunCommand(uint32_t commandId, int32_t presetIndex, int32_t folderIndex);
    // The toolkit window of the host window the panel lives in, or null.
    CKQWindow* SiteWindow();
    CKQWindow* PresetListWindow();
    CKQWindow* FolderListWindow();
    PresetRecord* RecordAt(int32_t index);
    // The folder item's text, cut to 127 characters; false when it cannot be read.
    bool FolderNameAt(int32_t index, char (&name)[128]);
    int CaptureInto(CurrentPlace& record);
    void ApplyPanelFont(CKQWindow* window);
    void AppendButtonMenu();
    CKQMenu* NewContextMenu();
};

// Module-wide state, shared by every panel of the module.
extern int32_t firstShowDone;
extern int32_t keepPresetSelection;
