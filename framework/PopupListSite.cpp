// SPDX-License-Identifier: MIT
#include "framework/PopupListSite.h"

// Wraps a popup list as a control site and registers itself as the list's observer, so the list's
// notifications arrive in HandleEvent, which rewrites the source and passes them on to its own
// observers.
PopupListSite::PopupListSite(IUnknown* ownerObject) : ControlSite(ownerObject) {
    popupControl.AddObserver(static_cast<CKQRouter*>(this), KQ_EVENT_NOTIFY, -1);
}

PopupListSite::~PopupListSite() = default;

HRESULT32 PopupListSite::Create(_KQxWindow* parent, int32_t childId, const char*,
                                const CKQxPoint* position, const CKQxSize* size, uint32_t,
                                int32_t) {
    Placement place = PlacementOf(parent, position, size);
    popupControl.Create(childId, place.parent, place.at.x, place.at.y, place.extent.cx,
                        place.extent.cy, kPopupListStyle, kPopupListExtra);
    return KQ_OK;
}

void PopupListSite::Repaint(const CKQxRect* rect, int erase) { popupControl.RepaintRect(rect, erase); }

int PopupListSite::HandleEvent(CKQEvent& event) {
    // The cast to CKQWindow comes before the integer conversion, so the stored address is that of
    // the window base.
    event.Word(1) = reinterpret_cast<uintptr_t>(static_cast<CKQWindow*>(&popupControl));
    return NotifyObservers(event);
}
