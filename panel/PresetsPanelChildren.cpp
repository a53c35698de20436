// SPDX-License-Identifier: MIT
// The bar's three children and their places: the button against the right edge, widened to
// its caption; the folder list from the left edge to the button; the preset list below both
// over the full width.
#include "panel/PresetsPanel.h"

#include "framework/ListBoxSite.h"
#include "framework/MenuButtonSite.h"
#include "framework/PanelLayout.h"
#include "framework/PopupListSite.h"
#include "host/toolkit/CKQColor.h"
#include "host/toolkit/CKQConstraintLayoutMgr.h"
#include "host/toolkit/CKQDC.h"
#include "host/toolkit/CKQDrawHelper.h"
#include "host/toolkit/CKQSystemInfo.h"

#include <new>

namespace {
constexpr int32_t kFolderListId = 5200;
constexpr int32_t kPresetListId = 5201;
constexpr int32_t kButtonId = 5202;
constexpr uint32_t kChildStyle = 0x10000000u;
constexpr uint32_t kButtonFlags = 16;
constexpr uint32_t kFolderListFlags = 17;
constexpr uint32_t kPresetListFlags = 4369;
} // namespace

int PresetsPanel::CreateChildren() {
    IUnknown* self = AsPanelElement();
    folderListSite = new (std::nothrow) PopupListSite(self);
    presetListSite = new (std::nothrow) ListBoxSite(self);
    menuButtonSite = new (std::nothrow) MenuButtonSite(self);
    struct Child {
        ControlSite* site;
        int32_t id;
        CKQxSize designUnits;
        bool registered;
    } children[] = {
        {presetListSite, kPresetListId, CKQxSize{35, 10}, false},
        {folderListSite, kFolderListId, CKQxSize{250, 22}, false},
        {menuButtonSite, kButtonId, CKQxSize{80, 19}, false},
    };
    // A registration that fails gives back the registry's reference; holding one of our own
    // meanwhile keeps that from freeing a site we still point at.
    for (Child& c : children)
        if (c.site)
            c.site->AddRef();
    bool complete = folderListSite && presetListSite && menuButtonSite;
    for (Child& c : children) {
        if (!complete)
            break;
        c.registered = AddChild(c.id, nullptr, c.site->AsControlSite(), c.designUnits, kChildStyle,
                                0) != 0;
        complete = c.registered;
    }
    if (complete) {
        CKQRouter* selfRouter = this;
        complete = static_cast<CKQRouter*>(menuButtonSite)->AddObserver(selfRouter, 0x80000001u, -1) &&
                   static_cast<CKQRouter*>(folderListSite)->AddObserver(selfRouter, 0x80000001u, -1) &&
                   static_cast<CKQRouter*>(presetListSite)->AddObserver(selfRouter, 0x80000009u, -1);
    }
    for (Child& c : children) {
        if (!c.site)
            continue;
        // An unregistered site's reference to the panel has no other way back; a registered
        // one goes with the registry, which the framework empties when this returns 0.
        if (!complete && !c.registered)
            c.site->DetachServices();
        c.site->Release();
    }
    if (!complete) {
        folderListSite = nullptr;
        presetListSite = nullptr;
        menuButtonSite = nullptr;
        return 0;
    }
    return 1;
}

int PresetsPanel::BuildLayout(PanelLayout* target) {
    if (!target || !folderListSite || !presetListSite || !menuButtonSite)
        return 0;
    SetDesignSize(166, 171);
    if (target->constraints)
        target->constraints->SetReferenceRect(CKQxRect{0, 0, designSize.cx, designSize.cy});

    char buttonCaption[80] = {0};
    menuButtonSite->buttonControl.GetText(buttonCaption, sizeof buttonCaption);
    int32_t captionWidth = 0;
    {
        CKQWindowDC dc(XKQWindow::GetKQWindow(&parentWindow));
        CKQFont previous = dc.SetFont(CKQDrawHelper::GetControlsFont());
        captionWidth = dc.GetTextExtent(buttonCaption).cx;
        dc.SetFont(previous);
    }
    int32_t fx = 100, fy = 100;
    CKQSystemInfo::GetScreenMappingFactors(&fx, &fy);
    // The caption plus a margin, in design units, is the button's width once it exceeds 47.
    const float threshold = 0.47f;
    int32_t d = 0;
    if (static_cast<float>(captionWidth + 12) > threshold * static_cast<float>(fx) && fx != 0)
        d = (captionWidth + 12) * 100 / fx - 47;

    target->AddItem(kButtonId, FindChildSite(kButtonId), CKQxPoint{112 - d, 6},
                    CKQxSize{47 + d, 22}, kButtonFlags);
    target->AddItem(kFolderListId, FindChildSite(kFolderListId), CKQxPoint{5, 6},
                    CKQxSize{105 - d, 250}, kFolderListFlags);

    CKQxPoint folderPosition = folderListSite->popupControl.GetPosition();
    CKQxSize folderSize{0, 0};
    static_cast<IControlLayout*>(folderListSite)->GetSize(&folderSize);
    target->AddItem(kPresetListId, FindChildSite(kPresetListId),
                    CKQxPoint{5, folderPosition.y + folderSize.cy + 5}, CKQxSize{154, 133},
                    kPresetListFlags);
    return 1;
}

HRESULT32 PresetsPanel::PaintBackground(KQxDCHandle* deviceContext) {
    if (!deviceContext)
        return KQ_OK;
    CKQDC dc(*deviceContext);
    CKQxSize size{0, 0};
    AsPanelElement()->GetSize(&size);
    dc.FillRectangle(CKQxRect{0, 0, size.cx, size.cy}, CKQDrawHelper::Get3dFaceBrush());
    return KQ_OK;
}
