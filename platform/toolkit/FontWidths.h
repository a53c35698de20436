// SPDX-License-Identifier: MIT
// The metrics of one font and the widths already measured in it, for one code page: the same
// bytes are other characters in another code page, so each pair has a cache of its own.
// Device contexts measuring in the same font and code page share one, found by
// KqFontWidthsFor; it keeps the few pairs measured last, since a list measures its lines
// again each time it rebuilds its tooltips, each time through a new device context. Each
// cache has room for twice the lines the list boxes hold, so a list shown again finds its
// widths whatever its size.
#pragma once

#include <QFont>
#include <QFontMetrics>

#include <cstdint>
#include <memory>

#include "platform/toolkit/WidthCache.h"

class KqFontWidths {
public:
    KqFontWidths(const QFont& measured, unsigned int page);

    // The width of the bytes, read in the code page, in the font.
    int32_t Width(const char* text, int32_t length);
    int32_t Height() const { return height; }
    const QFont& Font() const { return font; }
    unsigned int CodePage() const { return codePage; }

private:
    const QFont font;
    const QFontMetrics metrics;
    const int32_t height;
    const unsigned int codePage;
    KqWidthCache cache;
};

// The widths of the font in the code page; null only when memory ran out.
std::shared_ptr<KqFontWidths> KqFontWidthsFor(const QFont& font, unsigned int codePage);
