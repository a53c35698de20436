// SPDX-License-Identifier: MIT
// The widget side of a toolkit window: which widget stands behind it, which of its widgets
// is the client area, its font and tooltips, and the registry that turns a native handle
// back into the toolkit window.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <new>
#include <utility>
#include <string>
#include <vector>

#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQWindow.h"

class QHelpEvent;
class QKeyEvent;
class QPainter;

class KqWindowPeer : public QObject {
public:
    // Registers the widget as the window's native window. An owned widget is deleted with
    // the peer; a wrapped one is only let go.
    KqWindowPeer(CKQWindow* window, QWidget* widget, bool owned);
    ~KqWindowPeer() override;

    enum Kind { Plain, List, Popup, Button, Frame };
    // Which widget class stands behind the peer, so that a control never treats another
    // kind's widget as its own.
    virtual Kind WidgetKind() const { return Plain; }

    CKQWindow* Window() const { return window; }
    QWidget* Widget() const { return widget.data(); }
    bool Owned() const { return owned; }
    // The widget whose coordinates are the window's client coordinates.
    virtual QWidget* ClientWidget() const { return widget.data(); }
    // Brings the widget up to date with everything the window was told, before code outside
    // the toolkit reads the widget itself.
    virtual void Settle() {}
    // Outer size and size changes; top-level windows count their frame in.
    virtual CKQxSize Size() const;
    virtual void SetSize(const CKQxSize& size);
    // Messages the widget answers itself; false leaves the message to OnEvent.
    virtual bool Message(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result);
    // The window text: a title unless the widget shows a text of its own.
    virtual void SetText(const QString& text);
    virtual QString Text() const;

    // Tooltips. A rectangle tooltip is given in client coordinates but kept in content
    // coordinates (the client's plus TipOrigin at the time it was given), so that a view
    // moving over the same content moves none of them; it is mapped back when asked for
    // and when the mouse rests.
    //
    // A list gives a tooltip to every wide line after each refill, mostly the same lines
    // again, and few of them are ever shown: a rectangle tip keeps the bytes it was given
    // (in one block for all of them) and is read in their code page only when it is shown or
    // asked for.
    //
    // A tip holds no text of its own (the whole window's is wholeText), so letting a long
    // list's tips go frees nothing one by one.
    struct Tip {
        bool wholeWindow;
        CKQxRect rect;  // content coordinates; unused for the whole window's
        uint32_t offset = 0;  // a rectangle tip's bytes in tipBytes
        int32_t length = 0;
        unsigned int codePage = 0;
    };
    std::vector<Tip> tips;
    std::string tipBytes;
    QString wholeText;  // the whole window's tip, while tips holds it
    void WatchToolTips(QWidget* target);
    // The bytes are in the code page now in force. False when there is no room for them.
    bool AddRectTip(const CKQxRect& clientRect, const char* text);
    void RemoveAllTips();
    QString TipText(const Tip& tip) const;
    // Copies the tip's text in the code page now in force, as CopyBytes does.
    void CopyTipText(const Tip& tip, char* buffer, int32_t size) const;
    CKQxRect ClientRectOf(const Tip& tip) const;
    // Where the client area's origin lies in the content; only a scrolling view moves it.
    virtual QPoint TipOrigin() const { return QPoint(); }
    // The rectangle tooltip over a client point, or null.
    const Tip* RectTipAt(const QPoint& clientPoint) const;

    // The name and description given for assistive tools; empty ones are derived (see
    // XKQWindow::SetAccessibleText). UpdateAccessibleText applies them to the widget after a
    // change of any of their sources.
    QString accessibleName;
    QString accessibleDescription;
    void UpdateAccessibleText();
    // The text a person sees on the window, mnemonic marks included.
    virtual QString VisibleText() const { return Text(); }

    // The font the window was given.
    CKQFont font;
    bool hasFont = false;

    // The painter of the paint event being delivered, for CKQPaintDC.
    QPainter* painter = nullptr;

    static CKQWindow* Lookup(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ShowToolTip(QWidget* target, QHelpEvent* event);
    bool OfferCommandKey(QKeyEvent* event);
    void WidgetGone();

    CKQWindow* window;
    QPointer<QWidget> widget;
    const QWidget* key;
    bool owned;
};

// The widget over which the cursor event being delivered happened; SetCursor acts there.
QWidget* KqCursorTarget();
class KqCursorScope {
public:
    explicit KqCursorScope(QWidget* target);
    ~KqCursorScope();

private:
    QPointer<QWidget> previous;
};

// Deletes a widget the toolkit made. While an event of the toolkit is being delivered the
// widget may be on the call stack, so it is hidden now and handed to the event loop when the
// outermost delivery ends.
void KqDisposeWidget(QWidget* widget);

// Events travel from widgets to their windows through this counter, so that a window
// destroyed by its own event handler is not deleted under the widget's feet, not even by a
// loop that the handler runs (a menu's), which would run a deferred deletion at once.
class KqDeliveryScope {
public:
    KqDeliveryScope() { ++depth; }
    ~KqDeliveryScope();
    static bool Active() { return depth > 0; }

private:
    static int depth;
};

// The peer behind the window when it stands for a widget of the kind (whose peers are of
// the class), or null: a control never treats another kind's widget as its own.
template <class Peer>
Peer* KqPeerOfKind(const CKQWindow* window, KqWindowPeer::Kind kind) {
    KqWindowPeer* peer = window->GetPeer();
    return peer && peer->WidgetKind() == kind ? static_cast<Peer*>(peer) : nullptr;
}

// A child control's widget inside the parent's client area and the peer over it, which the
// control takes. Both null when the control exists already, the parent has no widget, or
// memory ran out; the caller gives the control its id and the widget its place.
template <class Widget, class Peer>
std::pair<Widget*, Peer*> KqMakeControl(CKQWindow* control, CKQWindow* parent) {
    if (control->Exists() || !parent || !parent->GetPeer() || !parent->GetPeer()->Widget())
        return {nullptr, nullptr};
    control->Destroy();
    auto* widget = new (std::nothrow) Widget(parent->GetPeer()->ClientWidget());
    if (!widget)
        return {nullptr, nullptr};
    auto* peer = new (std::nothrow) Peer(control, widget);
    if (!peer) {
        delete widget;
        return {nullptr, nullptr};
    }
    control->SetPeer(peer);
    return {widget, peer};
}

// What a control's style says of its widget at Create: enabled unless disabled, shown only
// when visible.
void KqApplyCreateStyle(QWidget* widget, uint32_t style);
