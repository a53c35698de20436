// SPDX-License-Identifier: MIT
// A font over a native font handle. A font made over a handle borrows it; a font that the
// toolkit made or copied owns its handle and frees it with itself.
#pragma once

#include <cstdint>

#include "host/toolkit/ToolkitApi.h"

class KQGU_API CKQFont {
public:
    CKQFont() : handle(nullptr), owned(0) {}
    explicit CKQFont(KQxFontHandle nativeFont) : handle(nativeFont), owned(0) {}
    // A copy owns a handle of its own, so it outlives the font it was copied from.
    CKQFont(const CKQFont& other);
    CKQFont& operator=(const CKQFont& other);
    ~CKQFont();

    // Makes an owned font; a pixel height of 0 takes the system's size. Returns 1 on success.
    int Create(const char* faceName, int32_t pixelHeight, int32_t bold, int32_t italic);
    KQxFontHandle GetHandle() const { return handle; }
    bool IsValid() const { return handle != nullptr; }

    // Native fonts for a host to hand out (IPanelSite::GetFont); the host frees them.
    static KQxFontHandle CreateNativeFont(const char* faceName, int32_t pixelHeight,
                                          int32_t bold, int32_t italic);
    static void DestroyNativeFont(KQxFontHandle nativeFont);

private:
    void Reset();
    KQxFontHandle handle;
    int32_t owned;
};
