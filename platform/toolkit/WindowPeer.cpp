// SPDX-License-Identifier: MIT
#include "platform/toolkit/WindowPeer.h"

#include <QEvent>
#include <QHash>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

#include <cstring>

#include <new>

#include "host/toolkit/CKQControl.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "platform/kernel/kqkernel.h"
#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/Gestures.h"

int KqDeliveryScope::depth = 0;

namespace {

QHash<const QWidget*, CKQWindow*>& Registry() {
    static QHash<const QWidget*, CKQWindow*> registry;
    return registry;
}

bool Contains(const CKQxRect& r, const QPoint& p) {
    return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

} // namespace

KqWindowPeer::KqWindowPeer(CKQWindow* owner, QWidget* w, bool ownsWidget)
    : window(owner), widget(w), key(w), owned(ownsWidget) {
    Registry().insert(w, owner);
    connect(w, &QObject::destroyed, this, [this]() { WidgetGone(); });
    // Keys reach the widget itself whatever its client area is.
    w->installEventFilter(this);
}

KqWindowPeer::~KqWindowPeer() {
    if (key && Registry().value(key) == window)
        Registry().remove(key);
    // Whatever the widget reports while it goes must not reach a window that is going too.
    window = nullptr;
    if (QWidget* watched = widget.data())
        QObject::disconnect(watched, nullptr, this, nullptr);
    QWidget* w = widget.data();
    if (w && owned)
        KqDisposeWidget(w);
}

void KqWindowPeer::WidgetGone() {
    // The widget went with its parent or its host; the window stays, without a native
    // window, until it is destroyed or made again.
    if (key && Registry().value(key) == window)
        Registry().remove(key);
    key = nullptr;
    widget = nullptr;
    if (window)
        window->SetPeer(this);
}

CKQWindow* KqWindowPeer::Lookup(const QWidget* w) {
    if (!w)
        return nullptr;
    return Registry().value(w, nullptr);
}

CKQxSize KqWindowPeer::Size() const {
    QWidget* w = widget.data();
    if (!w)
        return CKQxSize{0, 0};
    if (w->isWindow()) {
        CKQxSize frame{0, 0};
        CKQSystemInfo::GetFrameSize(&frame, 0);
        return CKQxSize{w->width() + frame.cx, w->height() + frame.cy};
    }
    return CKQxSize{w->width(), w->height()};
}

void KqWindowPeer::SetSize(const CKQxSize& size) {
    QWidget* w = widget.data();
    if (!w)
        return;
    int cx = size.cx, cy = size.cy;
    if (w->isWindow()) {
        CKQxSize frame{0, 0};
        CKQSystemInfo::GetFrameSize(&frame, 0);
        cx -= frame.cx;
        cy -= frame.cy;
    }
    w->resize(cx < 0 ? 0 : cx, cy < 0 ? 0 : cy);
}

bool KqWindowPeer::Message(uint32_t, uintptr_t, intptr_t, intptr_t*) { return false; }

void KqWindowPeer::SetText(const QString& text) {
    if (QWidget* w = widget.data())
        w->setWindowTitle(text);
}

QString KqWindowPeer::Text() const {
    QWidget* w = widget.data();
    return w ? w->windowTitle() : QString();
}

void KqWindowPeer::WatchToolTips(QWidget* target) {
    if (target)
        target->installEventFilter(this);
}

bool KqWindowPeer::AddRectTip(const CKQxRect& r, const char* text) {
    const QPoint origin = TipOrigin();
    const size_t length = text ? std::strlen(text) : 0;
    if (tipBytes.size() + length + 1 > size_t(1) << 31)
        return false;
    const size_t before = tipBytes.size();
    try {
        tipBytes.append(text ? text : "", length);
        tipBytes.push_back('\0');
        Tip tip{false, CKQxRect{r.left + origin.x(), r.top + origin.y(), r.right + origin.x(),
                                r.bottom + origin.y()}};
        tip.offset = static_cast<uint32_t>(before);
        tip.length = static_cast<int32_t>(length);
        tip.codePage = GetACP();
        tips.push_back(tip);
    } catch (const std::bad_alloc&) {
        tipBytes.resize(before);
        return false;
    }
    return true;
}

void KqWindowPeer::RemoveAllTips() {
    tips.clear();
    if (!wholeText.isNull())
        wholeText = QString();
    // The room stays: the same tips mostly come back at once.
    tipBytes.clear();
}

QString KqWindowPeer::TipText(const Tip& tip) const {
    if (tip.wholeWindow)
        return wholeText;
    return kqtext::ToUnicodeIn(tip.codePage, tipBytes.data() + tip.offset, tip.length);
}

void KqWindowPeer::CopyTipText(const Tip& tip, char* buffer, int32_t size) const {
    if (!tip.wholeWindow && tip.codePage == GetACP())
        kqtext::CopyBytes(tipBytes.data() + tip.offset, tip.length, buffer, size);
    else
        kqtext::CopyOut(TipText(tip), buffer, size);
}

CKQxRect KqWindowPeer::ClientRectOf(const Tip& tip) const {
    if (tip.wholeWindow)
        return tip.rect;
    const QPoint origin = TipOrigin();
    return CKQxRect{tip.rect.left - origin.x(), tip.rect.top - origin.y(),
                    tip.rect.right - origin.x(), tip.rect.bottom - origin.y()};
}

const KqWindowPeer::Tip* KqWindowPeer::RectTipAt(const QPoint& clientPoint) const {
    const QPoint at = clientPoint + TipOrigin();
    for (const Tip& tip : tips)
        if (!tip.wholeWindow && Contains(tip.rect, at))
            return &tip;
    return nullptr;
}

bool KqWindowPeer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == ClientWidget() && !tips.empty())
        return ShowToolTip(ClientWidget(), static_cast<QHelpEvent*>(event));
    if (event->type() == QEvent::KeyPress && watched == widget.data())
        return OfferCommandKey(static_cast<QKeyEvent*>(event));
    return false;
}

