// SPDX-License-Identifier: MIT
#include "platform/toolkit/QtBridge.h"

#include <QPainter>

#include <new>

#include "host/toolkit/CKQMenu.h"
#include "host/toolkit/CKQWindow.h"
#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/DeviceContextInternals.h"
#include "platform/toolkit/MenuPeer.h"
#include "platform/toolkit/ToolkitInternals.h"
#include "platform/toolkit/WindowPeer.h"

// Gives Qt-level access to toolkit objects: windows and menus lead through their peers to the
// widgets, while bitmaps, painters and fonts cross to or from native handles. A null window or
// menu, or one without a peer, gives null. A window's peer is settled before its widget is read.
QWidget* KqWidgetOf(const CKQWindow* window) {
    KqWindowPeer* peer = window ? window->GetPeer() : nullptr;
    if (!peer)
        return nullptr;
    peer->Settle();
    return peer->Widget();
}

QWidget* KqClientWidgetOf(const CKQWindow* window) {
    // Asking KqWidgetOf first settles the peer and rules out a null one before it is dereferenced
    // here.
    return KqWidgetOf(window) ? window->GetPeer()->ClientWidget() : nullptr;
}

QMenu* KqMenuOf(const CKQMenu* menu) {
    return menu && menu->GetPeer() ? menu->GetPeer()->Menu() : nullptr;
}

QString KqToUnicode(const char* text, int32_t length) { return kqtext::ToUnicode(text, length); }

QByteArray KqFromUnicode(const QString& text) { return kqtext::FromUnicode(text); }

QImage KqImageOfBitmap(KQxBitmapHandle bitmap) {
    const QImage* image = KqImageOf(bitmap);
    return image ? *image : QImage();
}

KQxDCHandle KqCreatePainterDC(QPainter* painter) {
    return KqCreateDC(painter, painter ? painter->font() : QFont());
}

void KqDestroyPainterDC(KQxDCHandle dc) { KqDestroyDC(static_cast<KqNativeDC*>(dc)); }

KQxFontHandle KqCreateFontHandle(const QFont& font) {
    // Gives a null handle, not an exception, when the allocation fails.
    return new (std::nothrow) KqNativeFont{font};
}
