// SPDX-License-Identifier: MIT
// Keeps child items in place when their owner is resized. Each item's rectangle is kept
// relative to the reference rectangle; ConstrainItems maps the reference rectangle onto the
// owner's current bounds (its IPanelBounds) and re-places every item through its
// IControlLayout.
//
// Flags per item: KeepLeft keeps the left edge's distance to the left, KeepRight the right
// edge's distance to the right, KeepTop and KeepBottom the same vertically. With neither
// horizontal bit the item keeps its left distance, with neither vertical bit its top
// distance; an edge that is not kept follows the other and the size stays. So 16 moves with
// the right edge, 17 stretches across, 4369 stretches both ways.
#pragma once

#include <cstdint>

#include "host/Geometry.h"
#include "host/Unknown.h"
#include "host/toolkit/ToolkitApi.h"

struct KqConstraintItems;

class KQGU_API CKQConstraintLayoutMgr {
public:
    static constexpr uint32_t KeepLeft = 0x1;
    static constexpr uint32_t KeepRight = 0x10;
    static constexpr uint32_t KeepTop = 0x100;
    static constexpr uint32_t KeepBottom = 0x1000;

    // The owner is not counted; it outlives the manager.
    explicit CKQConstraintLayoutMgr(IUnknown* owner);
    virtual ~CKQConstraintLayoutMgr();
    CKQConstraintLayoutMgr(const CKQConstraintLayoutMgr&) = delete;
    CKQConstraintLayoutMgr& operator=(const CKQConstraintLayoutMgr&) = delete;

    IUnknown* GetOwner() const { return owner; }
    void SetReferenceRect(const CKQxRect& rect) { referenceRect = rect; }
    const CKQxRect& GetReferenceRect() const { return referenceRect; }

    // Records the item (not counted) with its flags and its rectangle in the reference
    // rectangle's coordinates. Returns 1, or 0 for a null item or when memory runs out.
    int AddItem(IUnknown* item, uint32_t flags, const CKQxRect& rect);
    // Re-places every item for the owner's bounds. Returns the number of items placed; 0
    // when the owner offers no bounds.
    int ConstrainItems();
    void RemoveAll();
    int32_t GetItemCount() const;

    // Where an item goes when `reference` is mapped onto `bounds`.
    static CKQxRect PlaceItem(const CKQxRect& rect, uint32_t flags, const CKQxRect& reference,
                              const CKQxRect& bounds);

private:
    IUnknown* owner;
    CKQxRect referenceRect;
    KqConstraintItems* items;
};
