// SPDX-License-Identifier: MIT
// The site of the preset list: a list box that shows a hand over its lines and a tooltip for
// every line too wide to read, and beside it the store's records behind the lines.
#pragma once

#include "foundation/PtrList.h"
#include "framework/ControlSite.h"
#include "host/toolkit/CKQCursor.h"
#include "host/toolkit/CKQListBox.h"
#include "host/toolkit/CKQRouter.h"

class PresetListBox : public CKQListBox {
public:
    PresetListBox();
    ~PresetListBox() override;

    int OnEvent(CKQEvent& event) override;
    // Exactly one tooltip per line wider than the box less 20 pixels, over that line.
    void UpdateToolTips();

    CKQCursor itemCursor;

private:
    // Asking the toolkit for a line's rectangle may lay the list out and report a resize,
    // which asks for a rebuild again; the rebuild under way already gives the right set.
    bool rebuildingToolTips = false;
};

// The records of the lines in one block, in line order, beside the site's list of them: a
// fill that adds every line at the end keeps it, and finding a record's line reads the block
// instead of a node per line. It answers only while the list is the one the fill left.
class LineRecords {
public:
    LineRecords() = default;
    LineRecords(const LineRecords&) = delete;
    LineRecords& operator=(const LineRecords&) = delete;
    ~LineRecords();

    // A fill begins; the room stays for the lines to come.
    void Start();
    // The fill added the record at the end (or anywhere else: the block no longer answers).
    void Added(uintptr_t record, bool atEnd);
    // The fill is over and left the list as it is now.
    void Finish(const PtrList& records);
    // The first of the first `lines` positions that holds the record (-1: none), or -2 when
    // the block does not know the list as it is.
    int32_t Find(const PtrList& records, uintptr_t record, int32_t lines) const;

private:
    uintptr_t* items = nullptr;
    int32_t count = 0;
    int32_t room = 0;
    bool known = false;
    const PtrListNode* head = nullptr;
    const PtrListNode* tail = nullptr;
};

class ListBoxSite : public ControlSite, public CKQRouter {
public:
    explicit ListBoxSite(IUnknown* ownerObject);
    ~ListBoxSite() override;

    HRESULT32 Create(_KQxWindow* parent, int32_t childId, const char* name,
                     const CKQxPoint* position, const CKQxSize* size, uint32_t style,
                     int32_t extra) override;
    using ControlSite::GetWindow;
    CKQWindow* GetWindow() override { return &listControl; }
    using ControlSite::SetSize;
    virtual void SetSize(const CKQxSize& size);
    virtual int32_t GetCount();

    // Answers for itself: the site lives as long as the panel holds it.
    int IsValid() const override { return 1; }
    int HandleEvent(CKQEvent& event) override;

    PresetListBox listControl;
    // Line i shows the record at position i; the records stay the store's.
    PooledPtrList presetRecords;
    LineRecords lineRecords;
};

constexpr uint32_t kPresetListStyle = 0x15008300u;
// A tooltip goes to a line whose text is wider than the box less this margin.
constexpr int32_t kToolTipMargin = 20;
