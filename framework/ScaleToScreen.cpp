// SPDX-License-Identifier: MIT
#include "framework/ScaleToScreen.h"

#include "host/toolkit/CKQSystemInfo.h"

// Asks the toolkit for the screen's percentage factors and applies them to lengths, sizes and
// points; the preset 100 leaves values unscaled.
ScreenFactors CurrentScreenFactors() {
    ScreenFactors factors{100, 100};
    CKQSystemInfo::GetScreenMappingFactors(&factors.fx, &factors.fy);
    return factors;
}

int32_t ScaleToScreen(int32_t v, int32_t factor) {
    // Factor 150 turns 5 into 7.5, cut to 7, and -5 into -7.
    return static_cast<int32_t>(static_cast<double>(factor) * 0.01 * static_cast<double>(v));
}

CKQxSize ScaleToScreen(const CKQxSize& size, const ScreenFactors& factors) {
    return CKQxSize{ScaleToScreen(size.cx, factors.fx), ScaleToScreen(size.cy, factors.fy)};
}

CKQxPoint ScaleToScreen(const CKQxPoint& point, const ScreenFactors& factors) {
    return CKQxPoint{ScaleToScreen(point.x, factors.fx), ScaleToScreen(point.y, factors.fy)};
}

CKQxSize ScaleToScreen(const CKQxSize& size) { return ScaleToScreen(size, CurrentScreenFactors()); }
