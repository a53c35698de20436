// SPDX-License-Identifier: MIT
// The native object behind a device-context handle.
#pragma once

#include <QFont>
#include <QPointer>

#include <cstdint>
#include <memory>

class QPainter;
class QWidget;
class KqFontWidths;

struct KqNativeDC {
    // Null outside a paint: drawing is dropped, measuring works.
    QPainter* painter = nullptr;
    QFont font;
    // The widths already measured in the font, found at the first measure after the font
    // was selected or the code page changed.
    std::shared_ptr<KqFontWidths> widths;
};

// A host that paints with its own painter hands the module a handle made here; it stays
// the host's and is freed with KqDestroyDC.
KqNativeDC* KqCreateDC(QPainter* painter, const QFont& font);
void KqDestroyDC(KqNativeDC* dc);

void KqSetTextMetricsOverride(int32_t charWidth, int32_t charHeight);
