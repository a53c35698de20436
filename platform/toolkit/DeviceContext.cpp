// SPDX-License-Identifier: MIT
#include "host/toolkit/CKQDC.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <cstring>
#include <memory>
#include <new>

#include "host/toolkit/CKQColor.h"
#include "host/toolkit/CKQWindow.h"
#include "platform/kernel/kqkernel.h"
#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/DeviceContextInternals.h"
#include "platform/toolkit/FontWidths.h"
#include "platform/toolkit/LineStore.h"
#include "platform/toolkit/ToolkitInternals.h"
#include "platform/toolkit/WindowPeer.h"

namespace {

// The widths for the DC's font in the code page of the moment; null only when memory ran out.
const std::shared_ptr<KqFontWidths>& WidthsOf(KqNativeDC* dc,
                                              std::shared_ptr<KqFontWidths>& holder) {
    const unsigned int page = GetACP();
    if (!dc) {
        // Without a DC there is no field to keep the pointer in, so the caller's holder owns it;
        // the returned reference is good only as long as that holder lives.
        holder = KqFontWidthsFor(QApplication::font(), page);
        return holder;
    }
    // Only the code page needs comparing, because SelectNewFont drops the widths whenever the font
    // changes.
    if (!dc->widths || dc->widths->CodePage() != page)
        dc->widths = KqFontWidthsFor(dc->font, page);
    return dc->widths;
}

// As soon as either value is above zero, text is measured in fixed cells instead of the font; both
// at zero means the font decides.
int32_t g_charWidth = 0;
int32_t g_charHeight = 0;

KqNativeDC* NativeOf(KQxDCHandle handle) { return static_cast<KqNativeDC*>(handle); }

QWidget* ClientWidgetOf(const CKQWindow* window) {
    KqWindowPeer* peer = window ? window->GetPeer() : nullptr;
    return peer && peer->Widget() ? peer->ClientWidget() : nullptr;
}

} // namespace

// With 8 and 16, a text of five bytes measures 40 by 16. Both values apply together, so setting
// just one leaves the other dimension at the value given for it, zero included.
void KqSetTextMetricsOverride(int32_t charWidth, int32_t charHeight) {
    g_charWidth = charWidth;
    g_charHeight = charHeight;
}

KqNativeDC* KqCreateDC(QPainter* painter, const QFont& font) {
    auto* dc = new (std::nothrow) KqNativeDC;
    if (dc) {
        // The painter is borrowed: KqDestroyDC frees the DC and leaves the painter alone, so the
        // painter must outlast any drawing through the handle.
        dc->painter = painter;
        dc->font = font;
    }
    return dc;
}

void KqDestroyDC(KqNativeDC* dc) { delete dc; }

// A wrapped handle stays with whoever made it. The screen, window and paint DCs below create their
// own and set owned to 1, which makes the destructor free it.
CKQDC::CKQDC(KQxDCHandle nativeDC) : handle(nativeDC), owned(0) {}
CKQDC::CKQDC() : handle(nullptr), owned(0) {}

CKQDC::~CKQDC() {
    if (owned)
        KqDestroyDC(NativeOf(handle));
}

int CKQDC::SelectNewFont(const CKQFont& font) {
    KqNativeDC* dc = NativeOf(handle);
    const QFont* qfont = KqFontOf(font);
    if (!dc || !qfont)
        return 0;
    dc->font = *qfont;
    // These widths belong to the old font; the next measurement looks up the new pair.
    dc->widths.reset();
    if (dc->painter)
        dc->painter->setFont(*qfont);
    return 1;
}

