// SPDX-License-Identifier: MIT
// A child control of a panel, presented to the framework and the host through three
// interfaces on one count. A subclass owns the toolkit control and creates its window; the
// base answers every window operation with failure while there is none.
#pragma once

#include "host/ControlSiteInterfaces.h"
#include "host/HostServices.h"
#include "host/PanelInterfaces.h"

#include <cstdint>

class CKQWindow;

class ControlSite : public IControlSite, public IControlLayout, public IControlWindow {
public:
    // The owner is asked for its IPanelElement, which the site counts until DetachServices.
    explicit ControlSite(IUnknown* ownerObject);
    ControlSite(const ControlSite&) = delete;
    ControlSite& operator=(const ControlSite&) = delete;

    HRESULT32 QueryInterface(const KQIID& id, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // IControlSite
    HRESULT32 AttachServices() override;
    HRESULT32 DetachServices() override;
    HRESULT32 Create(_KQxWindow* parent, int32_t childId, const char* name,
                     const CKQxPoint* position, const CKQxSize* size, uint32_t style,
                     int32_t extra) override = 0;
    HRESULT32 DestroyWindow() override;
    HRESULT32 Show(int32_t show) override;
    HRESULT32 SetFocus() override;
    int32_t GetId() override;
    HRESULT32 SetParentWindow(_KQxWindow* parent) override;
    HRESULT32 SetSinkRegistry(IUnknown* registry) override;
    int32_t GetReserved() override { return reservedWord; }
    HRESULT32 Enable(int32_t enable) override;
    HRESULT32 RefreshColors() override { return KQ_OK; }

    // IControlLayout
    HRESULT32 GetPosition(CKQxPoint* position) override;
    HRESULT32 GetSize(CKQxSize* size) override;
    HRESULT32 GetRect(CKQxRect* rect) override;
    HRESULT32 SetPosition(const CKQxPoint* position) override;
    HRESULT32 SetSize(const CKQxSize* size) override;
    HRESULT32 SetRect(const CKQxRect* rect) override;

    // IControlWindow
    HRESULT32 GetWindow(CKQWindow** window) override;
    int32_t Reserved4() override { return 1; }
    CKQWindow* GetWindowPointer(int32_t unused) override { return GetWindow(); }
    int32_t Reserved6() override { return 0; }

    // The child's toolkit window; the base has none.
    virtual CKQWindow* GetWindow() { return nullptr; }
    virtual ~ControlSite();

    IControlSite* AsControlSite() { return this; }

    volatile int32_t refCount;
    IPanelElement* owner;
    IPlayerSinkRegistry* sinkRegistry;
    IPlayer* player;
    IGeometryOverride* geometryOverride;
    int32_t reservedWord;
    IPanelSiteExtra* siteExtra;

protected:
    // Where a subclass creates its control: the toolkit window of the parent record and the
    // position and size, each (0, 0) when not given.
    struct Placement {
        CKQWindow* parent;
        CKQxPoint at;
        CKQxSize extent;
    };
    static Placement PlacementOf(_KQxWindow* parent, const CKQxPoint* position,
                                 const CKQxSize* size);

private:
    _KQxWindow NativeOf(CKQWindow* window);
};
