// SPDX-License-Identifier: MIT
#include "host/toolkit/CKQWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>

#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQIcon.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/ToolkitInternals.h"
#include "platform/toolkit/WindowPeer.h"

namespace {

// Null both for a window without a peer and for a peer whose widget has gone, so the methods below
// need only one test.
QWidget* WidgetOf(const KqWindowPeer* peer) { return peer ? peer->Widget() : nullptr; }
// The widget is tested first, so a peer that outlived its widget is never asked for its client
// area.
QWidget* ClientOf(const KqWindowPeer* peer) {
    return peer && peer->Widget() ? peer->ClientWidget() : nullptr;
}

QPoint ToQ(const CKQxPoint& p) { return QPoint(p.x, p.y); }
CKQxPoint FromQ(const QPoint& p) { return CKQxPoint{p.x(), p.y()}; }

QRect ScreenGeometry() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 0, 0);
}

} // namespace

CKQWindow::CKQWindow() : nativeWindow{nullptr}, peer(nullptr) {}

CKQWindow::~CKQWindow() { Destroy(); }

// Keeps the peer and the native handle in step, and leaves deleting an earlier peer to the caller.
// When a widget dies by itself, WidgetGone passes in the peer already held: its widget is null by
// then, so only the handle is cleared.
void CKQWindow::SetPeer(KqWindowPeer* newPeer) {
    peer = newPeer;
    nativeWindow.handle = newPeer ? newPeer->Widget() : nullptr;
}

int CKQWindow::Attach(const _KQxWindow& native) {
    QWidget* widget = static_cast<QWidget*>(native.handle);
    // One widget answers to one window at most: a widget already in the peers' registry is
    // refused, and so is a second widget while this window still has one.
    if (Exists() || !widget || KqWindowPeer::Lookup(widget))
        return 0;
    delete peer;
    // The false marks the widget as not owned, so Destroy and Detach take this wrapper away and
    // leave the widget to its host.
    auto* wrapper = new (std::nothrow) KqWindowPeer(this, widget, false);
    if (!wrapper)
        return 0;
    wrapper->WatchToolTips(widget);
    SetPeer(wrapper);
    return 1;
}

void CKQWindow::Detach() { Destroy(); }

int CKQWindow::Destroy() {
    if (!peer)
        return 0;
    KqWindowPeer* old = peer;
    // Read before the peer goes. The result is 1 only if a widget was still there, not merely a
    // peer left over from one.
    int had = old->Widget() ? 1 : 0;
    // The window lets go of the peer before deleting it, so whatever runs while the widget is torn
    // down finds a window without one, and a nested Destroy returns 0 instead of deleting twice.
    SetPeer(nullptr);
    delete old;
    return had;
}

int CKQWindow::Exists() const { return WidgetOf(peer) ? 1 : 0; }

int CKQWindow::Show(int show) {
    QWidget* w = WidgetOf(peer);
    if (!w)
        return 0;
    w->setVisible(show != 0);
    return 1;
}

int CKQWindow::IsShown() const {
    QWidget* w = WidgetOf(peer);
    return w && w->isVisible() ? 1 : 0;
}

int CKQWindow::Enable(int enable) {
    QWidget* w = WidgetOf(peer);
    if (!w)
        return 0;
    w->setEnabled(enable != 0);
    return 1;
}

int CKQWindow::IsEnabled() const {
    QWidget* w = WidgetOf(peer);
    return w && w->isEnabled() ? 1 : 0;
}

int CKQWindow::SetFocus() {
    QWidget* w = WidgetOf(peer);
    if (!w)
        return 0;
    w->setFocus(Qt::OtherFocusReason);
    return 1;
}

int CKQWindow::Move(const CKQxPoint& position) {
    QWidget* w = WidgetOf(peer);
    if (!w)
        return 0;
    w->move(ToQ(position));
    return 1;
}

int CKQWindow::SetSize(const CKQxSize& size) {
    if (!WidgetOf(peer))
        return 0;
    // The peer does the sizing because the size of a top-level window counts its frame. With a
    // frame of 16 by 39, asking for 400 by 300 resizes the widget to 384 by 261; below zero it
    // stops at 0.
    peer->SetSize(size);
    return 1;
}

