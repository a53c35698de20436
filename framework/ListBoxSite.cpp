// SPDX-License-Identifier: MIT
#include "framework/ListBoxSite.h"

#include "host/toolkit/CKQDC.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "host/toolkit/ToolkitApi.h"

#include <cstdlib>

PresetListBox::PresetListBox() { itemCursor.Load(KQ_CURSOR_HAND); }

PresetListBox::~PresetListBox() = default;

// A cursor query over a line is answered here with 1 and never reaches the base list box. The
// point is converted from screen to client coordinates first, because ItemFromPoint works on the
// box's own area. Off the lines or in an empty list the base chooses the cursor. Scrolling and
// resizing rebuild the tooltips and still go on to the base.
int PresetListBox::OnEvent(CKQEvent& event) {
    if (event.classWord == KQ_EVENT_WINDOW && event.typeWord == KQ_WINDOW_SETCURSOR) {
        CKQxPoint point{0, 0};
        CKQSystemInfo::GetCursorPosition(&point);
        ScreenToClient(point);
        if (ItemFromPoint(point) != -1 && GetCount() != 0) {
            CKQSystemInfo::SetCursor(itemCursor);
            return 1;
        }
    } else if (event.classWord == KQ_EVENT_WINDOW &&
               (event.typeWord == KQ_WINDOW_SCROLLED || event.typeWord == KQ_WINDOW_RESIZED)) {
        UpdateToolTips();
    }
    return CKQListBox::OnEvent(event);
}

void PresetListBox::UpdateToolTips() {
    if (rebuildingToolTips)
        return;
    rebuildingToolTips = true;
    RemoveAllToolTips();
    int32_t n = GetCount();
    int32_t width = GetSize().cx;
    CKQScreenDC dc;
    // Widths are compared in the box's own font; without this selection the extents would be those
    // of whatever font the screen context starts with.
    if (const CKQFont* font = GetFont())
        dc.SelectNewFont(*font);
    for (int32_t i = n - 1; i >= 0; --i) {
        // GetString terminates what it copies, and a line it cannot read is skipped, so the
        // buffer needs no clearing first: that would write all of it once per line.
        char text[514];
        if (!GetString(text, sizeof text, i))
            continue;
        // In a box 200 wide the limit is 180: a text of 180 gets no tooltip, one of 181 does.
        if (dc.GetTextExtent(text).cx <= width - kToolTipMargin)
            continue;
        CKQxRect rect{0, 0, 0, 0};
        if (SendMessageA(KQ_MSG_GETITEMRECT, static_cast<uintptr_t>(i),
                         reinterpret_cast<intptr_t>(&rect)) == -1)
            continue;
        rect.bottom -= 1;
        AddToolTip(rect, text);
    }
    rebuildingToolTips = false;
}

ListBoxSite::ListBoxSite(IUnknown* ownerObject) : ControlSite(ownerObject) {
    listControl.AddObserver(static_cast<CKQRouter*>(this), 0x80000009u, -1);
}

ListBoxSite::~ListBoxSite() {
    if (listControl.Exists())
        listControl.RemoveAll();
}

HRESULT32 ListBoxSite::Create(_KQxWindow* parent, int32_t childId, const char*,
                              const CKQxPoint* position, const CKQxSize* size, uint32_t,
                              int32_t) {
    Placement place = PlacementOf(parent, position, size);
    listControl.Create(childId, place.parent, place.at.x, place.at.y, place.extent.cx,
                       place.extent.cy, kPresetListStyle);
    return KQ_OK;
}

void ListBoxSite::SetSize(const CKQxSize& size) { listControl.SetSize(size); }

int32_t ListBoxSite::GetCount() { return listControl.GetCount(); }

int ListBoxSite::HandleEvent(CKQEvent& event) {
    // The tooltips are brought up to date before the observers hear of the notification. The event
    // is then passed on whatever its class, and their answer is returned.
    if (event.classWord == KQ_EVENT_NOTIFY)
        listControl.UpdateToolTips();
    return NotifyObservers(event);
}

LineRecords::~LineRecords() { std::free(items); }

void LineRecords::Start() {
    count = 0;
    known = true;
    head = tail = nullptr;
}

void LineRecords::Added(uintptr_t record, bool atEnd) {
    if (!known)
        return;
    if (!atEnd) {
        known = false;
        return;
    }
    if (count == room) {
        // The room goes 1024, 2048, 4096 and so on. Above half of INT32_MAX doubling would
        // overflow, so it goes to INT32_MAX itself; from there it cannot grow, and the null result
        // ends the block's answers.
        const int32_t grown = room < 1024 ? 1024 : (room > INT32_MAX / 2 ? INT32_MAX : room * 2);
        void* moved = grown > room ? std::realloc(items, static_cast<size_t>(grown) * sizeof *items)
                                   : nullptr;
        // A failed realloc leaves the old block allocated and still in items, so the destructor or
        // a later fill can use it.
        if (!moved) {
            known = false;
            return;
        }
        items = static_cast<uintptr_t*>(moved);
        room = grown;
    }
    items[count++] = record;
}

void LineRecords::Finish(const PtrList& records) {
    // A count that differs from the list's means the fill missed a record, so the block stays
    // unknown until the next Start.
    known = known && records.GetCount() == count;
    head = records.head;
    tail = records.tail;
}

int32_t LineRecords::Find(const PtrList& records, uintptr_t record, int32_t lines) const {
    // Comparing both end nodes and the count costs the same for a list of any length. The result
    // -2 tells the caller nothing about the record, whereas -1 says it is not among the lines
    // searched.
    if (!known || records.head != head || records.tail != tail || records.GetCount() != count)
        return -2;
    const int32_t end = lines < count ? lines : count;
    for (int32_t i = 0; i < end; ++i)
        if (items[i] == record)
            return i;
    return -1;
}
