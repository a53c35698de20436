// SPDX-License-Identifier: MIT
#include "framework/PanelElementBase.h"

#include "foundation/Multibyte.h"
#include "framework/PanelFrame.h"
#include "framework/PanelLayout.h"
#include "framework/ScaleToScreen.h"
#include "host/ComPtr.h"
#include "host/QueryTable.h"
#include "host/toolkit/CKQConstraintLayoutMgr.h"
#include "host/toolkit/CKQIcon.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "host/toolkit/CKQWindow.h"
#include "platform/kernel/kqkernel.h"

#include <cstdio>
#include <cstring>
#include <new>

// The count starts at zero, so whoever creates the panel must take a reference before anything can
// release one.
PanelElementBase::PanelElementBase()
    : refCount(0), childMap(10), shown(1), currentSize{0, 0}, currentPosition{0, 0},
      designSize{0, 0}, initialSize{0, 0}, parentWindow{nullptr}, site(nullptr), panelKey(0),
      frame(nullptr), layout(nullptr), bitmap(nullptr), frameOpen(0), optionA(0),
      noAutoConstrain(0), optionB(1), floatOnly(0), optionC(1), optionD(1) {}

PanelElementBase::~PanelElementBase() {
    delete frame;
    ReleaseSiteWindow();
    // Close gives the children and the site back; what is left here is storage only.
    childList.SetSize(0, -1);
    childMap.RemoveAll();
}

HRESULT32 PanelElementBase::QueryInterface(const KQIID& id, void** out) {
    if (!out)
        return KQ_E_NOINTERFACE;
    // IUnknown and IPanelElement give the same pointer, so the panel keeps one identity for
    // callers that compare IUnknown pointers.
    if (IsEqualKQIID(id, IUnknown::iid) || IsEqualKQIID(id, IPanelElement::iid)) {
        AsPanelElement()->AddRef();
        *out = AsPanelElement();
        return KQ_OK;
    }
    if (IsEqualKQIID(id, IPanelBounds::iid)) {
        AsPanelElement()->AddRef();
        *out = AsPanelBounds();
        return KQ_OK;
    }
    // An interface the panel lacks is asked of the host's site. This works only between a
    // successful site query in Init and Close, so the answer for such an id can change over the
    // panel's life.
    if (site && site->QueryInterface(id, out) == KQ_OK)
        return KQ_OK;
    return QueryTableRefuse(out);
}

uint32_t PanelElementBase::AddRef() {
    return static_cast<uint32_t>(InterlockedIncrement(&refCount));
}

uint32_t PanelElementBase::Release() {
    // The decision uses the value the decrement returned. Reading refCount again could see another
    // thread's change, or memory already freed.
    int32_t left = InterlockedDecrement(&refCount);
    if (left > 0)
        return static_cast<uint32_t>(left);
    delete this;
    return 0;
}

PanelLayout* PanelElementBase::NewLayout() {
    return new (std::nothrow) PanelLayout(static_cast<IUnknown*>(AsPanelBounds()));
}

int PanelElementBase::Build(PanelLayout* target, int32_t mode) {
    return mode == 2 ? BuildModeTwoLayout(target) : BuildLayout(target);
}

ChildRecord* PanelElementBase::ChildAt(int32_t index) const {
    return reinterpret_cast<ChildRecord*>(childList.GetAt(index));
}

// Binds the panel in a fixed order: layout object, host site, bar window, child records, child
// windows, then the layout's contents. Each step relies on the ones before it. When the site query
// or CreateChildren fails, what is already bound stays until Close or the next Init gives it back.
HRESULT32 PanelElementBase::Init(IUnknown* host, uint32_t key) {
    if (!host)
        return KQ_E_FAIL;
    panelKey = key;
    // A second Init without Close first gives back what the first one bound, as Close would:
    // the sites hold references to the panel that only their detach returns.
    if (layout || site || childMap.GetCount())
        PanelElementBase::Close();
    layout = NewLayout();
    if (host->QueryInterface(IPanelSite::iid, reinterpret_cast<void**>(&site)) != KQ_OK || !site) {
        site = nullptr;
        return KQ_E_FAIL;
    }
    parentWindow = _KQxWindow{nullptr};
    site->GetWindow(&parentWindow);
    if (const char* problem = AdoptSiteWindow()) {
        std::fprintf(stderr, "yrse3260: %s; Init fails with 0x%08x\n", problem,
                     static_cast<unsigned>(KQ_E_INVALID_WINDOW));
        // The class name in the call makes this Close run even if a derived panel overrides it.
        PanelElementBase::Close();
        return KQ_E_INVALID_WINDOW;
    }
    if (!CreateChildren()) {
        // Children registered before the hook gave up would keep their references to the
        // panel, which nothing would then give back.
        FreeChildren();
        return KQ_E_FAIL;
    }
    int32_t n = childList.GetSize();
    if (CreatesChildWindows()) {
        for (int32_t i = 0; i < n; ++i) {
            ChildRecord* r = ChildAt(i);
            if (!r || !r->childSite)
                continue;
            // Services are attached for every child that has a site, even when ShouldCreateChild
            // then declines its window.
            r->childSite->AttachServices();
            if (ShouldCreateChild(r)) {
                // Children are created at (0, 0) with their scaled size; the layout is built after
                // all of them exist.
                CKQxPoint origin{0, 0};
                r->childSite->Create(&parentWindow, r->childId, r->childName.c_str(), &origin,
                                     &r->childSize, r->childStyle, r->childExtra);
                OnChildCreated(r);
            }
        }
        OnChildrenCreated();
    }
    if (layout)
        BuildLayout(layout);
    return KQ_OK;
}

