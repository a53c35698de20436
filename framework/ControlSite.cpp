// SPDX-License-Identifier: MIT
#include "framework/ControlSite.h"

#include "host/toolkit/CKQControl.h"
#include "host/toolkit/CKQWindow.h"
#include "platform/kernel/kqkernel.h"

namespace {
// The field is cleared before Release, so code that Release runs and that comes back to this
// object finds null and cannot release the same reference twice.
template <class T> void ReleaseAndClear(T*& p) {
    if (p) {
        T* old = p;
        p = nullptr;
        old->Release();
    }
}

// On success the field takes over the reference that QueryInterface added. The old value is
// overwritten without a Release, so a field that may hold something has to go through
// ReleaseAndClear first.
template <class T> void QueryInto(IUnknown* source, T*& field) {
    void* answer = nullptr;
    field = (source->QueryInterface(T::iid, &answer) == KQ_OK) ? static_cast<T*>(answer) : nullptr;
}
} // namespace

// The count starts at 0, so the creator's first AddRef makes the first reference. The owner is
// queried for its interface, and stays null if it does not offer it.
ControlSite::ControlSite(IUnknown* ownerObject)
    : refCount(0), owner(nullptr), sinkRegistry(nullptr), player(nullptr),
      geometryOverride(nullptr), reservedWord(0), siteExtra(nullptr) {
    if (ownerObject)
        QueryInto(ownerObject, owner);
}

ControlSite::~ControlSite() = default;

HRESULT32 ControlSite::QueryInterface(const KQIID& id, void** out) {
    if (!out)
        return KQ_E_NOINTERFACE;
    IUnknown* answer = nullptr;
    // The class has several interface bases, so the cast names the one whose function table the
    // caller expects. IUnknown is answered through IControlSite each time, which gives the object
    // a single identity pointer.
    if (IsEqualKQIID(id, IUnknown::iid) || IsEqualKQIID(id, IControlSite::iid))
        answer = static_cast<IControlSite*>(this);
    else if (IsEqualKQIID(id, IControlLayout::iid))
        answer = static_cast<IControlLayout*>(this);
    else if (IsEqualKQIID(id, IControlWindow::iid))
        answer = static_cast<IControlWindow*>(this);
    if (!answer) {
        *out = nullptr;
        return KQ_E_NOINTERFACE;
    }
    AddRef();
    *out = answer;
    return KQ_OK;
}

uint32_t ControlSite::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&refCount)); }

uint32_t ControlSite::Release() {
    // The decision rests on the value the decrement returned; reading refCount again could see
    // another thread's change. After the delete no member may be touched.
    int32_t left = InterlockedDecrement(&refCount);
    if (left > 0)
        return static_cast<uint32_t>(left);
    delete this;
    return 0;
}

HRESULT32 ControlSite::AttachServices() {
    // Without an owner there is nobody to ask, and that counts as success.
    if (!owner)
        return KQ_OK;
    // Held services from an earlier attach go first, so a repeated attach cannot leak them.
    ReleaseAndClear(sinkRegistry);
    ReleaseAndClear(player);
    ReleaseAndClear(geometryOverride);
    ReleaseAndClear(siteExtra);
    // Each service is optional: one the owner does not offer leaves its field null, and the
    // methods that use it test for that.
    QueryInto(owner, sinkRegistry);
    QueryInto(owner, player);
    QueryInto(owner, geometryOverride);
    QueryInto(owner, siteExtra);
    return KQ_OK;
}

// The owner goes too, so a later AttachServices finds none and returns KQ_OK without querying
// anything.
HRESULT32 ControlSite::DetachServices() {
    ReleaseAndClear(player);
    ReleaseAndClear(sinkRegistry);
    ReleaseAndClear(owner);
    ReleaseAndClear(geometryOverride);
    ReleaseAndClear(siteExtra);
    return KQ_OK;
}

HRESULT32 ControlSite::SetSinkRegistry(IUnknown* registry) {
    if (sinkRegistry) {
        // The sink is taken out while the registry reference is still held; after the release the
        // pointer may no longer be valid.
        sinkRegistry->RemoveStateSink(AsControlSite());
        ReleaseAndClear(sinkRegistry);
    }
    // The old registry is already gone here, so passing null unregisters the site and still
    // returns KQ_E_NOREGISTRY.
    if (!registry)
        return KQ_E_NOREGISTRY;
    QueryInto(registry, sinkRegistry);
    if (!sinkRegistry)
        return KQ_E_NOREGISTRY;
    sinkRegistry->AddStateSink(AsControlSite());
    return KQ_OK;
}

HRESULT32 ControlSite::DestroyWindow() {
    CKQWindow* w = GetWindow();
    if (!w)
        return KQ_E_FAIL;
    w->Destroy();
    return KQ_OK;
}

HRESULT32 ControlSite::Show(int32_t show) {
    CKQWindow* w = GetWindow();
    if (!w)
        return KQ_E_FAIL;
    w->Show(show);
    return KQ_OK;
}

