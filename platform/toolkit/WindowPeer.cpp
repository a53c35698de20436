#include "platform/toolkit/WindowPeer.h"

#include <QEvent>
#include <QHash>
#include <QHelpEvent>
#include <QToolTip>

#include <new>

#include "host/toolkit/CKQSystemInfo.h"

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

bool KqWindowPeer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == ClientWidget() && !tips.empty())
        return ShowToolTip(ClientWidget(), static_cast<QHelpEvent*>(event));
    return false;
}

bool KqWindowPeer::ShowToolTip(QWidget* target, QHelpEvent* event) {
    const Tip* whole = nullptr;
    for (const Tip& tip : tips) {
        if (tip.wholeWindow) {
            if (!whole)
                whole = &tip;
            continue;
        }
        if (Contains(tip.rect, event->pos())) {
            // The tip goes away as soon as the mouse leaves its rectangle.
            QRect area(tip.rect.left, tip.rect.top, tip.rect.right - tip.rect.left,
                       tip.rect.bottom - tip.rect.top);
            QToolTip::showText(event->globalPos(), tip.text, target, area);
            return true;
        }
    }
    if (whole) {
        QToolTip::showText(event->globalPos(), whole->text, target);
        return true;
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
