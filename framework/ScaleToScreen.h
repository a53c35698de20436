// SPDX-License-Identifier: MIT
// Design units to pixels for the current screen. The toolkit's mapping factors are 100 at
// the design resolution and are asked afresh at every use, so a change of screen shows at
// the next layout.
#pragma once

#include "host/Geometry.h"

#include <cstdint>

struct ScreenFactors {
    int32_t fx;
    int32_t fy;
};

ScreenFactors CurrentScreenFactors();

// trunc(factor × 0.01 × v), in double precision, cut toward zero.
int32_t ScaleToScreen(int32_t v, int32_t factor);
CKQxSize ScaleToScreen(const CKQxSize& size, const ScreenFactors& factors);
CKQxPoint ScaleToScreen(const CKQxPoint& point, const ScreenFactors& factors);
CKQxSize ScaleToScreen(const CKQxSize& size);