HRESULT32 ControlSite::SetFocus() {
    CKQWindow* w = GetWindow();
    if (!w)
        return KQ_E_FAIL;
    w->SetFocus();
    return KQ_OK;
}

int32_t ControlSite::GetId() {
    // dynamic_cast gives null both for a missing window and for one that is not a CKQControl, and
    // either case reports id 0.
    auto* control = dynamic_cast<CKQControl*>(GetWindow());
    return control ? control->GetId() : 0;
}

HRESULT32 ControlSite::SetParentWindow(_KQxWindow* parent) {
    CKQWindow* w = GetWindow();
    if (!w)
        return KQ_E_FAIL;
    w->SetParent(XKQWindow::GetKQWindow(parent));
    return KQ_OK;
}

HRESULT32 ControlSite::Enable(int32_t enable) {
    CKQWindow* w = GetWindow();
    if (!w)
        return KQ_E_FAIL;
    w->Enable(enable);
    return KQ_OK;
}

// A null position or size becomes zeros, so the result can be used without further null tests.
ControlSite::Placement ControlSite::PlacementOf(_KQxWindow* parent, const CKQxPoint* position,
                                                const CKQxSize* size) {
    return Placement{XKQWindow::GetKQWindow(parent), position ? *position : CKQxPoint{0, 0},
                     size ? *size : CKQxSize{0, 0}};
}

_KQxWindow ControlSite::NativeOf(CKQWindow* window) { return window->GetNativeWindow(); }

HRESULT32 ControlSite::GetPosition(CKQxPoint* position) {
    CKQWindow* w = GetWindow();
    if (!w || !position)
        return KQ_E_FAIL;
    // The answer is built in a local, so the caller's point is written only on success. The
    // override is asked first; when it returns 0, the window's own position replaces whatever it
    // left in the local.
    CKQxPoint point{0, 0};
    _KQxWindow native = NativeOf(w);
    if (!geometryOverride || !geometryOverride->GetPosition(&native, &point))
        point = w->GetPosition();
    *position = point;
    return KQ_OK;
}

HRESULT32 ControlSite::GetSize(CKQxSize* size) {
    CKQWindow* w = GetWindow();
    if (!w || !size)
        return KQ_E_FAIL;
    CKQxSize value{0, 0};
    _KQxWindow native = NativeOf(w);
    if (!geometryOverride || !geometryOverride->GetSize(&native, &value))
        value = w->GetSize();
    *size = value;
    return KQ_OK;
}

// Built from GetSize and GetPosition, so the geometry override counts here too. Position (10, 20)
// with size 30 by 40 gives the edges 10, 20, 40, 60.
HRESULT32 ControlSite::GetRect(CKQxRect* rect) {
    if (!GetWindow() || !rect)
        return KQ_E_FAIL;
    CKQxSize size{0, 0};
    CKQxPoint position{0, 0};
    // The results can be ignored: both calls fail only for a null window or output pointer, and
    // the window was tested above.
    GetSize(&size);
    GetPosition(&position);
    *rect = CKQxRect{position.x, position.y, position.x + size.cx, position.y + size.cy};
    return KQ_OK;
}

HRESULT32 ControlSite::SetPosition(const CKQxPoint* position) {
    CKQWindow* w = GetWindow();
    if (!w || !position)
        return KQ_E_FAIL;
    _KQxWindow native = NativeOf(w);
    // A nonzero answer means the override has placed the window itself, and Move is then skipped.
    if (!geometryOverride || !geometryOverride->SetPosition(&native, position))
        w->Move(*position);
    return KQ_OK;
}

HRESULT32 ControlSite::SetSize(const CKQxSize* size) {
    CKQWindow* w = GetWindow();
    if (!w || !size)
        return KQ_E_FAIL;
    _KQxWindow native = NativeOf(w);
    if (!geometryOverride || !geometryOverride->SetSize(&native, size))
        w->SetSize(*size);
    return KQ_OK;
}

HRESULT32 ControlSite::SetRect(const CKQxRect* rect) {
    if (!GetWindow() || !rect)
        return KQ_E_FAIL;
    CKQxPoint position{rect->left, rect->top};
    // Edges 10 and 40 give a width of 30. The edges are not put in order, so a right edge left of
    // the left one passes on a negative width.
    CKQxSize size{rect->right - rect->left, rect->bottom - rect->top};
    // Position and size go out as two separate calls, so the override may take one and leave the
    // other to the window.
    SetPosition(&position);
    SetSize(&size);
    return KQ_OK;
}

// Hands out the plain pointer without taking a reference; on failure the caller's variable is left
// as it was.
HRESULT32 ControlSite::GetWindow(CKQWindow** window) {
    CKQWindow* w = GetWindow();
    if (!w || !window)
        return KQ_E_FAIL;
    *window = w;
    return KQ_OK;
}
