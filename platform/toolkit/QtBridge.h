// SPDX-License-Identifier: MIT
// For hosts and tests built on the same widgets: the widgets behind toolkit objects, text
// conversion through the process code page, and native handles made from widget-library
// objects. The module never includes this.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>

#include "host/toolkit/ToolkitApi.h"

class CKQMenu;
class CKQWindow;
class QMenu;
class QPainter;
class QPoint;
class QRect;
class QWidget;

// The native window, or null.
KQGU_API QWidget* KqWidgetOf(const CKQWindow* window);
// The widget whose coordinates are the window's client coordinates (a list's viewport).
KQGU_API QWidget* KqClientWidgetOf(const CKQWindow* window);
KQGU_API QMenu* KqMenuOf(const CKQMenu* menu);

KQGU_API QString KqToUnicode(const char* text, int32_t length = -1);
KQGU_API QByteArray KqFromUnicode(const QString& text);

// A copy of the bitmap with its transparency; a null image for a null handle.
KQGU_API QImage KqImageOfBitmap(KQxBitmapHandle bitmap);

// Where a top-level window whose outer rectangle is `outer` goes to lie on a work area, and
// which area that is, by the rule the toolkit keeps its own frames with: on the area it
// overlaps most, or the nearest; inside when it fits. Device-independent pixels.
KQGU_API QPoint KqKeepOnWorkArea(const QRect& outer);
KQGU_API QRect KqWorkAreaFor(const QRect& outer);
// A device context over the host's painter, for IPanelElement::PaintBackground during the
// host's own paint. The host frees it.
KQGU_API KQxDCHandle KqCreatePainterDC(QPainter* painter);
KQGU_API void KqDestroyPainterDC(KQxDCHandle dc);
// A native font handle for IPanelSite::GetFont; free it with CKQFont::DestroyNativeFont.
KQGU_API KQxFontHandle KqCreateFontHandle(const QFont& font);
