// SPDX-License-Identifier: MIT
// Everything the user can ask of the bar is a numbered command. The button's own menu
// reports through the button's events; the context menus of the lists and the panel are
// shown by the host, which reports a choice through OnCommand.
#include "panel/PresetsPanel.h"

#include "foundation/Multibyte.h"
#include "framework/ListBoxSite.h"
#include "framework/MenuButtonSite.h"
#include "framework/PopupListSite.h"
#include "host/ComPtr.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQMenu.h"
#include "framework/ModuleStrings.h"
#include "panel/CurrentPlace.h"
#include "platform/crt/kqcrt.h"

#include <cstring>
#include <new>

namespace {
// These ids tie InsertItem calls to the switches in RunCommand and HandleEvent.
// PresetsPanelKeys.cpp repeats 2005, 2007 and 2010 as constants of its own, so renumbering one of
// those here means changing it there too.
enum : uint32_t {
    kOrganize = 2000,
    kAddToPresets = 2001,
    kNewFolder = 2002,
    kPlay = 2003,
    kScan = 2004,
    kDeletePreset = 2005,
    kExportPreset = 2006,
    kEditPreset = 2007,
    kCurrentPlaceItem = 2008,
    kEditFolder = 2009,
    kDeleteFolder = 2010,
    kExportFolder = 2011,
    kSaveCurrentPlace = 2012,
};

// Puts the number into the low half of a string id whose high half is 0x0009: 103 is 0x67, so
// String(103) gives 0x00090067. A number above 0xFFFF would spill into the high half.
constexpr uint32_t String(uint32_t number) { return 0x00090000u | number; }
// Must equal the id CreateChildren registers the preset list under, since HandleEvent compares it
// with the child id an event carries.
constexpr int32_t kPresetListId = 5201;
// The label of the folder menu's current-place item, "&Save %s As..." with the captured
// name: a one-text format like the other folder labels.
constexpr uint32_t kCurrentPlaceFormat = String(115);

// N is deduced from the array, so the size passed on cannot differ from the buffer's. Clearing the
// first byte leaves an empty text if the load writes nothing.
template <int N> void Load(uint32_t id, char (&buffer)[N]) {
    buffer[0] = 0;
    LoadModuleString(id, buffer, N);
}
} // namespace

CKQWindow* PresetsPanel::SiteWindow() {
    if (!site)
        return nullptr;
    // Starts out null because the result of GetWindow is not looked at: a handle that is still
    // null afterwards is how a missing window is recognised.
    _KQxWindow native{nullptr};
    site->GetWindow(&native);
    return native.handle ? XKQWindow::GetKQWindow(&native) : nullptr;
}

CKQWindow* PresetsPanel::PresetListWindow() {
    return presetListSite ? presetListSite->GetWindow() : nullptr;
}

CKQWindow* PresetsPanel::FolderListWindow() {
    return folderListSite ? folderListSite->GetWindow() : nullptr;
}

// The host reports only an id, so the lines come from the members that BuildPresetMenu and
// BuildFolderMenu set. OnListKey calls RunCommand directly instead, with the current line.
HRESULT32 PresetsPanel::OnCommand(uint32_t commandId) {
    return RunCommand(commandId, menuPresetIndex, menuFolderIndex);
}

