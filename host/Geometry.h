// SPDX-License-Identifier: MIT
// Pixel geometry and the native window record shared by the module, the toolkit and the host.
#pragma once

#include <cstdint>

struct CKQxPoint {
    int32_t x;
    int32_t y;
};

struct CKQxSize {
    int32_t cx;
    int32_t cy;
};

struct CKQxRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// The native window behind a toolkit window; on this platform the handle is the widget.
struct _KQxWindow {
    void* handle;
};
