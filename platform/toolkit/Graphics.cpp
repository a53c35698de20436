// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QPalette>
#include <QPixmap>

#include <new>

#include "host/toolkit/CKQColor.h"
#include "host/toolkit/CKQCursor.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQIcon.h"
#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/ToolkitInternals.h"

// ---- Colours --------------------------------------------------------------------------------

QColor KqColorOf(const CKQColor& color) {
    int32_t index = color.GetSystemIndex();
    // A negative index marks a colour that holds its own RGB value: 0xFF8000 becomes 255, 128, 0.
    // GetRGB may be called only on this branch, because for a system colour it calls back here and
    // the two would recurse without end.
    if (index < 0) {
        uint32_t rgb = color.GetRGB();
        return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    // Fetched on each call rather than kept, so a changed application palette shows the next time
    // a colour is resolved.
    QPalette palette = QGuiApplication::palette();
    switch (index) {
    case KQ_COLOR_WINDOW:
        return palette.color(QPalette::Base);
    case KQ_COLOR_WINDOWTEXT:
        return palette.color(QPalette::Text);
    case KQ_COLOR_HIGHLIGHT:
        return palette.color(QPalette::Highlight);
    case KQ_COLOR_HIGHLIGHTTEXT:
        return palette.color(QPalette::HighlightedText);
    case KQ_COLOR_3DFACE:
        return palette.color(QPalette::Button);
    case KQ_COLOR_3DSHADOW:
        return palette.color(QPalette::Dark);
    case KQ_COLOR_GRAYTEXT:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case KQ_COLOR_BUTTONTEXT:
        return palette.color(QPalette::ButtonText);
    case KQ_COLOR_3DHIGHLIGHT:
        return palette.color(QPalette::Light);
    case KQ_COLOR_INFOTEXT:
        return palette.color(QPalette::ToolTipText);
    case KQ_COLOR_INFOBK:
        return palette.color(QPalette::ToolTipBase);
    default:
        // KQ_COLOR_ indexes without a case above fall back to the window background.
        return palette.color(QPalette::Window);
    }
}

uint32_t CKQColor::GetRGB() const {
    if (systemIndex < 0)
        return rgb;
    // A system colour is resolved through the palette and packed as 0xRRGGBB; its alpha is
    // dropped, leaving the top byte 0.
    QColor c = KqColorOf(*this);
    return (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue());
}

// ---- Fonts ----------------------------------------------------------------------------------

const QFont* KqFontOf(const CKQFont& font) {
    // The pointer leads into the native object, so it is valid only until that object is deleted,
    // for instance by Reset or an assignment to the font.
    return font.GetHandle() ? &static_cast<KqNativeFont*>(font.GetHandle())->font : nullptr;
}

// Both fields are set before the assignment, which starts with Reset and would otherwise act on
// indeterminate values.
CKQFont::CKQFont(const CKQFont& other) : handle(nullptr), owned(0) { *this = other; }

CKQFont& CKQFont::operator=(const CKQFont& other) {
    // Without this test Reset would delete the very font about to be copied.
    if (this == &other)
        return *this;
    Reset();
    if (const QFont* source = KqFontOf(other)) {
        // The copy gets a native object of its own, so either font can be destroyed first. If
        // memory runs out this font is left empty, its former handle already gone.
        handle = new (std::nothrow) KqNativeFont{*source};
        owned = handle ? 1 : 0;
    }
    return *this;
}

CKQFont::~CKQFont() { Reset(); }

void CKQFont::Reset() {
    // A handle that is not owned is only forgotten, never deleted here.
    if (owned)
        delete static_cast<KqNativeFont*>(handle);
    handle = nullptr;
    owned = 0;
}

int CKQFont::Create(const char* faceName, int32_t pixelHeight, int32_t bold, int32_t italic) {
    // The former font goes first, so a failed creation leaves the object empty and returns 0.
    Reset();
    handle = CreateNativeFont(faceName, pixelHeight, bold, italic);
    owned = handle ? 1 : 0;
    return owned;
}

KQxFontHandle CKQFont::CreateNativeFont(const char* faceName, int32_t pixelHeight, int32_t bold,
                                        int32_t italic) {
    // Starting from the application font lets a null or empty face name keep its family, and a
    // height of 0 or less its size. Bold and italic are set either way.
    QFont font = QApplication::font();
    if (faceName && *faceName)
        font.setFamily(kqtext::ToUnicode(faceName));
    if (pixelHeight > 0)
        font.setPixelSize(pixelHeight);
    font.setBold(bold != 0);
    font.setItalic(italic != 0);
    return new (std::nothrow) KqNativeFont{font};
}

void CKQFont::DestroyNativeFont(KQxFontHandle nativeFont) {
    delete static_cast<KqNativeFont*>(nativeFont);
}

// ---- Bitmaps and icons ----------------------------------------------------------------------

const QImage* KqImageOf(KQxBitmapHandle bitmap) {
    return bitmap ? &static_cast<KqNativeBitmap*>(bitmap)->image : nullptr;
}

const QIcon* KqIconOf(KQxIconHandle icon) {
    return icon ? &static_cast<KqNativeIcon*>(icon)->icon : nullptr;
}

KQxBitmapHandle CKQBitmap::CreateFromFile(const uint8_t* bytes, uint32_t size) {
    // The size is passed on as an int, so anything above 0x7FFFFFFF would turn negative.
    if (!bytes || size == 0 || size > 0x7FFFFFFFu)
        return nullptr;
    QImage image;
    if (!image.loadFromData(bytes, static_cast<int>(size), "BMP") || image.isNull())
        return nullptr;
    // The loop below needs this format: one QRgb per pixel, with an alpha channel to clear.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb magenta = qRgb(255, 0, 255);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Magenta is the transparent colour. The masks leave alpha out of the comparison, so
        // 0xFFFF00FF matches and becomes 0, fully transparent.
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == (magenta & 0x00FFFFFFu))
                line[x] = 0;
    }
    return new (std::nothrow) KqNativeBitmap{image};
}

