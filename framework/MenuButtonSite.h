// SPDX-License-Identifier: MIT
// The site of the owner-drawn button that carries its own popup menu. The button's events
// reach the site's observers with the site's router named as their source.
#pragma once

#include "framework/ControlSite.h"
#include "host/toolkit/CKQButton.h"
#include "host/toolkit/CKQRouter.h"

// Keeps a new caption without touching the window; it shows at the next paint.
class PresetsButton : public XKQCustomButton {
public:
    ~PresetsButton() override;
    int SetText(const char* text) override;
};

class MenuButtonSite : public ControlSite, public CKQRouter {
public:
    explicit MenuButtonSite(IUnknown* ownerObject);
    ~MenuButtonSite() override;

    // Creates the button with the localized caption and gives it its popup menu.
    HRESULT32 Create(_KQxWindow* parent, int32_t childId, const char* name,
                     const CKQxPoint* position, const CKQxSize* size, uint32_t style,
                     int32_t extra) override;
    // Paints the face in the system's 3-D face colour as it is now.
    HRESULT32 RefreshColors() override;
    using ControlSite::GetWindow;
    CKQWindow* GetWindow() override { return &buttonControl; }

    int HandleEvent(CKQEvent& event) override;

    PresetsButton buttonControl;
};

// "Edit", the button's caption.
constexpr uint32_t kButtonCaptionString = 0x00090074u;
