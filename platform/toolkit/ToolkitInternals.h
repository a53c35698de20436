// SPDX-License-Identifier: MIT
// What the toolkit's parts share behind the declarations: the native objects behind the
// handles, and the cursor bookkeeping.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QImage>

#include <cstdint>

#include "host/toolkit/CKQColor.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/ToolkitApi.h"

class QPoint;
class QRect;
class QWidget;

// A native font handle points to one of these; the handle's owner deletes it.
struct KqNativeFont {
    QFont font;
};
// A native bitmap handle.
struct KqNativeBitmap {
    QImage image;
};
// A native icon handle.
struct KqNativeIcon {
    QIcon icon;
};

const QFont* KqFontOf(const CKQFont& font);
const QIcon* KqIconOf(KQxIconHandle icon);
const QImage* KqImageOf(KQxBitmapHandle bitmap);
QColor KqColorOf(const CKQColor& color);

Qt::CursorShape KqCursorShape(uint32_t cursorId);
// The default handling of the cursor event: the arrow again.
void KqRestoreArrowCursor(QWidget* target);
void KqNoteCursor(uint32_t cursorId);

// Where a top-level window whose outer rectangle is `outer` goes to lie on a work area: on
// the one it overlaps most, or the nearest when it is off every screen. Along each axis it
// ends up inside the area when it fits, and spanning it from edge to edge when it does not
// (at the area's left or top edge unless it spanned the area already).
// Coordinates are the widgets' own, device-independent pixels, like every geometry of
// CKQSystemInfo.
// Exported for hosts through QtBridge.h, so that a host keeps its windows by the same rule.
KQGU_API QPoint KqKeepOnWorkArea(const QRect& outer);
// The work area of that rule: the one the window overlaps most, or the nearest; empty when
// there is none.
KQGU_API QRect KqWorkAreaFor(const QRect& outer);
