// SPDX-License-Identifier: MIT
// The interfaces that a panel module implements for the host: the panel itself, its bounds,
// its key, and the sinks and command handler the host calls back.
#pragma once

#include <cstdint>

#include "host/Geometry.h"
#include "host/NativeHandles.h"
#include "host/Unknown.h"

class PresetRecord;

// The panel the host embeds. Sizes, points and rectangles travel by address. Slots without a
// name are part of the host's table and answer fixed values.
class IPanelElement : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x01, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x01,
                    0x00, 0x00, 0x01);
    // Binds the panel to the host object; the key comes back in the panel's calls to the host.
    virtual HRESULT32 Init(IUnknown* host, uint32_t panelKey) = 0;
    // Unbinds: destroys the layout and the child windows and drops the site.
    virtual HRESULT32 Close() = 0;
    virtual int32_t GetChildCount() = 0;
    virtual int32_t Reserved6(int32_t unused) = 0;
    virtual int32_t Reserved7(int32_t unused) = 0;
    virtual int32_t Reserved8() = 0;
    virtual int32_t Reserved9(int32_t unused) = 0;
    virtual int32_t Reserved10(int32_t unused) = 0;
    virtual int32_t Reserved11(int32_t unused1, int32_t unused2) = 0;
    virtual HRESULT32 GetInitialSize(CKQxSize* size) = 0;
    // The panel's size in pixels at the design resolution of its current layout.
    virtual HRESULT32 GetDesignSize(CKQxSize* size) = 0;
    virtual HRESULT32 GetSize(CKQxSize* size) = 0;
    virtual HRESULT32 SetSize(const CKQxSize* size) = 0;
    virtual HRESULT32 Show(int32_t show) = 0;
    // The current size plus the border of a floating frame.
    virtual HRESULT32 GetFrameWindowSize(CKQxSize* size) = 0;
    // Moves the children into a floating frame at the screen position.
    virtual HRESULT32 OpenFrame(const CKQxPoint* screenPosition) = 0;
    // Gives the children back to the host window.
    virtual HRESULT32 CloseFrame() = 0;
    virtual int32_t IsShown() = 0;
    virtual int32_t GetOptionA() = 0;
    virtual int32_t GetOptionB() = 0;
    virtual int32_t IsFloatOnly() = 0;
    // Builds a layout for the mode; 1 when the mode is already current, 0 when building failed.
    virtual int32_t SetLayoutMode(int32_t mode) = 0;
    virtual int32_t GetLayoutMode() = 0;
    // Passed to the panel only in layout mode 2 and for selectors 1 and 2.
    virtual int32_t ModeTwoRequest(int32_t selector, int32_t value) = 0;
    virtual int32_t IsFrameOpen() = 0;
    // Copies the caption and its terminator into the buffer.
    virtual HRESULT32 GetCaption(char* buffer, uint32_t count) = 0;
    virtual HRESULT32 GetSecondText(char* buffer, uint32_t count) = 0;
    virtual KQxBitmapHandle GetBitmap() = 0;
    // In host-window client coordinates, or the frame's screen position while it floats.
    virtual HRESULT32 GetPosition(CKQxPoint* position) = 0;
    virtual HRESULT32 SetPosition(const CKQxPoint* position) = 0;
    virtual HRESULT32 RefreshColors() = 0;
    // Paints the panel's background into the device context the handle names.
    virtual HRESULT32 PaintBackground(KQxDCHandle* deviceContext) = 0;
    // Stores the host's font for the panel's children, or 0 when the host has none.
    virtual HRESULT32 GetFont(KQxFontHandle* font) = 0;
    virtual int32_t GetOptionC() = 0;
    virtual int32_t GetOptionD() = 0;
    virtual int32_t Reserved38() = 0;
    // Rebuilds the layout in place, tells the site the design size and shows the children.
    virtual int32_t Relayout() = 0;
    virtual int32_t Reserved40() = 0;
};

// The panel's rectangle, asked for by the constraint layout that places its children.
class IPanelBounds : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x01, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x01,
                    0x00, 0x00, 0x02);
    // Position and size of the panel in host-window client coordinates.
    virtual HRESULT32 GetBounds(CKQxRect* bounds) = 0;
    virtual HRESULT32 Reserved4(int32_t unused) = 0;
};

// The host's way of giving a component its panel key after creation.
class IHostedComponent : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x01, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x01,
                    0x00, 0x00, 0x03);
    virtual HRESULT32 SetPanelKey(uint32_t panelKey) = 0;
};

// Notifications of the preset store, registered with IPresetStore::AddSink.
class IPresetStoreSink : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x01, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x01,
                    0x00, 0x00, 0x04);
    // 8483: the folders changed; 13107: show the given preset. The record stays the store's.
    virtual HRESULT32 OnStoreEvent(int32_t code, PresetRecord* record) = 0;
};

// Notifications of the player, registered with IPlayerSinkRegistry::AddStateSink.
class IPlayerStateSink : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x01, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x01,
                    0x00, 0x00, 0x05);
    // The player moved to the state (0 to 5).
    virtual HRESULT32 OnStateChange(int32_t unused, int32_t state) = 0;
    virtual HRESULT32 OnOtherEvent(int32_t value) = 0;
};

// Commands of the host's menus and of the menus the panel has the host show.
class ICommandHandler : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x01, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x01,
                    0x00, 0x00, 0x06);
    // KQ_E_FAIL for an id the handler does not know.
    virtual HRESULT32 OnCommand(uint32_t commandId) = 0;
    virtual HRESULT32 OnCommandNotice(uint32_t value) = 0;
    // 1 enabled, 0 disabled.
    virtual int32_t IsCommandEnabled(uint32_t commandId) = 0;
    // 1 when a menu was built for the screen point and its handle written; the host shows it.
    virtual int32_t GetContextMenu(const CKQxPoint* screenPoint, KQxMenuHandle* menu) = 0;
    virtual HRESULT32 OnMenuNotice(uint32_t value1, uint32_t value2, uint32_t value3) = 0;
    virtual HRESULT32 OnIdle() = 0;
};