int CKQWindow::MoveAndSize(const CKQxRect& rect) {
    if (!Move(CKQxPoint{rect.left, rect.top}))
        return 0;
    // Right and bottom lie just outside the rectangle: {10, 20, 110, 70} moves to 10, 20 and gives
    // a size of 100 by 50.
    return SetSize(CKQxSize{rect.right - rect.left, rect.bottom - rect.top});
}

CKQxPoint CKQWindow::GetPosition() const {
    QWidget* w = WidgetOf(peer);
    return w ? FromQ(w->pos()) : CKQxPoint{0, 0};
}

CKQxSize CKQWindow::GetSize() const { return WidgetOf(peer) ? peer->Size() : CKQxSize{0, 0}; }

CKQxRect CKQWindow::GetClientRect() const {
    // The desktop window has no peer, so its size comes from the primary screen, and is empty if
    // there is none.
    if (this == GetDesktopWindow()) {
        QRect s = ScreenGeometry();
        return CKQxRect{0, 0, s.width(), s.height()};
    }
    QWidget* c = ClientOf(peer);
    return c ? CKQxRect{0, 0, c->width(), c->height()} : CKQxRect{0, 0, 0, 0};
}

CKQxRect CKQWindow::GetWindowRect() const {
    QWidget* w = WidgetOf(peer);
    if (!w)
        return CKQxRect{0, 0, 0, 0};
    // For a top-level window pos() is the corner of the frame, which matches Size() with the frame
    // counted in; mapToGlobal would give the corner inside it. A child's pos() is relative to its
    // parent and has to be mapped.
    QPoint origin = w->isWindow() ? w->pos() : w->mapToGlobal(QPoint(0, 0));
    CKQxSize size = peer->Size();
    return CKQxRect{origin.x(), origin.y(), origin.x() + size.cx, origin.y() + size.cy};
}

// Without a widget the point stays as it is, which is also the right answer for the desktop
// window.
void CKQWindow::ClientToScreen(CKQxPoint& point) const {
    if (QWidget* c = ClientOf(peer))
        point = FromQ(c->mapToGlobal(ToQ(point)));
}

void CKQWindow::ScreenToClient(CKQxPoint& point) const {
    if (QWidget* c = ClientOf(peer))
        point = FromQ(c->mapFromGlobal(ToQ(point)));
}

void CKQWindow::ClientToScreen(CKQxRect& rect) const {
    CKQxPoint a{rect.left, rect.top}, b{rect.right, rect.bottom};
    ClientToScreen(a);
    ClientToScreen(b);
    rect = CKQxRect{a.x, a.y, b.x, b.y};
}

void CKQWindow::ScreenToClient(CKQxRect& rect) const {
    CKQxPoint a{rect.left, rect.top}, b{rect.right, rect.bottom};
    ScreenToClient(a);
    ScreenToClient(b);
    rect = CKQxRect{a.x, a.y, b.x, b.y};
}

int CKQWindow::SetFont(const CKQFont& font, int redraw) {
    QWidget* w = WidgetOf(peer);
    const QFont* qfont = KqFontOf(font);
    // Both are tested before anything is stored, so a failed call leaves the earlier font in
    // place.
    if (!w || !qfont)
        return 0;
    peer->font = font;
    peer->hasFont = peer->font.IsValid();
    w->setFont(*qfont);
    if (redraw)
        w->update();
    return 1;
}

// The pointer leads into the peer: it ends with the peer, and a later SetFont changes the font
// behind it.
const CKQFont* CKQWindow::GetFont() const {
    return peer && peer->hasFont ? &peer->font : nullptr;
}

int CKQWindow::SetText(const char* text) {
    if (!WidgetOf(peer))
        return 0;
    peer->SetText(kqtext::ToUnicode(text));
    // Comes after the new text is set, since the accessible name is taken from the visible text
    // when none was given.
    peer->UpdateAccessibleText();
    return 1;
}

