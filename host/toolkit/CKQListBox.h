// SPDX-License-Identifier: MIT
// A list of texts, one line each. Texts are in the process code page. Client coordinates
// are those of the area the lines are drawn in.
//
// Events: double click (KQ_NOTIFY_DOUBLECLICK), Enter (KQ_NOTIFY_ENTER), context request by
// mouse, Menu key or Shift+F10 (KQ_NOTIFY_CONTEXT, word 3 the line or -1), the mouse over the
// list (KQ_WINDOW_SETCURSOR), a new layout of the lines that changes the scroll range
// (KQ_WINDOW_SCROLLED), resizing (KQ_WINDOW_RESIZED), focus (KQ_EVENT_FOCUS). Moving the view
// over the same lines raises nothing: rectangle tooltips move with their lines.
#pragma once

#include <cstdint>

#include "host/toolkit/CKQControl.h"

class KQGU_API CKQListBox : public CKQControl {
public:
    // Makes the native list box inside the parent. Returns 1 on success, 0 when the window
    // exists already or there is no parent.
    int Create(int32_t id, CKQWindow* parent, int32_t x, int32_t y, int32_t cx, int32_t cy,
               uint32_t style);

    int32_t GetCount() const;
    // -1 when no line is selected.
    int32_t GetCurrentSelection() const;
    // Selects the line and makes it visible; -1 clears the selection. Returns 1, or 0 for an
    // index that names no line.
    int SetCurrentSelection(int32_t index);
    // Copies line `index`, cut to size - 1 bytes at a character boundary and terminated.
    // Returns nonzero on success, 0 for a bad index or buffer.
    int GetString(char* buffer, int32_t size, int32_t index) const;
    // Length in bytes of line `index`, -1 for a bad index.
    int32_t GetStringLength(int32_t index) const;
    // The index the new line got (its sorted place in a KQ_LBS_SORT list), -1 on failure.
    int32_t AddString(const char* text);
    // Inserts before line `index`; -1 appends. Returns the new line's index or -1.
    int32_t InsertString(int32_t index, const char* text);
    // Returns the number of lines left, or -1 for a bad index.
    int32_t RemoveString(int32_t index);
    void RemoveAll();
    // The line under the client point, or -1.
    int32_t ItemFromPoint(const CKQxPoint& point) const;
    // The line's rectangle in client coordinates, as KQ_MSG_GETITEMRECT gives it.
    int GetItemRect(int32_t index, CKQxRect* rect) const;
};