void CKQBitmap::Destroy(KQxBitmapHandle bitmap) { delete static_cast<KqNativeBitmap*>(bitmap); }

CKQxSize CKQBitmap::GetSize(KQxBitmapHandle bitmap) {
    const QImage* image = KqImageOf(bitmap);
    return image ? CKQxSize{image->width(), image->height()} : CKQxSize{0, 0};
}

KQxIconHandle CKQIcon::CreateFromBitmap(KQxBitmapHandle bitmap) {
    const QImage* image = KqImageOf(bitmap);
    if (!image)
        return nullptr;
    // The pixmap is made from the image's pixels and doesn't refer to the bitmap, which may be
    // destroyed afterwards.
    return new (std::nothrow) KqNativeIcon{QIcon(QPixmap::fromImage(*image))};
}

void CKQIcon::Destroy(KQxIconHandle icon) { delete static_cast<KqNativeIcon*>(icon); }

// ---- Cursors --------------------------------------------------------------------------------

Qt::CursorShape KqCursorShape(uint32_t cursorId) {
    switch (cursorId) {
    case KQ_CURSOR_HAND:
        return Qt::PointingHandCursor;
    case KQ_CURSOR_IBEAM:
        return Qt::IBeamCursor;
    case KQ_CURSOR_WAIT:
        return Qt::WaitCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// An unknown id returns 0 and leaves the current cursor id unchanged, whereas KqCursorShape turns
// one into an arrow.
int CKQCursor::Load(uint32_t cursorId) {
    switch (cursorId) {
    case KQ_CURSOR_ARROW:
    case KQ_CURSOR_HAND:
    case KQ_CURSOR_IBEAM:
    case KQ_CURSOR_WAIT:
        id = cursorId;
        return 1;
    default:
        return 0;
    }
}