// Visits in the map's order, not the order of registration. The visitor must not add or remove map
// entries during the walk.
template <class F> void PanelElementBase::ForEachChild(F visit) {
    childMap.ForEachEntry([&visit](uint32_t, uintptr_t value) {
        if (value)
            visit(*reinterpret_cast<ChildRecord*>(value));
    });
}

// Each site loses its window first, then its services, and its reference last, since that release
// may end it. Until the two containers are emptied below they still hold pointers to deleted
// records, so nothing may look up a child in between.
void PanelElementBase::FreeChildren() {
    ForEachChild([](ChildRecord& r) {
        if (r.childSite) {
            r.childSite->DestroyWindow();
            r.childSite->DetachServices();
            r.childSite->Release();
        }
        delete &r;
    });
    childMap.RemoveAll();
    childList.SetSize(0, -1);
}

// Pointers are cleared as they are given back, so a second Close finds nothing to do. The layout
// goes before the children, and the host's site goes last, after the wrapper over its window.
HRESULT32 PanelElementBase::Close() {
    if (layout) {
        delete layout;
        layout = nullptr;
    }
    FreeChildren();
    ReleaseSiteWindow();
    if (site) {
        site->Release();
        site = nullptr;
    }
    return KQ_OK;
}

namespace {
// Wrapping a native window is looked up in the toolkit the bar's windows come from, as an
// addition of this toolkit that another one may lack; without it, a host must wrap its
// widget itself.
KqAdoptNativeWindowProc AdoptOperation() {
    CKQWindow* (*toolkitOperation)(const _KQxWindow*) = &XKQWindow::GetKQWindow;
    // The address of a toolkit function identifies the loaded module it lives in, so the optional
    // export is sought in the very toolkit this code is bound to.
    HINSTANCE toolkit = KqInstanceOfAddress(reinterpret_cast<const void*>(toolkitOperation));
    return toolkit ? reinterpret_cast<KqAdoptNativeWindowProc>(
                         KqGetInstanceProc(toolkit, KQ_ADOPT_NATIVE_WINDOW_NAME))
                   : nullptr;
}
} // namespace

// Returns null on success, otherwise the text that Init prints. A window the toolkit already knows
// is used as it is and adoptedSiteWindow is not set, so ReleaseSiteWindow deletes only a wrapper
// that was made here.
const char* PanelElementBase::AdoptSiteWindow() {
    if (!parentWindow.handle)
        return "the panel site named no window for the bar (IPanelSite::GetWindow gave a null "
               "handle)";
    if (XKQWindow::GetKQWindow(&parentWindow))
        return nullptr;
    KqAdoptNativeWindowProc adopt = AdoptOperation();
    if (!adopt)
        return "the panel site's window (IPanelSite::GetWindow) has no toolkit window over it "
               "and this toolkit cannot make one: wrap it with CKQWindow::Attach before Init";
    adoptedSiteWindow = adopt(&parentWindow);
    if (!adoptedSiteWindow)
        return "the toolkit could not wrap the panel site's window (IPanelSite::GetWindow)";
    return nullptr;
}

void PanelElementBase::ReleaseSiteWindow() {
    // The window was only wrapped: deleting the wrapper leaves the host's widget alone.
    delete adoptedSiteWindow;
    adoptedSiteWindow = nullptr;
}

// Counts distinct ids, including children registered without a control.
int32_t PanelElementBase::GetChildCount() { return childMap.GetCount(); }

