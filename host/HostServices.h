// SPDX-License-Identifier: MIT
// The host's services as the module calls them. Each is obtained by a query on the host
// object, on its panel site, or on an interface got from them, and released after use.
#pragma once

#include <cstdint>

#include "host/Geometry.h"
#include "host/NativeHandles.h"
#include "host/PanelInterfaces.h"
#include "host/Unknown.h"

class ByteString;
class ByteStringList;
class CKQWindow;
class PresetRecord;
class PtrList;
class IClipText;
class ICurrentClip;
class IPlayer;

// Where a preset enumeration stands; 0 when there is nothing more to deliver.
using PresetCursor = uintptr_t;

// The panel's container in the host window; its query answers for the other services.
class IPanelSite : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x01);
    // A terminated text of the site, cut to the buffer; empty when the site has none.
    virtual HRESULT32 GetText(char* buffer, uint32_t size) = 0;
    // Fills the native window record of the host window in which the panel's children live.
    virtual HRESULT32 GetWindow(_KQxWindow* window) = 0;
    // Stores the host's font handle, or 0 when it has none.
    virtual HRESULT32 GetFont(KQxFontHandle* font) = 0;
    // Shows (nonzero) or hides the panel the key names.
    virtual HRESULT32 ShowPanel(uint32_t panelKey, int32_t show) = 0;
    // Docks (nonzero) the floating panel back into the host window.
    virtual HRESULT32 DockPanel(uint32_t panelKey, int32_t dock) = 0;
    // The panel's design size changed; the record is the caller's copy.
    virtual HRESULT32 PanelSizeChanged(uint32_t panelKey, CKQxSize* size) = 0;
    // Nonzero when the floating frame has been moved where the host docks it.
    virtual int32_t ShouldDock(uint32_t panelKey) = 0;
    virtual HRESULT32 ScanFolder(const char* folderName) = 0;
};

// Folders and presets. Records stay the store's; parent windows are toolkit windows, null
// when the caller has none.
class IPresetStore : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x02);
    // Appends one newly allocated ByteString per folder, in display order; the caller's list
    // deletes them.
    virtual HRESULT32 GetFolderNames(ByteStringList* names) = 0;
    virtual PresetCursor GetFirstPreset() = 0;
    // Advances the cursor (0 after the last step); nonzero when it delivered a record of the
    // named folder. The scratch text is the store's to fill.
    virtual int32_t GetNextPreset(PresetCursor* cursor, const char* folderName,
                                  ByteString* scratch, PresetRecord** record) = 0;
    virtual HRESULT32 PlayPreset(PresetRecord* record, IPlayer* player, int32_t flags) = 0;
    // Lets the user organize the presets in a dialog over the parent.
    virtual HRESULT32 Organize(CKQWindow* parent) = 0;
    // Adds what the player plays as a preset: flag 0 asks the user, 1 saves the current place.
    virtual HRESULT32 AddPlace(CKQWindow* parent, IPlayer* player, int32_t flag) = 0;
    // Registers a sink; the store does not count it and calls it until RemoveSink.
    virtual HRESULT32 AddSink(IPresetStoreSink* sink) = 0;
    virtual HRESULT32 RemoveSink(IPresetStoreSink* sink) = 0;
    virtual HRESULT32 NewFolder(CKQWindow* parent, int32_t flags) = 0;
    virtual HRESULT32 ExportFolder(CKQWindow* parent, const char* folderName) = 0;
    virtual HRESULT32 DeleteFolder(CKQWindow* parent, const char* folderName) = 0;
    virtual HRESULT32 ExportPreset(CKQWindow* parent, PresetRecord* record) = 0;
    // Nonzero when the user changed the preset; the caller then commits.
    virtual int32_t EditPreset(CKQWindow* parent, PresetRecord* record) = 0;
    virtual HRESULT32 DeletePreset(PresetRecord* record) = 0;
    // Makes the changes of the last edit permanent.
    virtual HRESULT32 Commit() = 0;
    // Remembers the folder the caller shows.
    virtual HRESULT32 SetCurrentFolder(const char* folderName) = 0;
    // The remembered folder; may be null or empty.
    virtual const char* GetCurrentFolder() = 0;
    // The store's list of category names (ByteString items), valid while the store lives.
    virtual PtrList* GetCategoryList() = 0;
    // Nonzero while the store is playing one of its presets.
    virtual int32_t IsPresetActive() = 0;
};

