// SPDX-License-Identifier: MIT
// The site of a drop-down list of texts. Events of the list reach the site's observers with
// the list named as their source.
#pragma once

#include "framework/ControlSite.h"
#include "host/toolkit/CKQPopupList.h"
#include "host/toolkit/CKQRouter.h"

class PopupListSite : public ControlSite, public CKQRouter {
public:
    explicit PopupListSite(IUnknown* ownerObject);
    ~PopupListSite() override;

    // The list always gets its own style, whatever the framework registered.
    HRESULT32 Create(_KQxWindow* parent, int32_t childId, const char* name,
                     const CKQxPoint* position, const CKQxSize* size, uint32_t style,
                     int32_t extra) override;
    using ControlSite::GetWindow;
    CKQWindow* GetWindow() override { return &popupControl; }
    virtual void Repaint(const CKQxRect* rect, int erase);

    int32_t AddString(const char* text) { return popupControl.AddString(text); }

    int HandleEvent(CKQEvent& event) override;

    CKQPopupList popupControl;
};

constexpr uint32_t kPopupListStyle = 0x10008200u;
constexpr int32_t kPopupListExtra = 5;