CKQxSize CKQDC::GetTextExtent(const char* text, int32_t length) const {
    if (!text)
        return CKQxSize{0, 0};
    // A list box's line just copied out: its width is kept with the line once measured, so a
    // rebuild of a long list's tooltips reads one number per line instead of finding each
    // text again among every width measured.
    const KqLineStore* lines = nullptr;
    size_t row = 0;
    // Runs before the length is settled because it receives the length by address; one still
    // negative afterwards is counted up to the terminator.
    const bool copied = KqLineStore::CopiedLine(text, length, &lines, &row, &length);
    if (length < 0)
        length = static_cast<int32_t>(std::strlen(text));
    // Cells are counted per byte, not per character, so a double-byte character takes two.
    if (g_charWidth > 0 || g_charHeight > 0)
        return CKQxSize{g_charWidth * length, g_charHeight};
    KqNativeDC* dc = NativeOf(handle);
    std::shared_ptr<KqFontWidths> holder;
    const std::shared_ptr<KqFontWidths>& widths = WidthsOf(dc, holder);
    if (widths && copied) {
        // A negative width means none is kept for this line in these widths; zero is a valid width
        // and is not measured again.
        int32_t width = lines->KnownWidth(row, widths.get());
        if (width < 0) {
            width = widths->Width(text, length);
            lines->KeepWidth(row, widths, width);
        }
        return CKQxSize{width, widths->Height()};
    }
    if (widths)
        return CKQxSize{widths->Width(text, length), widths->Height()};
    // Reached only when no width cache could be allocated: the text is measured directly and
    // nothing is kept.
    QFontMetrics metrics(dc ? dc->font : QApplication::font());
    return CKQxSize{metrics.horizontalAdvance(kqtext::ToUnicode(text, length)), metrics.height()};
}

int32_t CKQDC::GetCharHeight() const {
    if (g_charWidth > 0 || g_charHeight > 0)
        return g_charHeight;
    KqNativeDC* dc = NativeOf(handle);
    std::shared_ptr<KqFontWidths> holder;
    if (KqFontWidths* widths = WidthsOf(dc, holder).get())
        return widths->Height();
    return QFontMetrics(dc ? dc->font : QApplication::font()).height();
}

int CKQDC::GetCharWidthA(uint32_t first, uint32_t last, int32_t* widths) const {
    // The range includes both ends, so the caller's array needs last - first + 1 entries: 65 to 67
    // fills three, with the width of 65 in widths[0].
    if (!widths || last < first || last > 0xFF)
        return 0;
    KqNativeDC* dc = NativeOf(handle);
    QFontMetrics metrics(dc ? dc->font : QApplication::font());
    for (uint32_t c = first; c <= last; ++c) {
        char byte = static_cast<char>(c);
        // Each byte is converted on its own, so a lead byte is measured without its trail byte.
        widths[c - first] = g_charWidth > 0 || g_charHeight > 0
                                ? g_charWidth
                                : metrics.horizontalAdvance(kqtext::ToUnicode(&byte, 1));
    }
    return 1;
}

int CKQDC::FillRectangle(const CKQxRect& rect, const CKQBrush& brush) {
    KqNativeDC* dc = NativeOf(handle);
    if (!dc)
        return 0;
    // Having nothing to draw on, or nothing to draw with, still counts as success; only a missing
    // DC fails.
    if (!dc->painter || brush.IsHollow())
        return 1;
    // The right and bottom edges are exclusive: left 10 and right 30 fill 20 columns, 10 to 29.
    dc->painter->fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                          KqColorOf(brush.GetColor()));
    return 1;
}

CKQFont XKQDC::SetFont(const CKQFont& font) {
    CKQFont previous;
    if (KqNativeDC* dc = NativeOf(handle)) {
        // The old font has to be taken here, before SelectNewFont overwrites dc->font. Without a
        // DC the caller gets a default-constructed font back.
        KqNativeFont old{dc->font};
        previous = CKQFont(&old);
    }
    SelectNewFont(font);
    return previous;
}

CKQScreenDC::CKQScreenDC() {
    // No painter: this DC measures text, and FillRectangle on it reports success without drawing.
    handle = KqCreateDC(nullptr, QApplication::font());
    owned = 1;
}

CKQWindowDC::CKQWindowDC(CKQWindow* window) {
    QWidget* client = ClientWidgetOf(window);
    handle = KqCreateDC(nullptr, client ? client->font() : QApplication::font());
    owned = 1;
}

CKQPaintDC::CKQPaintDC(CKQWindow* window) {
    KqWindowPeer* peer = window ? window->GetPeer() : nullptr;
    QWidget* client = ClientWidgetOf(window);
    // A frame surface sets the peer's painter only for the length of its paint event. A DC made
    // outside a paint therefore just measures, and one made inside must not draw after the event
    // ends.
    handle = KqCreateDC(peer ? peer->painter : nullptr,
                        client ? client->font() : QApplication::font());
    owned = 1;
}

CKQPaintDC::CKQPaintDC(const _KQxWindow& native) : CKQPaintDC(XKQWindow::GetKQWindow(native)) {}