// KQ_OK means that the id is one of the bar's, not that the action took place: OnPlay, for one,
// returns quietly when the index has no record, and the answer is still KQ_OK. Only the two folder
// editor commands pass on whether they could be asked for.
HRESULT32 PresetsPanel::RunCommand(uint32_t commandId, int32_t presetIndex, int32_t folderIndex) {
    switch (commandId) {
    case kOrganize:
        OnOrganize(PresetListWindow());
        return KQ_OK;
    case kAddToPresets:
        OnAddToPresets();
        return KQ_OK;
    case kNewFolder:
        OnNewFolder(PresetListWindow());
        return KQ_OK;
    case kPlay:
        OnPlay(presetIndex);
        return KQ_OK;
    case kDeletePreset:
        OnDeletePreset(presetIndex);
        return KQ_OK;
    case kExportPreset:
        OnExportPreset(presetIndex);
        return KQ_OK;
    case kEditPreset:
        OnEditPreset(presetIndex);
        return KQ_OK;
    // A host without a folder editor, as every host that knows only the bar's own commands
    // is, hears that the command is not the bar's, as for any other id.
    case kCurrentPlaceItem:
        return OnSavePlaceInto(folderIndex) ? KQ_OK : KQ_E_FAIL;
    case kEditFolder:
        return OnEditFolder(folderIndex) ? KQ_OK : KQ_E_FAIL;
    case kDeleteFolder:
        OnDeleteFolder(folderIndex);
        return KQ_OK;
    case kExportFolder:
        OnExportFolder(folderIndex);
        return KQ_OK;
    case kSaveCurrentPlace:
        return KQ_OK;
    default:
        break;
    }
    // This id is a member set at run time, so it cannot be a case label. It counts as handled even
    // when the site offers no IPanelToggle.
    if (commandId == openCommandId) {
        if (auto toggle = ComPtr<IPanelToggle>::QueryFrom(site))
            toggle->ShowPanel(panelKey, 1);
        return KQ_OK;
    }
    return KQ_E_FAIL;
}

HRESULT32 PresetsPanel::OnCommandNotice(uint32_t) { return KQ_OK; }

// Only the command that opens the panel is ever refused, and only while the panel is shown; ids
// the bar doesn't know also get 1.
int32_t PresetsPanel::IsCommandEnabled(uint32_t commandId) {
    return (commandId == openCommandId && shown) ? 0 : 1;
}

// Returns 1 with a handle in menu, or 0 to decline. The handle belongs to contextMenu, which stays
// the panel's and is replaced the next time a context menu is built.
int32_t PresetsPanel::GetContextMenu(const CKQxPoint* screenPoint, KQxMenuHandle* menu) {
    if (!screenPoint || !menu)
        return 0;
    int32_t isShown = 0;
    if (auto self = ComPtr<IPanelElement>::QueryFrom(AsPanelElement()))
        isShown = self->IsShown();
    if (!isShown)
        return 0;
    // Without a window there is nothing to test the point against, and the menu is offered anyway.
    // The right and bottom edges count as inside: with a client width of 166, x = 166 still
    // passes.
    if (CKQWindow* window = SiteWindow()) {
        CKQxPoint point = *screenPoint;
        window->ScreenToClient(point);
        CKQxRect client = window->GetClientRect();
        if (point.x < client.left || point.x > client.right || point.y < client.top ||
            point.y > client.bottom)
            return 0;
    }
    BuildGeneralMenu();
    if (!contextMenu)
        return 0;
    *menu = contextMenu->GetHandle();
    return 1;
}

HRESULT32 PresetsPanel::OnMenuNotice(uint32_t, uint32_t, uint32_t) { return KQ_OK; }

HRESULT32 PresetsPanel::OnIdle() { return KQ_OK; }

