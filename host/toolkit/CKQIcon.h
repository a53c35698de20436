// SPDX-License-Identifier: MIT
// Icons and bitmaps over native handles.
#pragma once

#include <cstdint>

#include "host/toolkit/ToolkitApi.h"

// Native bitmaps, read from bitmap files. Pure magenta (255, 0, 255) is the transparent
// colour, so that 8-bit bitmaps without an alpha channel can have holes.
class KQGU_API CKQBitmap {
public:
    // A bitmap owned by the caller, or null when the bytes are not a readable bitmap file.
    static KQxBitmapHandle CreateFromFile(const uint8_t* bytes, uint32_t size);
    static void Destroy(KQxBitmapHandle bitmap);
    // (0, 0) for a null handle.
    static CKQxSize GetSize(KQxBitmapHandle bitmap);
};

class KQGU_API CKQIcon {
public:
    CKQIcon() : handle(nullptr) {}
    // Borrows the handle.
    explicit CKQIcon(KQxIconHandle nativeIcon) : handle(nativeIcon) {}
    KQxIconHandle GetHandle() const { return handle; }

    // An icon drawn from the bitmap, owned by the caller; null for a null bitmap.
    static KQxIconHandle CreateFromBitmap(KQxBitmapHandle bitmap);
    static void Destroy(KQxIconHandle icon);

private:
    KQxIconHandle handle;
};