HRESULT32 PanelElementBase::GetInitialSize(CKQxSize* size) {
    if (!size)
        return KQ_E_FAIL;
    *size = initialSize;
    return KQ_OK;
}

HRESULT32 PanelElementBase::GetDesignSize(CKQxSize* size) {
    if (!size)
        return KQ_E_FAIL;
    *size = designSize;
    return KQ_OK;
}

HRESULT32 PanelElementBase::GetSize(CKQxSize* size) {
    if (!size)
        return KQ_E_FAIL;
    *size = currentSize;
    return KQ_OK;
}

// The size is that of the panel's content. An open frame is made larger by its border, and the
// constraints run last so that they work with the new size.
HRESULT32 PanelElementBase::SetSize(const CKQxSize* size) {
    if (!size)
        return KQ_E_FAIL;
    currentSize = *size;
    if (frameOpen && frame) {
        CKQxSize outer{0, 0};
        AsPanelElement()->GetFrameWindowSize(&outer);
        frame->SetSize(outer);
    }
    if (!noAutoConstrain && layout && layout->constraints)
        layout->constraints->ConstrainItems();
    return KQ_OK;
}

HRESULT32 PanelElementBase::Show(int32_t show) {
    // Kept even while a frame is open, because IsShown falls back to it once the frame is closed.
    shown = show;
    if (frameOpen && frame) {
        // The frame is moved before it is shown, so it does not appear off the work area and then
        // jump.
        if (show && floatOnly)
            KeepFrameOnWorkArea();
        frame->Show(show);
    }
    if (layout)
        layout->ShowAll(show);
    return KQ_OK;
}

HRESULT32 PanelElementBase::GetFrameWindowSize(CKQxSize* size) {
    if (!size)
        return KQ_E_FAIL;
    CKQxSize border{0, 0};
    CKQSystemInfo::GetFrameSize(&border, 0);
    // Content of 300 by 40 with a border of 8 by 27 gives a frame of 308 by 67.
    size->cx = currentSize.cx + border.cx;
    size->cy = currentSize.cy + border.cy;
    return KQ_OK;
}

int32_t PanelElementBase::IsShown() {
    if (frameOpen && frame)
        return frame->IsShown();
    return shown;
}

// The new layout is built beside the old one and replaces it only when Build succeeds, so a
// refused mode leaves the panel as it was. The current mode returns 1 without a rebuild. After a
// switch the panel is back at (0, 0) in its design size, and a caller that wants another place
// must set it again.
int32_t PanelElementBase::SetLayoutMode(int32_t mode) {
    if (!layout)
        return 0;
    if (mode == layout->mode)
        return 1;
    PanelLayout* fresh = NewLayout();
    if (!fresh)
        return 0;
    fresh->mode = mode;
    int result = Build(fresh, mode);
    if (!result) {
        delete fresh;
        return 0;
    }
    delete layout;
    layout = fresh;
    currentPosition = CKQxPoint{0, 0};
    currentSize = designSize;
    return result;
}

int32_t PanelElementBase::GetLayoutMode() { return layout ? layout->mode : 0; }

int32_t PanelElementBase::ModeTwoRequest(int32_t selector, int32_t value) {
    if ((selector == 1 || selector == 2) && layout && layout->mode == 2)
        return HandleModeTwoRequest(selector, value);
    return 0;
}

namespace {
// Copies the text cut to the buffer, never splitting a character.
HRESULT32 CopyText(const ByteString& text, char* buffer, uint32_t count) {
    if (!buffer || count == 0)
        return KQ_E_FAIL;
    // A count above 0x7FFFFFFF is capped, since as a signed number it would turn negative:
    // 0xFFFFFFFF would become -1.
    CopyWholeChars(buffer, count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(count),
                   text.c_str());
    return KQ_OK;
}
} // namespace

HRESULT32 PanelElementBase::GetCaption(char* buffer, uint32_t count) {
    return CopyText(caption, buffer, count);
}

HRESULT32 PanelElementBase::GetSecondText(char* buffer, uint32_t count) {
    return CopyText(secondText, buffer, count);
}

HRESULT32 PanelElementBase::GetPosition(CKQxPoint* position) {
    if (!position)
        return KQ_E_FAIL;
    // A panel that only floats reports its frame's last screen position even after the frame is
    // closed. Others return to their position in the bar.
    if ((frameOpen || floatOnly) && frame)
        *position = frame->lastScreenPosition;
    else
        *position = currentPosition;
    return KQ_OK;
}