class IPlayer : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x03);
    // The player's current clip, with no reference added for the caller; may be null.
    virtual ICurrentClip* GetCurrentClip() = 0;
};

// What the player holds now.
class ICurrentClip : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x04);
    // Nonzero when the clip's place may not be saved as a preset.
    virtual int32_t IsSaveBlocked() = 0;
    // A counted title object, or null when the clip has no title.
    virtual IClipText* GetTitle() = 0;
    // A counted source object.
    virtual IClipText* GetSource() = 0;
};

// A text of the current clip; counted, released by the caller.
class IClipText : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x05);
    // A terminated 8-bit text owned by the object, or null.
    virtual const char* GetText() = 0;
};

// Queried on the player. A sink is any counted object: the panel registers its
// IPlayerStateSink, a control site its IControlSite.
class IPlayerSinkRegistry : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x06);
    virtual HRESULT32 AddStateSink(IUnknown* sink) = 0;
    virtual HRESULT32 RemoveStateSink(IUnknown* sink) = 0;
};

// Lets the host take over the placing of child windows. Each operation returns nonzero when
// it did the work (or filled the output) and 0 when the caller is to use the window itself.
class IGeometryOverride : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x07);
    virtual int32_t SetPosition(_KQxWindow* window, const CKQxPoint* position) = 0;
    virtual int32_t SetSize(_KQxWindow* window, const CKQxSize* size) = 0;
    virtual int32_t GetPosition(_KQxWindow* window, CKQxPoint* position) = 0;
    virtual int32_t GetSize(_KQxWindow* window, CKQxSize* size) = 0;
};

// A service of the panel site that control sites hold for their subclasses; it has no
// operations of its own.
class IPanelSiteExtra : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x08);
};

// The host's numbered preferences.
class IPreferences : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x09);
    // Fills the buffer with the terminated text, cut to the size; empty when not set.
    virtual HRESULT32 ReadString(int32_t id, char* buffer, int32_t size, int32_t flags) = 0;
    virtual HRESULT32 WriteString(int32_t id, const char* text, int32_t flags) = 0;
};

// Command handlers and the menus the host shows for them.
class ICommandRegistry : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x0a);
    // Registers a handler; the registry does not count it and calls it until RemoveHandler.
    virtual HRESULT32 AddHandler(ICommandHandler* handler) = 0;
    virtual HRESULT32 RemoveHandler(ICommandHandler* handler) = 0;
    // Shows the menu at the screen point; a chosen item arrives at the handler's OnCommand.
    virtual HRESULT32 ShowPopupMenu(const CKQxPoint* screenPoint, KQxMenuHandle* menu,
                                    ICommandHandler* handler) = 0;
};

// Access to the host's main menu; queried on the host object.
class IMenuSource : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x0b);
    // The handle of the main menu's submenu with the number, or 0 when there is none.
    virtual KQxMenuHandle GetMainSubmenu(int32_t index) = 0;
};

// Queried on the menu source.
class IMenuItems : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x0c);
    // Adds an item asked for under the command number; returns the command id under which
    // the host reports it to the handler.
    virtual uint32_t AddItem(KQxMenuHandle submenu, uint32_t command, const char* text,
                             ICommandHandler* handler) = 0;
};

// Shows a panel the host knows by its key.
class IPanelToggle : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x0d);
    virtual HRESULT32 ShowPanel(uint32_t panelKey, int32_t show) = 0;
};

// Changes to one folder that the store's own operations leave out: an optional service of
// the panel site, which a host without it does not answer for. Folder names are the texts
// the store's GetFolderNames gave; parent windows are toolkit windows, null when the caller
// has none. The store tells its sinks about each change, as for its own operations.
class IFolderEditor : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x02, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x02,
                    0x00, 0x00, 0x0e);
    // Asks the user for a new name of the folder and renames it. KQ_OK when the folder was
    // renamed: `newName` then holds the text the store now gives for it, cut to `size`. Any
    // other result (1 when the user left the name as it was, KQ_E_FAIL when it could not be
    // renamed) leaves the folder as it was and `newName` empty.
    virtual HRESULT32 RenameFolder(CKQWindow* parent, const char* folderName, char* newName,
                                   uint32_t size) = 0;
    // Saves what the player plays now, where it stands, as a preset of the folder. KQ_OK when
    // a preset was added.
    virtual HRESULT32 SavePlaceInto(CKQWindow* parent, IPlayer* player,
                                    const char* folderName) = 0;
};
