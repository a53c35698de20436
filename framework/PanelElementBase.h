// SPDX-License-Identifier: MIT
// The generic part of a panel that the host embeds: the host-facing IPanelElement and
// IPanelBounds, a registry of child controls (each behind a control site), layout modes and
// the floating frame. A concrete panel sets its caption, sizes and bitmap in its constructor
// and supplies the hooks that create and place its children.
#pragma once

#include "foundation/ByteString.h"
#include "foundation/HashMaps.h"
#include "foundation/PtrArray.h"
#include "host/ControlSiteInterfaces.h"
#include "host/HostServices.h"
#include "host/NativeHandles.h"
#include "host/PanelInterfaces.h"

#include <cstdint>

class CKQWindow;
class PanelFrame;
class PanelLayout;

struct ChildRecord {
    int32_t childId;
    ByteString childName;
    IControlSite* childSite; // counted; null when the registered object has no IControlSite
    CKQxSize childSize;      // pixels
    uint32_t childStyle;
    int32_t childExtra;
};

class PanelElementBase : public IPanelElement, public IPanelBounds {
public:
    PanelElementBase();
    PanelElementBase(const PanelElementBase&) = delete;
    PanelElementBase& operator=(const PanelElementBase&) = delete;

    // IUnknown, shared by both interfaces and counted on one refCount.
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // IPanelElement
    HRESULT32 Init(IUnknown* host, uint32_t panelKey) override;
    HRESULT32 Close() override;
    int32_t GetChildCount() override;
    int32_t Reserved6(int32_t) override { return 0; }
    int32_t Reserved7(int32_t) override { return -1; }
    int32_t Reserved8() override { return 0; }
    int32_t Reserved9(int32_t) override { return -1; }
    int32_t Reserved10(int32_t) override { return 1; }
    int32_t Reserved11(int32_t, int32_t) override { return 0; }
    HRESULT32 GetInitialSize(CKQxSize* size) override;
    HRESULT32 GetDesignSize(CKQxSize* size) override;
    HRESULT32 GetSize(CKQxSize* size) override;
    HRESULT32 SetSize(const CKQxSize* size) override;
    HRESULT32 Show(int32_t show) override;
    HRESULT32 GetFrameWindowSize(CKQxSize* size) override;
    HRESULT32 OpenFrame(const CKQxPoint* screenPosition) override;
    HRESULT32 CloseFrame() override;
    int32_t IsShown() override;
    int32_t GetOptionA() override { return optionA; }
    int32_t GetOptionB() override { return optionB; }
    int32_t IsFloatOnly() override { return floatOnly; }
    int32_t SetLayoutMode(int32_t mode) override;
    int32_t GetLayoutMode() override;
    int32_t ModeTwoRequest(int32_t selector, int32_t value) override;
    int32_t IsFrameOpen() override { return frameOpen; }
    HRESULT32 GetCaption(char* buffer, uint32_t count) override;
    HRESULT32 GetSecondText(char* buffer, uint32_t count) override;
    KQxBitmapHandle GetBitmap() override { return bitmap; }
    HRESULT32 GetPosition(CKQxPoint* position) override;
    HRESULT32 SetPosition(const CKQxPoint* position) override;
    HRESULT32 RefreshColors() override;
    HRESULT32 PaintBackground(KQxDCHandle* deviceContext) override { return KQ_OK; }
    HRESULT32 GetFont(KQxFontHandle* font) override;
    int32_t GetOptionC() override { return optionC; }
    int32_t GetOptionD() override { return optionD; }
    int32_t Reserved38() override { return 1; }
    int32_t Relayout() override;
    int32_t Reserved40() override { return 1; }

    // IPanelBounds
    HRESULT32 GetBounds(CKQxRect* bounds) override;
    HRESULT32 Reserved4(int32_t) override { return KQ_E_FAIL; }

    // The base's own operations, for derived panels.
    virtual ~PanelElementBase();
    // designSize = the design units mapped to pixels.
    virtual void SetDesignSize(int32_t width, int32_t height);
    // Places the children for a layout mode other than 2; 0 when it could not.
    virtual int BuildLayout(PanelLayout* layout);
    virtual int BuildModeTwoLayout(PanelLayout* layout);
    virtual int HandleModeTwoRequest(int32_t selector, int32_t value);
    virtual KQxIconHandle GetFrameIcon() { return nullptr; }
    // Makes the child sites and registers them with AddChild; 0 when it could not.
    virtual int CreateChildren() = 0;
    virtual int CreatesChildWindows() { return 1; }
    virtual void OnChildrenCreated() {}
    virtual int ShouldCreateChild(ChildRecord* record) { return 1; }
    virtual void OnChildCreated(ChildRecord* record) {}

    // Child registry. The design size is mapped to pixels at registration.
    int AddChild(int32_t id, const char* name, IUnknown* item, const CKQxSize& designUnits,
                 uint32_t style, int32_t extra);
    // The child's site, without a reference; null for an unknown id.
    IControlSite* FindChildSite(int32_t id);
    // Keeps the floating frame inside the screen's work area.
    void KeepFrameOnWorkArea();

    IPanelElement* AsPanelElement() { return this; }
    IPanelBounds* AsPanelBounds() { return this; }

    volatile int32_t refCount;
    ByteString caption;
    ByteString secondText;
    IntPtrMap childMap;
    PtrArray childList;
    int32_t shown;
    CKQxSize currentSize;
    CKQxPoint currentPosition;
    CKQxSize designSize;
    CKQxSize initialSize;
    _KQxWindow parentWindow;
    IPanelSite* site;
    uint32_t panelKey;
    PanelFrame* frame;
    PanelLayout* layout;
    KQxBitmapHandle bitmap;
    int32_t frameOpen;
    int32_t optionA;
    int32_t noAutoConstrain;
    int32_t optionB;
    int32_t floatOnly;
    int32_t optionC;
    int32_t optionD;

private:
    PanelLayout* NewLayout();
    int Build(PanelLayout* layout, int32_t mode);
    ChildRecord* ChildAt(int32_t index) const;
    // Visits every registered child record, in the map's order.
    template <class F> void ForEachChild(F visit);
    void FreeChildren();
    // Gives the site's window to the toolkit when the host has not: the bar's children need a
    // toolkit window as their parent. Null when done, else what stands in the way.
    const char* AdoptSiteWindow();
    void ReleaseSiteWindow();

    // The toolkit's wrapper of the site's window, made by the bar for a plain host widget and
    // kept from Init to Close; null when the host wrapped its widget itself.
    CKQWindow* adoptedSiteWindow = nullptr;
};
