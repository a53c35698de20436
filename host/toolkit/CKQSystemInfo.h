// SPDX-License-Identifier: MIT
// Facts about the screen and the window system. Each has a test override so that tests get
// exact numbers; without one the real screen answers. Work areas, frame sizes, cursor and
// window positions are all in the widgets' device-independent pixels; the widget library
// applies the screen's pixel ratio itself, so the mapping factors carry only what the
// logical resolution adds beyond it (100 when the ratio alone scales the screen).
#pragma once

#include <cstdint>

#include "host/toolkit/ToolkitApi.h"

class CKQCursor;

class KQGU_API CKQSystemInfo {
public:
    // Horizontal and vertical factors: logical dots per inch over 96, times 100.
    static void GetScreenMappingFactors(int32_t* fx, int32_t* fy);
    // Device pixels per device-independent pixel of the screen, times the mapping factor:
    // how many screen pixels a design pixel covers, times 100 (200 on a screen shown at
    // twice the size). Pictures pick their size by it.
    static int32_t GetScreenPixelFactor();
    // The screen minus the panels of the desktop, in screen coordinates.
    static void GetWorkArea(CKQxRect* rect);
    // What a frame adds to its client area, width and height (`kind` is reserved).
    static void GetFrameSize(CKQxSize* size, int32_t kind);
    static void GetCursorPosition(CKQxPoint* point);
    // Shows the cursor over the window whose KQ_WINDOW_SETCURSOR event is being handled;
    // the next mouse move there restores the arrow unless the window sets it again.
    static int SetCursor(const CKQCursor& cursor);
    // The id of the cursor last set by SetCursor or restored by the toolkit.
    static uint32_t GetCurrentCursorId();

    // Test overrides; a null pointer or a zero factor returns to the real value. The work
    // area stands for the whole desktop while it is set: frames are kept on it when shown.
    static void OverrideScreenMappingFactors(int32_t fx, int32_t fy);
    static void OverrideScreenPixelFactor(int32_t factor);
    static void OverrideWorkArea(const CKQxRect* rect);
    static void OverrideFrameSize(const CKQxSize* size);
    static void OverrideCursorPosition(const CKQxPoint* point);
    // Every byte of a text measures charWidth pixels and every line charHeight; 0 and 0
    // return to the fonts' own metrics.
    static void OverrideTextMetrics(int32_t charWidth, int32_t charHeight);
    static void ClearOverrides();
};

// The same number for modules that find it at run time without linking the toolkit (the
// resource manager choosing a bitmap's size).
extern "C" KQGU_API int32_t KqScreenPixelFactor();
