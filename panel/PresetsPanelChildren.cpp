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

#include <initializer_list>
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
    if (!folderListSite || !presetListSite || !menuButtonSite) {
        // Each made site holds a reference to the panel; nothing else knows of them yet.
        for (ControlSite* made : {static_cast<ControlSite*>(folderListSite),
                                  static_cast<ControlSite*>(presetListSite),
                                  static_cast<ControlSite*>(menuButtonSite)}) {
            if (made) {
                made->DetachServices();
                made->AddRef();
                made->Release();
            }
        }
        folderListSite = nullptr;
        presetListSite = nullptr;
        menuButtonSite = nullptr;
        return 0;
    }
    AddChild(kPresetListId, nullptr, presetListSite->AsControlSite(), CKQxSize{35, 10},
             kChildStyle, 0);
    AddChild(kFolderListId, nullptr, folderListSite->AsControlSite(), CKQxSize{250, 22},
             kChildStyle, 0);
    AddChild(kButtonId, nullptr, menuButtonSite->AsControlSite(), CKQxSize{80, 19}, kChildStyle, 0);
    CKQRouter* self_router = this;
    static_cast<CKQRouter*>(menuButtonSite)->AddObserver(self_router, 0x80000001u, -1);
    static_cast<CKQRouter*>(folderListSite)->AddObserver(self_router, 0x80000001u, -1);
    static_cast<CKQRouter*>(presetListSite)->AddObserver(self_router, 0x80000009u, -1);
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
