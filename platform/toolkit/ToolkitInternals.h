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
