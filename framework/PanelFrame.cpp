// SPDX-License-Identifier: MIT
#include "framework/PanelFrame.h"

#include "framework/PanelElementBase.h"
#include "framework/PanelLayout.h"
#include "host/toolkit/CKQConstraintLayoutMgr.h"
#include "host/toolkit/CKQColor.h"

PanelFrame::PanelFrame(PanelElementBase* ownerPanel)
    : owner(ownerPanel), inMoveHandler(0), lastScreenPosition{0, 0} {}

PanelFrame::~PanelFrame() = default;

CKQxPoint PanelFrame::ScreenPosition() const {
    CKQxPoint p = GetPosition();
    if (CKQWindow* parent = GetParent())
        parent->ClientToScreen(p);
    return p;
}

int PanelFrame::OnEvent(CKQEvent& event) {
    if (event.classWord == KQ_EVENT_NATIVE && event.Word(5) == KQ_MSG_GETMINMAXINFO) {
        if (auto* info = reinterpret_cast<KQxMinMaxInfo*>(event.Word(4))) {
            info->minTrackSize = CKQxPoint{0, 0};
            info->maxTrackSize = CKQxPoint{5000, 5000};
        }
        return 1;
    }
    switch (event.typeWord) {
    case KQ_WINDOW_MOVED:
        OnMoved();
        return 1;
    case KQ_WINDOW_PAINT: {
        CKQPaintDC dc(GetNativeWindow());
        Paint(dc);
        return 1;
    }
    case KQ_WINDOW_RESIZED:
        OnResized();
        return 1;
    case KQ_WINDOW_CLOSE:
        if (owner && owner->site) {
            if (owner->floatOnly)
                owner->site->ShowPanel(owner->panelKey, 0);
            else
                owner->site->DockPanel(owner->panelKey, 1);
        }
        return 1;
    default:
        return 0;
    }
}

void PanelFrame::OnMoved() {
    if (inMoveHandler)
        return;
    inMoveHandler = 1;
    if (owner && !owner->floatOnly && owner->site && owner->site->ShouldDock(owner->panelKey))
        owner->site->DockPanel(owner->panelKey, 1);
    lastScreenPosition = ScreenPosition();
    inMoveHandler = 0;
}

void PanelFrame::OnResized() {
    // The user's resize of the frame: the panel takes the client area as its size and lays
    // its children out to it, as when a docked panel's host gives it a new size. The frame's
    // own SetSize arrives here too, with the size the panel already has.
    if (!owner || !owner->frameOpen || owner->frame != this)
        return;
    CKQxRect client = GetClientRect();
    owner->currentSize = CKQxSize{client.right - client.left, client.bottom - client.top};
    if (!owner->noAutoConstrain && owner->layout && owner->layout->constraints)
        owner->layout->constraints->ConstrainItems();
}

void PanelFrame::Paint(CKQPaintDC& dc) {
    CKQBrush brush(CKQColor(KQ_COLOR_3DFACE), 8);
    dc.FillRectangle(GetClientRect(), brush);
    if (owner) {
        KQxDCHandle handle = dc.GetHandle();
        owner->AsPanelElement()->PaintBackground(&handle);
    }
}
