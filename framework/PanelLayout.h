// SPDX-License-Identifier: MIT
// The placed children of a panel for one layout mode. Adding a child places it through its
// site and records it with the toolkit's constraint layout, which keeps it in place when the
// panel's size changes; destroying the layout hides every child it holds.
#pragma once

#include "foundation/HashMaps.h"
#include "host/ControlSiteInterfaces.h"
#include "host/Geometry.h"

#include <cstdint>

class CKQConstraintLayoutMgr;

struct LayoutEntry {
    IControlLayout* layoutInterface;
    IControlSite* siteInterface;
};

class PanelLayout {
public:
    // The owner answers the layout manager's questions about the panel's bounds.
    explicit PanelLayout(IUnknown* owner);
    PanelLayout(const PanelLayout&) = delete;
    PanelLayout& operator=(const PanelLayout&) = delete;
    ~PanelLayout();

    // Sizes with the bit 0x10000000 in the flags are pixels already.
    void AddItem(int32_t id, IUnknown* item, const CKQxPoint& position, const CKQxSize& size,
                 uint32_t flags);
    // Moves every child by (new - old), in pixels.
    void OffsetAll(const CKQxPoint& newPosition, int32_t oldX, int32_t oldY);
    void ShowAll(int32_t show);

    IntPtrMap items;
    CKQConstraintLayoutMgr* constraints;
    int32_t mode;

private:
    template <class F> void ForEachEntry(F f);
};

constexpr uint32_t kLayoutSizeInPixels = 0x10000000u;
