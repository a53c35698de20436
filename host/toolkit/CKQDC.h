// SPDX-License-Identifier: MIT
// Device contexts: text measuring and filling. A CKQDC made over a native handle borrows
// it; the three kinds below make their own. Drawing only reaches the screen inside a paint
// event (CKQPaintDC there, or a handle a host made for its paint); elsewhere it is dropped
// and measuring still works.
#pragma once

#include <cstdint>

#include "host/toolkit/CKQFont.h"
#include "host/toolkit/ToolkitApi.h"

class CKQBrush;
class CKQWindow;

class KQGU_API CKQDC {
public:
    explicit CKQDC(KQxDCHandle nativeDC);
    virtual ~CKQDC();
    CKQDC(const CKQDC&) = delete;
    CKQDC& operator=(const CKQDC&) = delete;

    KQxDCHandle GetHandle() const { return handle; }
    // Measures and draws with the font from now on. Returns 1, or 0 for an empty font.
    int SelectNewFont(const CKQFont& font);
    // Width and height of the text (a length of -1 measures up to the terminator).
    CKQxSize GetTextExtent(const char* text, int32_t length = -1) const;
    int32_t GetCharHeight() const;
    // Widths of the single-byte characters first to last into widths[0 .. last - first].
    int GetCharWidthA(uint32_t first, uint32_t last, int32_t* widths) const;
    int FillRectangle(const CKQxRect& rect, const CKQBrush& brush);

protected:
    CKQDC();
    KQxDCHandle handle;
    int32_t owned;
};

class KQGU_API XKQDC : public CKQDC {
public:
    explicit XKQDC(KQxDCHandle nativeDC) : CKQDC(nativeDC) {}
    // Selects the font and returns the one it replaces.
    CKQFont SetFont(const CKQFont& font);

protected:
    XKQDC() = default;
};

// Measures in the application's default font.
class KQGU_API CKQScreenDC : public XKQDC {
public:
    CKQScreenDC();
};

// Measures in the window's font.
class KQGU_API CKQWindowDC : public XKQDC {
public:
    explicit CKQWindowDC(CKQWindow* window);
};

// Paints the window; made inside its KQ_WINDOW_PAINT event.
class KQGU_API CKQPaintDC : public XKQDC {
public:
    explicit CKQPaintDC(CKQWindow* window);
    explicit CKQPaintDC(const _KQxWindow& native);
};