bool KqWindowPeer::OfferCommandKey(QKeyEvent* event) {
    // Lists offer their owner the keys that act on their current item; a key the owner
    // leaves goes on to the list.
    if (WidgetKind() != List && WidgetKind() != Popup)
        return false;
    const uint32_t code = kqgesture::CommandKeyOf(event);
    if (!code || !window)
        return false;
    const int32_t childId = static_cast<CKQControl*>(window)->GetId();
    if (!kqgesture::CommandKeyPressed(this, childId, code))
        return false;
    event->accept();
    return true;
}

namespace {
// "&Edit..." reads "Edit..."; "&&" stands for one ampersand.
QString WithoutMnemonics(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain.append(text.at(i));
    }
    return plain;
}
} // namespace

void KqWindowPeer::UpdateAccessibleText() {
    QWidget* w = widget.data();
    if (!w)
        return;
    QString wholeTip;
    for (const Tip& tip : tips)
        if (tip.wholeWindow) {
            wholeTip = wholeText;
            break;
        }
    QString name = accessibleName;
    if (name.isEmpty())
        name = WithoutMnemonics(VisibleText());
    if (name.isEmpty())
        name = wholeTip;
    QString description = accessibleDescription;
    if (description.isEmpty() && wholeTip != name)
        description = wholeTip;
    w->setAccessibleName(name);
    w->setAccessibleDescription(description);
}

bool KqWindowPeer::ShowToolTip(QWidget* target, QHelpEvent* event) {
    if (const Tip* tip = RectTipAt(event->pos())) {
        // The tip goes away as soon as the mouse leaves its rectangle.
        const CKQxRect r = ClientRectOf(*tip);
        QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
        QToolTip::showText(event->globalPos(), TipText(*tip), target, area);
        return true;
    }
    for (const Tip& tip : tips) {
        if (tip.wholeWindow) {
            QToolTip::showText(event->globalPos(), wholeText, target);
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

namespace {
// Widgets disposed of during a delivery; a parent may take one with it before its turn.
std::vector<QPointer<QWidget>>& AwaitingDeletion() {
    static std::vector<QPointer<QWidget>> waiting;
    return waiting;
}
} // namespace

KqDeliveryScope::~KqDeliveryScope() {
    if (--depth > 0)
        return;
    // Every handler has returned, and every loop run inside one has ended; the loop that
    // runs this outermost delivery deletes them once the widget's own event code is done.
    std::vector<QPointer<QWidget>> waiting;
    waiting.swap(AwaitingDeletion());
    for (const QPointer<QWidget>& widget : waiting)
        if (widget)
            widget->deleteLater();
}

void KqDisposeWidget(QWidget* widget) {
    if (!widget)
        return;
    if (KqDeliveryScope::Active()) {
        widget->hide();
        try {
            AwaitingDeletion().emplace_back(widget);
        } catch (const std::bad_alloc&) {
            // Without room to wait, the event loop's own deferral is the next best.
            widget->deleteLater();
        }
    } else {
        delete widget;
    }
}

void KqApplyCreateStyle(QWidget* widget, uint32_t style) {
    widget->setEnabled(!(style & KQ_WS_DISABLED));
    widget->setVisible((style & KQ_WS_VISIBLE) != 0);
}