int32_t CKQWindow::GetText(char* buffer, int32_t size) const {
    if (!buffer || size < 1)
        return 0;
    // A usable buffer is left holding an empty string even when there is no widget to ask.
    if (!WidgetOf(peer)) {
        buffer[0] = 0;
        return 0;
    }
    int32_t n = kqtext::CopyOut(peer->Text(), buffer, size);
    return n < 0 ? 0 : n;
}

int CKQWindow::SetParent(CKQWindow* parent) {
    QWidget* w = WidgetOf(peer);
    if (!w)
        return 0;
    QWidget* target = parent ? ClientOf(parent->peer) : nullptr;
    // A parent without a widget is refused; going on with a null target would turn the window into
    // a top-level one.
    if (parent && !target)
        return 0;
    // Qt hides a widget and moves it to 0, 0 when its parent changes, so both states are read
    // first. isHidden() tells the widget's own state, while isVisible() would also be false under
    // a hidden parent.
    bool visible = !w->isHidden();
    QPoint position = w->pos();
    w->setParent(target);
    if (target) {
        w->move(position);
        if (visible)
            w->show();
    }
    return 1;
}

CKQWindow* CKQWindow::GetParent() const {
    QWidget* w = WidgetOf(peer);
    if (!w)
        return nullptr;
    // A top-level window reports the desktop even if its widget has a Qt parent; that one is found
    // by GetOwner.
    if (w->isWindow())
        return GetDesktopWindow();
    // Widgets without a window of their own may lie in between, so the walk goes up to the nearest
    // registered one.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (CKQWindow* found = KqWindowPeer::Lookup(p))
            return found;
    return nullptr;
}

CKQWindow* CKQWindow::GetOwner() const {
    QWidget* w = WidgetOf(peer);
    if (!w || !w->isWindow())
        return nullptr;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (CKQWindow* found = KqWindowPeer::Lookup(p))
            return found;
    return nullptr;
}

CKQWindow* CKQWindow::GetDesktopWindow() {
    // It has no native window: its client coordinates are the screen's.
    static CKQWindow desktop;
    return &desktop;
}

int CKQWindow::RepaintRect(const CKQxRect* rect, int) {
    QWidget* c = ClientOf(peer);
    if (!c)
        return 0;
    // A null rectangle means the whole client area. update() only queues the painting, so nothing
    // is drawn before this returns.
    if (rect)
        c->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        c->update();
    return 1;
}

int CKQWindow::SetIcon(const CKQIcon& icon, int) {
    QWidget* w = WidgetOf(peer);
    const QIcon* qicon = KqIconOf(icon.GetHandle());
    if (!w || !qicon)
        return 0;
    // The icon goes to the top-level window around this one, so setting it on a child changes the
    // icon of the whole frame.
    w->window()->setWindowIcon(*qicon);
    return 1;
}

intptr_t CKQWindow::SendMessageA(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    intptr_t result = 0;
    // The peer has the first say, and its result counts only if it reports the message as handled.
    // Otherwise the message goes to OnEvent as a native event, for which CKQWindow's own version
    // returns 0.
    if (peer && peer->Widget() && peer->Message(message, wParam, lParam, &result))
        return result;
    // Without its widget a list has no item rectangles to give.
    if (message == KQ_MSG_GETITEMRECT)
        return -1;
    CKQEvent event(KQ_EVENT_NATIVE, message);
    event.Word(1) = reinterpret_cast<uintptr_t>(this);
    event.Word(3) = wParam;
    event.Word(4) = static_cast<uintptr_t>(lParam);
    event.Word(5) = message;
    return OnEvent(event);
}

int CKQWindow::OnEvent(CKQEvent& event) {
    switch (event.classWord) {
    case KQ_EVENT_NOTIFY:
    case KQ_EVENT_COMMAND:
    case KQ_EVENT_FOCUS:
        return NotifyObservers(event);
    case KQ_EVENT_WINDOW:
        if (event.typeWord == KQ_WINDOW_SETCURSOR)
            KqRestoreArrowCursor(ClientOf(peer));
        return 0;
    default:
        return 0;
    }
}

