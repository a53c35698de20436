// SPDX-License-Identifier: MIT
#include "host/toolkit/CKQConstraintLayoutMgr.h"

#include <new>
#include <vector>

#include "host/ControlSiteInterfaces.h"
#include "host/PanelInterfaces.h"

// Keeps items at fixed distances from chosen edges of a panel while the panel's bounds change.
// Entries pair an item with edge flags and a rectangle measured against one shared reference
// rectangle. Each pass asks the owner for its current bounds, works out a target from every stored
// rectangle and hands it to the item. Targets are never written back to the list, so repeated
// passes do not add up rounding or drift. The list is created by the first add, and until then a
// null list counts as empty.
struct KqConstraintItems {
    struct Item {
        IUnknown* item;
        uint32_t flags;
        CKQxRect rect;
    };
    std::vector<Item> list;
};

CKQConstraintLayoutMgr::CKQConstraintLayoutMgr(IUnknown* layoutOwner)
    : owner(layoutOwner), referenceRect{0, 0, 0, 0}, items(nullptr) {}

CKQConstraintLayoutMgr::~CKQConstraintLayoutMgr() { delete items; }

int CKQConstraintLayoutMgr::AddItem(IUnknown* item, uint32_t flags, const CKQxRect& rect) {
    if (!item)
        return 0;
    if (!items)
        items = new (std::nothrow) KqConstraintItems;
    if (!items)
        return 0;
    // The pointer is stored without AddRef, so an item has to outlive its entry. Duplicates are
    // not looked for: an item added twice is placed twice, and the later entry decides.
    items->list.push_back(KqConstraintItems::Item{item, flags, rect});
    return 1;
}

void CKQConstraintLayoutMgr::RemoveAll() {
    if (items)
        items->list.clear();
}

int32_t CKQConstraintLayoutMgr::GetItemCount() const {
    return items ? static_cast<int32_t>(items->list.size()) : 0;
}

namespace {

// One axis: the near edge (left or top) and the far edge (right or bottom) of an item, the
// reference and the bounds.
void PlaceAxis(int32_t nearEdge, int32_t farEdge, bool keepNear, bool keepFar, int32_t refNear,
               int32_t refFar, int32_t boundsNear, int32_t boundsFar, int32_t* outNear,
               int32_t* outFar) {
    // An axis without flags behaves as if its near edge were kept: the item keeps its size and its
    // distance from the left or top.
    if (!keepNear && !keepFar)
        keepNear = true;
    int32_t extent = farEdge - nearEdge;
    int32_t placedNear = boundsNear + (nearEdge - refNear);
    // For an item at 10 to 60 in a reference of 0 to 100 and bounds of 0 to 150, placedNear is 10
    // and placedFar is 150 - 40 = 110. Keeping both edges stretches it to 10 to 110, near alone
    // gives 10 to 60, far alone 60 to 110.
    int32_t placedFar = boundsFar - (refFar - farEdge);
    if (keepNear && keepFar) {
        *outNear = placedNear;
        *outFar = placedFar;
    } else if (keepNear) {
        *outNear = placedNear;
        *outFar = placedNear + extent;
    } else {
        *outNear = placedFar - extent;
        *outFar = placedFar;
    }
}

} // namespace

CKQxRect CKQConstraintLayoutMgr::PlaceItem(const CKQxRect& rect, uint32_t flags,
                                           const CKQxRect& reference, const CKQxRect& bounds) {
    CKQxRect placed{0, 0, 0, 0};
    PlaceAxis(rect.left, rect.right, (flags & KeepLeft) != 0, (flags & KeepRight) != 0,
              reference.left, reference.right, bounds.left, bounds.right, &placed.left,
              &placed.right);
    PlaceAxis(rect.top, rect.bottom, (flags & KeepTop) != 0, (flags & KeepBottom) != 0,
              reference.top, reference.bottom, bounds.top, bounds.bottom, &placed.top,
              &placed.bottom);
    return placed;
}

int CKQConstraintLayoutMgr::ConstrainItems() {
    if (!owner || !items || items->list.empty())
        return 0;
    IPanelBounds* panelBounds = nullptr;
    if (owner->QueryInterface(IPanelBounds::iid, reinterpret_cast<void**>(&panelBounds)) != KQ_OK ||
        !panelBounds)
        return 0;
    CKQxRect bounds{0, 0, 0, 0};
    HRESULT32 got = panelBounds->GetBounds(&bounds);
    // Released before the result is looked at, so the failing path gives the reference back too.
    panelBounds->Release();
    if (got != KQ_OK)
        return 0;

    // Placing an item may run host code; work on a copy so that changes to the list made
    // meanwhile cannot pull it from under the loop.
    std::vector<KqConstraintItems::Item> snapshot = items->list;
    // Copied like the list, so that one pass measures every item against the same reference.
    const CKQxRect reference = referenceRect;
    int placed = 0;
    for (const KqConstraintItems::Item& entry : snapshot) {
        IControlLayout* layout = nullptr;
        if (entry.item->QueryInterface(IControlLayout::iid, reinterpret_cast<void**>(&layout)) !=
                KQ_OK ||
            !layout)
            continue;
        CKQxRect target = PlaceItem(entry.rect, entry.flags, reference, bounds);
        layout->SetRect(&target);
        layout->Release();
        // Counts items that offer IControlLayout; what SetRect answers is not looked at.
        ++placed;
    }
    return placed;
}