// The meaning of an event's words depends on its type: word 4 holds a command id, a packed point
// or a key, and word 3 a child id or, for a context event, the item. 1 means the event was taken
// up, 0 that it was not.
int PresetsPanel::HandleEvent(CKQEvent& event) {
    if (event.classWord == KQ_EVENT_COMMAND && event.typeWord == KQ_COMMAND_CONTROL) {
        OnCommand(static_cast<uint32_t>(event.Word(4)));
        return 1;
    }
    if (event.classWord != KQ_EVENT_NOTIFY)
        return 0;
    switch (event.typeWord) {
    case KQ_NOTIFY_SELECT:
        if (folderListSite)
            SelectFolder(folderListSite->popupControl.GetCurrentSelection());
        return 1;
    case KQ_NOTIFY_DOUBLECLICK:
    case KQ_NOTIFY_ENTER:
        if (event.WordInt(3) == kPresetListId && presetListSite) {
            int32_t selection = presetListSite->listControl.GetCurrentSelection();
            if (selection != -1)
                OnPlay(selection);
        }
        return 1;
    case KQ_NOTIFY_MENUCOMMAND:
        // The button's menu has its own dispatch because its choices differ from RunCommand's:
        // Organize is parented to the panel's window, Export takes the folder selected now rather
        // than menuFolderIndex, and Scan and saving the current place are carried out only here.
        switch (static_cast<uint32_t>(event.Word(4))) {
        case kOrganize:
            OnOrganize(SiteWindow());
            break;
        case kAddToPresets:
            OnAddToPresets();
            break;
        case kScan:
            OnScan();
            break;
        case kExportFolder:
            if (folderListSite)
                OnExportFolder(folderListSite->popupControl.GetCurrentSelection());
            break;
        case kSaveCurrentPlace:
            OnSaveCurrentPlace();
            break;
        default:
            break;
        }
        return 1;
    case KQ_NOTIFY_CONTEXT: {
        int32_t item = event.WordInt(3);
        // Done before the menu is built, so that for the preset list the highlighted line is the
        // one the menu's commands will act on.
        if (presetListSite)
            presetListSite->listControl.SetCurrentSelection(item);
        CKQxPoint point = CKQEvent::UnpackPoint(event.Word(4));
        ShowContextMenu(reinterpret_cast<CKQWindow*>(event.Word(1)), point, item);
        return 1;
    }
    case KQ_NOTIFY_KEY:
        return OnListKey(event);
    default:
        return 0;
    }
}

void PresetsPanel::ShowContextMenu(CKQWindow* source, CKQxPoint& point, int32_t item) {
    // The null test on source matters: FolderListWindow and PresetListWindow return null when
    // their site is missing, and a null source would then match and lead to a null site being
    // used. The item argument plays no part for the folder list, whose current selection decides.
    if (source && source == FolderListWindow()) {
        int32_t selection = folderListSite->popupControl.GetCurrentSelection();
        if (selection == -1)
            BuildGeneralMenu();
        else
            BuildFolderMenu(selection);
    } else if (source && source == PresetListWindow()) {
        if (item != -1 && presetListSite->GetCount() != 0)
            BuildPresetMenu(item);
        else
            BuildGeneralMenu();
    } else {
        return;
    }
    // The point arrives in the source window's client coordinates and is converted in place, so
    // the caller's point changes as well. The choice comes back through OnCommand, which is why
    // the menu's line has to be recorded before this.
    source->ClientToScreen(point);
    auto commands = ComPtr<ICommandRegistry>::QueryFrom(AsPanelElement());
    if (commands && contextMenu) {
        KQxMenuHandle handle = contextMenu->GetHandle();
        commands->ShowPopupMenu(&point, &handle, AsCommandHandler());
    }
}

// The panel keeps one context menu at a time, so a handle taken from the previous one must not be
// used after this call. When allocation fails the member is null, which callers test for.
CKQMenu* PresetsPanel::NewContextMenu() {
    delete contextMenu;
    contextMenu = new (std::nothrow) CKQMenu;
    if (contextMenu)
        contextMenu->CreatePopup();
    return contextMenu;
}

// Leaves menuPresetIndex and menuFolderIndex as they were, since none of its three commands acts
// on a line.
void PresetsPanel::BuildGeneralMenu() {
    CKQMenu* menu = NewContextMenu();
    if (!menu)
        return;
    char text[64];
    Load(String(108), text);
    menu->InsertItem(-1, kNewFolder, text);
    Load(String(104), text);
    menu->InsertItem(-1, kOrganize, text);
    Load(String(103), text);
    menu->InsertItem(-1, kAddToPresets, text);
}