// ---- XKQWindow ------------------------------------------------------------------------------

CKQWindow* XKQWindow::GetKQWindow(const _KQxWindow* native) {
    if (!native || !native->handle)
        return nullptr;
    // The handle is only looked up as a key and never followed, so a widget no window has
    // registered simply gives null.
    return KqWindowPeer::Lookup(static_cast<const QWidget*>(native->handle));
}

int XKQWindow::AddToolTip(const char* text) {
    if (!Exists())
        return 0;
    KqWindowPeer* p = GetPeer();
    bool replaced = false;
    for (KqWindowPeer::Tip& tip : p->tips) {
        if (tip.wholeWindow) {
            replaced = true;
            break;
        }
    }
    // The window's own tip goes to the front, where RemoveAllToolTips looks for it, and exists at
    // most once: a second call changes only the text. Tips for rectangles move up by one index,
    // but are still tried first when a tip is shown.
    if (!replaced)
        p->tips.insert(p->tips.begin(), KqWindowPeer::Tip{true, CKQxRect{0, 0, 0, 0}});
    p->wholeText = kqtext::ToUnicode(text);
    p->UpdateAccessibleText();
    return 1;
}

int XKQWindow::AddToolTip(const CKQxRect& rect, const char* text) {
    if (!Exists())
        return 0;
    // Also 0 when the peer has no room for the text; the tips kept before are then unchanged.
    return GetPeer()->AddRectTip(rect, text) ? 1 : 0;
}

int XKQWindow::RemoveAllToolTips() {
    if (!Exists())
        return 0;
    KqWindowPeer* p = GetPeer();
    // Has to be read before the tips are cleared.
    const bool hadWhole = !p->tips.empty() && p->tips.front().wholeWindow;
    p->RemoveAllTips();
    // Lines' tips come and go with scrolling; only the window's own changes what it is called.
    if (hadWhole)
        p->UpdateAccessibleText();
    return 1;
}

namespace {
int SetAccessibleTextOf(CKQWindow* window, const char* name, const char* description) {
    if (!window || !window->Exists())
        return 0;
    KqWindowPeer* p = window->GetPeer();
    // A null or empty name brings back the fallbacks: the visible text without its mnemonics, then
    // the tip of the whole window.
    p->accessibleName = name ? kqtext::ToUnicode(name) : QString();
    p->accessibleDescription = description ? kqtext::ToUnicode(description) : QString();
    p->UpdateAccessibleText();
    return 1;
}
} // namespace

int XKQWindow::SetAccessibleText(const char* name, const char* description) {
    return SetAccessibleTextOf(this, name, description);
}

extern "C" int KqSetAccessibleText(CKQWindow* window, const char* name, const char* description) {
    return SetAccessibleTextOf(window, name, description);
}

// The caller owns the window returned, and deleting it leaves the native widget alive. Null if the
// widget is missing or already has a window.
extern "C" CKQWindow* KqAdoptNativeWindow(const _KQxWindow* native) {
    if (!native)
        return nullptr;
    auto* window = new (std::nothrow) CKQWindow;
    if (window && !window->Attach(*native)) {
        delete window;
        return nullptr;
    }
    return window;
}

int32_t XKQWindow::GetToolTipCount() const {
    return Exists() ? static_cast<int32_t>(GetPeer()->tips.size()) : 0;
}

int XKQWindow::GetToolTip(int32_t index, CKQxRect* rect, char* text, int32_t size) const {
    // The count is 0 without a widget, so this test also keeps the lines below from using a
    // missing peer.
    if (index < 0 || index >= GetToolTipCount())
        return 0;
    const KqWindowPeer::Tip& tip = GetPeer()->tips[static_cast<size_t>(index)];
    // Rectangles are kept shifted by the peer's tip origin, so this gives the place in client
    // coordinates as of now; the whole window's tip gives an empty rectangle.
    if (rect)
        *rect = GetPeer()->ClientRectOf(tip);
    if (text && size > 0)
        GetPeer()->CopyTipText(tip, text, size);
    return 1;
}
