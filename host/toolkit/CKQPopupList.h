// SPDX-License-Identifier: MIT
// A drop-down list of texts. The height given at Create and SetSize is the extent of the
// opened list, as in the layouts that place it; the closed list keeps the height of one line,
// and that is the height GetSize reports.
//
// Events: the user picks an item, by mouse or keyboard (KQ_NOTIFY_SELECT); context request
// by mouse, Menu key or Shift+F10 (KQ_NOTIFY_CONTEXT, word 3 -1: no item lies under the
// closed box); focus.
#pragma once

#include <cstdint>

#include "host/toolkit/CKQControl.h"

class KQGU_API CKQPopupList : public CKQControl {
public:
    // `extra` is reserved. Returns 1 on success.
    int Create(int32_t id, CKQWindow* parent, int32_t x, int32_t y, int32_t cx, int32_t cy,
               uint32_t style, int32_t extra);

    int32_t GetCount() const;
    int32_t GetCurrentSelection() const;
    // -1 clears the selection. Raises no event.
    int SetCurrentSelection(int32_t index);
    // As CKQListBox::GetString.
    int GetString(char* buffer, int32_t size, int32_t index) const;
    int32_t GetStringLength(int32_t index) const;
    int32_t AddString(const char* text);
    int32_t InsertString(int32_t index, const char* text);
    int32_t RemoveString(int32_t index);
    void RemoveAll();
    // The item of the opened list under the point, or -1 while the list is closed.
    int32_t ItemFromPoint(const CKQxPoint& point) const;
};
