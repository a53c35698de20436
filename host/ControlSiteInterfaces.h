// SPDX-License-Identifier: MIT
// The three interfaces through which the framework and the host drive a panel's child
// control: its life, its geometry, and the toolkit window it wraps.
#pragma once

#include <cstdint>

#include "host/Geometry.h"
#include "host/Unknown.h"

class CKQWindow;

class IControlSite : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x03, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x03,
                    0x00, 0x00, 0x01);
    // Takes the player, its sink registry, the geometry override and the site extra from the
    // owning panel.
    virtual HRESULT32 AttachServices() = 0;
    // Releases those services and the owner.
    virtual HRESULT32 DetachServices() = 0;
    // Creates the child window inside the parent's native window.
    virtual HRESULT32 Create(_KQxWindow* parent, int32_t childId, const char* name,
                             const CKQxPoint* position, const CKQxSize* size, uint32_t style,
                             int32_t extra) = 0;
    virtual HRESULT32 DestroyWindow() = 0;
    virtual HRESULT32 Show(int32_t show) = 0;
    virtual HRESULT32 SetFocus() = 0;
    // The child control's id; 0 without a window.
    virtual int32_t GetId() = 0;
    // Moves the child into another native window (the host's or a floating frame).
    virtual HRESULT32 SetParentWindow(_KQxWindow* parent) = 0;
    // Replaces the registry the site is registered with; KQ_E_NOREGISTRY when the object
    // offers none.
    virtual HRESULT32 SetSinkRegistry(IUnknown* registry) = 0;
    virtual int32_t GetReserved() = 0;
    virtual HRESULT32 Enable(int32_t enable) = 0;
    // Re-applies system colours after the host saw them change.
    virtual HRESULT32 RefreshColors() = 0;
};

// Geometry in pixels, positions relative to the parent window's client area. A host geometry
// override, when present, is asked first.
class IControlLayout : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x03, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x03,
                    0x00, 0x00, 0x02);
    virtual HRESULT32 GetPosition(CKQxPoint* position) = 0;
    virtual HRESULT32 GetSize(CKQxSize* size) = 0;
    virtual HRESULT32 GetRect(CKQxRect* rect) = 0;
    virtual HRESULT32 SetPosition(const CKQxPoint* position) = 0;
    virtual HRESULT32 SetSize(const CKQxSize* size) = 0;
    // Moves to (left, top), then sizes to the rectangle's width and height.
    virtual HRESULT32 SetRect(const CKQxRect* rect) = 0;
};

class IControlWindow : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x03, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x03,
                    0x00, 0x00, 0x03);
    // Writes the toolkit window; KQ_E_FAIL and nothing written when there is none.
    virtual HRESULT32 GetWindow(CKQWindow** window) = 0;
    virtual int32_t Reserved4() = 0;
    // The toolkit window itself, or null.
    virtual CKQWindow* GetWindowPointer(int32_t unused) = 0;
    virtual int32_t Reserved6() = 0;
};