void PresetsPanel::BuildPresetMenu(int32_t index) {
    CKQMenu* menu = NewContextMenu();
    if (menu) {
        char text[64];
        Load(String(109), text);
        menu->InsertItem(-1, kPlay, text);
        // Play is marked as the default because it is also what a double-click or Enter on the
        // line does.
        menu->SetDefaultItem(kPlay, 1);
        Load(String(110), text);
        menu->InsertItem(-1, kDeletePreset, text);
        Load(String(111), text);
        menu->InsertItem(-1, kExportPreset, text);
        Load(String(112), text);
        menu->InsertItem(-1, kEditPreset, text);
    }
    // A position is kept, not the record: RecordAt looks the record up only when a command runs.
    menuPresetIndex = index;
}

void PresetsPanel::BuildFolderMenu(int32_t index) {
    CKQMenu* menu = NewContextMenu();
    if (menu) {
        // Renaming and saving into the folder are the host's folder editor's: without one
        // the two items are shown, but cannot be chosen.
        const int editable = ComPtr<IFolderEditor>::QueryFrom(site) ? 1 : 0;
        char text[128];
        Load(String(113), text);
        menu->InsertItem(-1, kNewFolder, text);
        Load(String(114), text);
        menu->InsertItem(-1, kExportFolder, text);
        Load(String(110), text);
        menu->InsertItem(-1, kDeleteFolder, text);
        Load(String(112), text);
        menu->InsertItem(-1, kEditFolder, text);
        if (!editable)
            menu->EnableItem(kEditFolder, 0);
        // The item appears only while the player has a clip with a title. With the format "&Save
        // %s As..." and the captured name "News" it reads "&Save News As...". The capture serves
        // the label alone; OnSavePlaceInto asks for the player again when the item is chosen.
        if (CaptureCurrentPlace() == 1 && currentPlace) {
            char format[128];
            Load(kCurrentPlaceFormat, format);
            char label[128] = {0};
            FormatMenuLabel(label, sizeof label, format, currentPlace->name.c_str());
            menu->InsertItem(-1, kCurrentPlaceItem, label);
            if (!editable)
                menu->EnableItem(kCurrentPlaceItem, 0);
        }
    }
    menuFolderIndex = index;
}

void PresetsPanel::ApplyPanelFont(CKQWindow* window) {
    if (!window)
        return;
    KQxFontHandle handle = nullptr;
    if (auto self = ComPtr<IPanelElement>::QueryFrom(AsPanelElement()))
        self->GetFont(&handle);
    // With no panel font the control keeps the font it already has.
    if (!handle)
        return;
    CKQFont font(handle);
    window->SetFont(font, 1);
}

// Choices from these items arrive as KQ_NOTIFY_MENUCOMMAND in HandleEvent, so a new item here
// needs a case there, not in RunCommand.
void PresetsPanel::AppendButtonMenu() {
    CKQMenu* menu = menuButtonSite->buttonControl.GetPopupMenu();
    if (!menu)
        return;
    char text[256];
    Load(String(103), text);
    menu->InsertItem(-1, kAddToPresets, text);
    Load(String(104), text);
    menu->InsertItem(-1, kOrganize, text);
    menu->InsertSeparator(-1);
    menu->InsertItem(-1, kScan, "Scan");
    menu->InsertSeparator(-1);
    menu->InsertItem(-1, kExportFolder, "Export");
    menu->InsertSeparator(-1);
    Load(String(105), text);
    menu->InsertItem(-1, kSaveCurrentPlace, text);
}

// The child is recognised by comparing interface pointers, hence AsControlSite on each side rather
// than the site objects themselves. Tooltip, font and menu items are applied here because they
// need the created control.
void PresetsPanel::OnChildCreated(ChildRecord* record) {
    if (!record || !record->childSite)
        return;
    IControlSite* created = record->childSite;
    if (folderListSite && created == folderListSite->AsControlSite()) {
        char tip[256];
        Load(String(102), tip);
        folderListSite->popupControl.AddToolTip(tip);
        ApplyPanelFont(FolderListWindow());
    } else if (menuButtonSite && created == menuButtonSite->AsControlSite()) {
        AppendButtonMenu();
    } else if (presetListSite && created == presetListSite->AsControlSite()) {
        ApplyPanelFont(PresetListWindow());
    }
    DescribeChild(record);
}
