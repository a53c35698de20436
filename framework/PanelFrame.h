// SPDX-License-Identifier: MIT
// The floating frame that holds a panel's children while the host lets the panel float. It
// paints the panel's background, reports its moves and close requests to the panel site and
// sets generous tracking limits. When the user resizes it, the panel is laid out to the
// frame's client area.
#pragma once

#include "host/Geometry.h"
#include "host/toolkit/CKQDC.h"
#include "host/toolkit/CKQFrame.h"

#include <cstdint>

class PanelElementBase;

class PanelFrame : public XKQFrame {
public:
    explicit PanelFrame(PanelElementBase* ownerPanel);
    ~PanelFrame() override;

    int OnEvent(CKQEvent& event) override;
    void OnMoved();
    void OnResized();
    void Paint(CKQPaintDC& dc);

    PanelElementBase* owner;
    int32_t inMoveHandler;
    CKQxPoint lastScreenPosition;

private:
    CKQxPoint ScreenPosition() const;
};

constexpr uint32_t kPanelFrameStyle = 0x80001u;