HRESULT32 PanelElementBase::SetPosition(const CKQxPoint* position) {
    if (!position)
        return KQ_E_FAIL;
    if (frameOpen && frame) {
        frame->Move(*position);
        return KQ_OK;
    }
    // The layout gets the new position and the one it is leaving, so currentPosition may be
    // overwritten only after this call.
    if (layout)
        layout->OffsetAll(*position, currentPosition.x, currentPosition.y);
    currentPosition = *position;
    return KQ_OK;
}

HRESULT32 PanelElementBase::RefreshColors() {
    ForEachChild([](ChildRecord& r) {
        if (r.childSite)
            r.childSite->RefreshColors();
    });
    return KQ_OK;
}

HRESULT32 PanelElementBase::GetFont(KQxFontHandle* font) {
    if (!site)
        return KQ_E_FAIL;
    ComPtr<IPanelSite> panelSite = ComPtr<IPanelSite>::QueryFrom(site);
    if (!panelSite)
        return KQ_E_FAIL;
    panelSite->GetFont(font);
    return KQ_OK;
}

// Rebuilds in the present mode and keeps the panel's position and size, unlike SetLayoutMode. The
// old layout is hidden before the new one is built and shown again only after the host has heard
// of the design size. The result of Build is not consulted, and every path returns 1.
int32_t PanelElementBase::Relayout() {
    if (!layout)
        return 1;
    PanelLayout* fresh = NewLayout();
    if (!fresh)
        return 1;
    layout->ShowAll(0);
    fresh->mode = layout->mode;
    Build(fresh, fresh->mode);
    delete layout;
    layout = fresh;
    // A fresh layout starts from (0, 0), so it is shifted from there to where the panel stands.
    layout->OffsetAll(currentPosition, 0, 0);
    if (site) {
        // The host gets the address of a copy, so nothing it writes there reaches designSize.
        CKQxSize copy = designSize;
        site->PanelSizeChanged(panelKey, &copy);
    }
    layout->ShowAll(1);
    return 1;
}

HRESULT32 PanelElementBase::GetBounds(CKQxRect* bounds) {
    if (!bounds)
        return KQ_E_FAIL;
    *bounds = CKQxRect{currentPosition.x, currentPosition.y, currentPosition.x + currentSize.cx,
                       currentPosition.y + currentSize.cy};
    return KQ_OK;
}

// Scaling happens once, here; designSize holds screen units from then on and must not be scaled
// again by its readers.
void PanelElementBase::SetDesignSize(int32_t width, int32_t height) {
    designSize = ScaleToScreen(CKQxSize{width, height});
}

// A panel without a layout of its own is hidden. The zero makes SetLayoutMode drop the new layout
// and keep the old one.
int PanelElementBase::BuildLayout(PanelLayout*) {
    AsPanelElement()->Show(0);
    return 0;
}

// Calls the base version by name, so a derived panel that overrides only BuildLayout still refuses
// mode two.
int PanelElementBase::BuildModeTwoLayout(PanelLayout* target) {
    return PanelElementBase::BuildLayout(target);
}

int PanelElementBase::HandleModeTwoRequest(int32_t, int32_t) {
    AsPanelElement()->Show(0);
    return 0;
}

// Returns 1 when the child is in both the map and the registration order, and 0 with neither
// changed. The query below takes the reference that the record owns. An item that is null or has
// no IControlSite is still registered, without a site.
int PanelElementBase::AddChild(int32_t id, const char* name, IUnknown* item,
                               const CKQxSize& designUnits, uint32_t style, int32_t extra) {
    auto* r = new (std::nothrow) ChildRecord{id, ByteString(), nullptr, {0, 0}, style, extra};
    if (!r)
        return 0;
    r->childSize = ScaleToScreen(designUnits);
    r->childName.Assign(name);
    if (item &&
        item->QueryInterface(IControlSite::iid, reinterpret_cast<void**>(&r->childSite)) != KQ_OK)
        r->childSite = nullptr;
    uintptr_t known = 0;
    bool repeated = childMap.Lookup(static_cast<uint32_t>(id), known) && known;
    // A new id goes into the registration order first: the map cannot take an entry back.
    int32_t order = childList.GetSize();
    uintptr_t* slot = nullptr;
    if (repeated || childList.SetAtGrow(order, reinterpret_cast<uintptr_t>(r)))
        slot = childMap.FindOrAdd(static_cast<uint32_t>(id));
    if (!slot) {
        // Undoes the append. With three children the new record went to index 3; cutting the size
        // back to 3 removes it before it is deleted.
        if (!repeated && childList.GetSize() > order)
            childList.SetSize(order, -1);
        if (r->childSite)
            r->childSite->Release();
        delete r;
        return 0;
    }
    if (*slot) {
        // A derived panel keeps ids distinct; a repeated id replaces the older record in
        // both the map and the registration order, so nothing is left dangling.
        auto* old = reinterpret_cast<ChildRecord*>(*slot);
        for (int32_t i = 0; i < childList.GetSize(); ++i)
            if (childList.elements[i] == *slot)
                childList.elements[i] = reinterpret_cast<uintptr_t>(r);
        if (old->childSite)
            old->childSite->Release();
        delete old;
    }
    *slot = reinterpret_cast<uintptr_t>(r);
    return 1;
}

