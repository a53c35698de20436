// SPDX-License-Identifier: MIT
// Colours and brushes. A colour is either a fixed RGB value or a system colour index that is
// looked up in the current system colours each time it is used.
#pragma once

#include <cstdint>

#include "host/toolkit/ToolkitApi.h"

class KQGU_API CKQColor {
public:
    CKQColor() : rgb(0), systemIndex(-1) {}
    // A system colour (KQ_COLOR_3DFACE and the others in ToolkitApi.h).
    explicit CKQColor(int32_t systemColorIndex) : rgb(0), systemIndex(systemColorIndex) {}
    static CKQColor FromRGB(uint8_t red, uint8_t green, uint8_t blue) {
        CKQColor color;
        color.rgb = (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
        return color;
    }
    // 0x00RRGGBB; a system colour as the system shows it now.
    uint32_t GetRGB() const;
    // -1 for a fixed colour.
    int32_t GetSystemIndex() const { return systemIndex; }

private:
    uint32_t rgb;
    int32_t systemIndex;
};

class KQGU_API CKQBrush {
public:
    CKQBrush() : color(), style(0) {}
    CKQBrush(const CKQColor& brushColor, int32_t brushStyle)
        : color(brushColor), style(brushStyle) {}
    const CKQColor& GetColor() const { return color; }
    int32_t GetStyle() const { return style; }
    bool IsHollow() const { return style == KQ_BS_HOLLOW; }

private:
    CKQColor color;
    int32_t style;
};
