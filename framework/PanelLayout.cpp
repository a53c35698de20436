// SPDX-License-Identifier: MIT
#include "framework/PanelLayout.h"

#include "framework/ScaleToScreen.h"
#include "host/toolkit/CKQConstraintLayoutMgr.h"

#include <new>

// Keeps one heap-allocated LayoutEntry per child id in an integer map, each holding two counted
// interfaces queried from the child, either of which may be null. AddItem fills the map and hands
// the same pixel rectangle to the constraint manager; OffsetAll and ShowAll walk the entries, and
// the destructor gives the references back. The manager is allocated without throwing, so it is
// tested before use.
PanelLayout::PanelLayout(IUnknown* owner)
    : items(10), constraints(new (std::nothrow) CKQConstraintLayoutMgr(owner)), mode(1) {}

template <class F> void PanelLayout::ForEachEntry(F visit) {
    items.ForEachEntry([&visit](uint32_t, uintptr_t value) {
        if (value)
            visit(*reinterpret_cast<LayoutEntry*>(value));
    });
}

PanelLayout::~PanelLayout() {
    // Each child is hidden while its reference is still held, since the site pointer must not be
    // used after Release.
    ForEachEntry([](LayoutEntry& entry) {
        if (entry.siteInterface)
            entry.siteInterface->Show(0);
        if (entry.layoutInterface)
            entry.layoutInterface->Release();
        if (entry.siteInterface)
            entry.siteInterface->Release();
        delete &entry;
    });
    items.RemoveAll();
    if (constraints) {
        constraints->RemoveAll();
        delete constraints;
    }
}

void PanelLayout::AddItem(int32_t id, IUnknown* item, const CKQxPoint& position,
                          const CKQxSize& size, uint32_t flags) {
    auto* entry = new (std::nothrow) LayoutEntry{nullptr, nullptr};
    if (!entry)
        return;
    if (item) {
        item->QueryInterface(IControlLayout::iid, reinterpret_cast<void**>(&entry->layoutInterface));
        item->QueryInterface(IControlSite::iid, reinterpret_cast<void**>(&entry->siteInterface));
    }
    ScreenFactors factors = CurrentScreenFactors();
    // With both factors at 125, a size of 80 by 20 becomes 100 by 25, or stays 80 by 20 when the
    // flag is set. The position is scaled either way.
    CKQxSize pixelSize = (flags & kLayoutSizeInPixels) ? size : ScaleToScreen(size, factors);
    CKQxPoint pixelPosition = ScaleToScreen(position, factors);
    if (entry->layoutInterface) {
        entry->layoutInterface->SetPosition(&pixelPosition);
        entry->layoutInterface->SetSize(&pixelSize);
    }
    uintptr_t* slot = items.FindOrAdd(static_cast<uint32_t>(id));
    // Without a slot nothing would own the entry, so its references are given back here, and the
    // constraint manager never hears of the child.
    if (!slot) {
        if (entry->layoutInterface)
            entry->layoutInterface->Release();
        if (entry->siteInterface)
            entry->siteInterface->Release();
        delete entry;
        return;
    }
    // Builders add each id once; should one come twice, the newer entry wins and the older
    // gives its references back rather than leaking them.
    if (*slot) {
        auto* old = reinterpret_cast<LayoutEntry*>(*slot);
        if (old->layoutInterface)
            old->layoutInterface->Release();
        if (old->siteInterface)
            old->siteInterface->Release();
        delete old;
    }
    *slot = reinterpret_cast<uintptr_t>(entry);
    if (constraints) {
        CKQxRect rect{pixelPosition.x, pixelPosition.y, pixelPosition.x + pixelSize.cx,
                      pixelPosition.y + pixelSize.cy};
        constraints->AddItem(item, flags, rect);
    }
}

void PanelLayout::OffsetAll(const CKQxPoint& newPosition, int32_t oldX, int32_t oldY) {
    int32_t dx = newPosition.x - oldX;
    int32_t dy = newPosition.y - oldY;
    // A panel going from x 10 to x 30 adds 20, so a child at 15 lands at 35. Children without a
    // layout interface are skipped.
    ForEachEntry([dx, dy](LayoutEntry& entry) {
        if (!entry.layoutInterface)
            return;
        CKQxPoint point{0, 0};
        entry.layoutInterface->GetPosition(&point);
        point.x += dx;
        point.y += dy;
        entry.layoutInterface->SetPosition(&point);
    });
}

void PanelLayout::ShowAll(int32_t show) {
    ForEachEntry([show](LayoutEntry& entry) {
        if (entry.siteInterface)
            entry.siteInterface->Show(show);
    });
}
