// SPDX-License-Identifier: MIT
#include "framework/MenuButtonSite.h"

#include "host/toolkit/CKQDrawHelper.h"
#include "framework/ModuleStrings.h"

PresetsButton::~PresetsButton() = default;

int PresetsButton::SetText(const char* text) {
    caption.Assign(text);
    return 1;
}

MenuButtonSite::MenuButtonSite(IUnknown* ownerObject) : ControlSite(ownerObject) {
    buttonControl.AddObserver(static_cast<CKQRouter*>(this), KQ_EVENT_NOTIFY, -1);
}

MenuButtonSite::~MenuButtonSite() = default;

HRESULT32 MenuButtonSite::Create(_KQxWindow* parent, int32_t childId, const char*,
                                 const CKQxPoint* position, const CKQxSize* size, uint32_t style,
                                 int32_t) {
    Placement place = PlacementOf(parent, position, size);
    // Without a resource manager the lookup leaves the buffer alone; start from an empty text.
    char caption[40] = {0};
    // The size passed is that of the whole array, so the caption has 40 bytes at most, terminator
    // included.
    LoadModuleString(kButtonCaptionString, caption, sizeof caption);
    buttonControl.Create(childId, place.parent, place.at.x, place.at.y, place.extent.cx,
                         place.extent.cy, style, 0, caption);
    // The menu is made after the button itself has been created.
    buttonControl.CreatePopupMenu();
    return KQ_OK;
}

HRESULT32 MenuButtonSite::RefreshColors() {
    buttonControl.SetButtonFaceColor(CKQDrawHelper::Get3dFaceColor());
    return KQ_OK;
}

// The source word is overwritten before the observers see the event, so they can compare it with
// this site's router instead of the inner button. The cast matters: with several base classes the
// router part can lie at another address than the site, and a plain this would not match.
int MenuButtonSite::HandleEvent(CKQEvent& event) {
    event.Word(1) = reinterpret_cast<uintptr_t>(static_cast<CKQRouter*>(this));
    return NotifyObservers(event);
}