// The pointer is lent without a reference of its own; a caller that keeps it beyond the child's
// life must add one. Null means either an unknown id or a child without a control.
IControlSite* PanelElementBase::FindChildSite(int32_t id) {
    uintptr_t value = 0;
    if (!childMap.Lookup(static_cast<uint32_t>(id), value) || !value)
        return nullptr;
    return reinterpret_cast<ChildRecord*>(value)->childSite;
}

// Moves the children out of the bar into a floating frame. The frame object is made once and used
// again after CloseFrame, so a frame that exists but is not open is the normal case for a second
// opening.
HRESULT32 PanelElementBase::OpenFrame(const CKQxPoint* screenPosition) {
    if (!frame)
        frame = new (std::nothrow) PanelFrame(this);
    if (!frame || frameOpen)
        return KQ_E_FAIL;
    CKQxPoint at = screenPosition ? *screenPosition : CKQxPoint{0, 0};
    // With frameOpen still 0 this only sets the content size and runs the constraints; the outer
    // size for Create is worked out from it afterwards.
    AsPanelElement()->SetSize(&designSize);
    CKQxSize outer{0, 0};
    AsPanelElement()->GetFrameWindowSize(&outer);
    if (!frame->Create(XKQWindow::GetKQWindow(&parentWindow), nullptr, at.x, at.y, outer.cx,
                       outer.cy, kPanelFrameStyle, caption.c_str()))
        return KQ_E_FAIL;
    if (KQxIconHandle icon = GetFrameIcon())
        frame->SetIcon(CKQIcon(icon), 0);
    _KQxWindow native = frame->GetNativeWindow();
    for (int32_t i = childList.GetSize() - 1; i >= 0; --i) {
        ChildRecord* r = ChildAt(i);
        if (r && r->childSite)
            r->childSite->SetParentWindow(&native);
    }
    CKQxPoint origin{0, 0};
    // This must come before frameOpen is set. While it is 0, SetPosition shifts the layout to the
    // frame's origin; afterwards the same call would move the frame itself to (0, 0) on the
    // screen.
    AsPanelElement()->SetPosition(&origin);
    frameOpen = 1;
    return KQ_OK;
}

HRESULT32 PanelElementBase::CloseFrame() {
    if (!frameOpen)
        return KQ_E_FAIL;
    // The children go back to the bar's window first, because destroying the frame would destroy
    // any child windows still in it.
    ForEachChild([this](ChildRecord& r) {
        if (r.childSite)
            r.childSite->SetParentWindow(&parentWindow);
    });
    if (frame) {
        frame->Show(0);
        // Cleared before Destroy, so a call that comes back into the panel during destruction
        // treats the frame as closed.
        frameOpen = 0;
        frame->Destroy();
    }
    frameOpen = 0;
    return KQ_OK;
}

void PanelElementBase::KeepFrameOnWorkArea() {
    if (!frame)
        return;
    // The position is relative to the parent when there is one, so it is turned into screen
    // coordinates before the comparison with the work area.
    CKQxPoint p = frame->GetPosition();
    if (CKQWindow* parent = frame->GetParent())
        parent->ClientToScreen(p);
    CKQxRect work{0, 0, 0, 0};
    CKQSystemInfo::GetWorkArea(&work);
    CKQxSize size{0, 0};
    AsPanelElement()->GetFrameWindowSize(&size);
    // With a work area from 0 to 1000 and a frame 300 wide, x = 900 would end at 1200 and becomes
    // 700, while x = -50 becomes 0. The vertical direction follows the same rule.
    if (p.x < work.left)
        p.x = work.left;
    else if (p.x + size.cx > work.right)
        p.x = work.right - size.cx;
    if (p.y < work.top)
        p.y = work.top;
    else if (p.y + size.cy > work.bottom)
        p.y = work.bottom - size.cy;
    frame->Move(p);
}
