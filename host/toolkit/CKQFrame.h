// SPDX-License-Identifier: MIT
// A top-level frame window with a title, an optional menu bar and an icon.
//
// Events (KQ_EVENT_WINDOW): moved (KQ_WINDOW_MOVED), paint (KQ_WINDOW_PAINT: a CKQPaintDC
// made on the frame inside OnEvent paints it), close request (KQ_WINDOW_CLOSE: the frame
// closes only when OnEvent returns 0). At Create and at each show the frame asks for its
// tracking limits with a KQ_EVENT_NATIVE event whose word 4 points to a KQxMinMaxInfo and
// whose word 5 is KQ_MSG_GETMINMAXINFO.
// A change of the client area's size raises KQ_WINDOW_RESIZED.
#pragma once

#include <cstdint>

#include "host/toolkit/CKQWindow.h"

class CKQMenu;

// Tracking limits include the frame.
struct KQxMinMaxInfo {
    CKQxPoint reserved;
    CKQxPoint maxSize;
    CKQxPoint maxPosition;
    CKQxPoint minTrackSize;
    CKQxPoint maxTrackSize;
};

class KQGU_API CKQFrame : public XKQWindow {
public:
    // (x, y) is the screen position of the frame's outer corner, (cx, cy) its outer size.
    // The frame stays above `parent` when one is given. The menu is copied into a menu
    // bar; choosing one of its items raises KQ_EVENT_COMMAND / KQ_COMMAND_CONTROL with the
    // command id in word 4. Returns nonzero on success.
    int Create(CKQWindow* parent, CKQMenu* menu, int32_t x, int32_t y, int32_t cx, int32_t cy,
               uint32_t style, const char* title);
};

class KQGU_API XKQFrame : public CKQFrame {};
