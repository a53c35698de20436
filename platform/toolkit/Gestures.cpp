// SPDX-License-Identifier: MIT
#include "platform/toolkit/Gestures.h"

#include <QKeyEvent>

#include "host/toolkit/CKQFrame.h"
#include "platform/toolkit/WindowPeer.h"

namespace kqgesture {
namespace {

// Turns gestures reported by widgets into events and hands each one synchronously to the window
// behind the peer, returning what its OnEvent returns. Notify fills the words shared by
// notifications, control commands and focus changes, while plain window events carry only class
// and type; both paths end in Deliver, where a null peer or one without a window gives 0. The key
// functions at the end touch no window and only classify a QKeyEvent.
int Deliver(KqWindowPeer* peer, CKQEvent& event) {
    if (!peer || !peer->Window())
        return 0;
    CKQWindow* window = peer->Window();
    // Lives until OnEvent has returned, so it spans the whole handler and any gesture reported
    // from inside it.
    KqDeliveryScope scope;
    return window->OnEvent(event);
}

int Notify(KqWindowPeer* peer, uint32_t eventClass, uint32_t type, int32_t word3,
           uintptr_t word4) {
    // Tested here as well as in Deliver, because word 1 is taken from the window before Deliver
    // runs.
    if (!peer || !peer->Window())
        return 0;
    CKQEvent event(eventClass, type);
    event.Word(1) = reinterpret_cast<uintptr_t>(peer->Window());
    event.SetWordInt(3, word3);
    event.Word(4) = word4;
    return Deliver(peer, event);
}

} // namespace

int ItemPicked(KqWindowPeer* peer, int32_t childId) {
    return Notify(peer, KQ_EVENT_NOTIFY, KQ_NOTIFY_SELECT, childId, 0);
}

int DoubleClicked(KqWindowPeer* peer, int32_t childId) {
    return Notify(peer, KQ_EVENT_NOTIFY, KQ_NOTIFY_DOUBLECLICK, childId, 0);
}

int EnterPressed(KqWindowPeer* peer, int32_t childId) {
    return Notify(peer, KQ_EVENT_NOTIFY, KQ_NOTIFY_ENTER, childId, 0);
}

int MenuCommandChosen(KqWindowPeer* peer, int32_t childId, uint32_t commandId) {
    return Notify(peer, KQ_EVENT_NOTIFY, KQ_NOTIFY_MENUCOMMAND, childId, commandId);
}

int ContextRequested(KqWindowPeer* peer, int32_t item, const QPoint& point) {
    // Both coordinates share word 4, since word 3 already holds the item.
    return Notify(peer, KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT, item,
                  CKQEvent::PackPoint(point.x(), point.y()));
}

int CommandKeyPressed(KqWindowPeer* peer, int32_t childId, uint32_t key) {
    return Notify(peer, KQ_EVENT_NOTIFY, KQ_NOTIFY_KEY, childId, key);
}

int ControlCommand(KqWindowPeer* peer, int32_t childId, uint32_t commandId) {
    return Notify(peer, KQ_EVENT_COMMAND, KQ_COMMAND_CONTROL, childId, commandId);
}

namespace {
int WindowEvent(KqWindowPeer* peer, uint32_t type) {
    CKQEvent event(KQ_EVENT_WINDOW, type);
    return Deliver(peer, event);
}
} // namespace

int CursorOver(KqWindowPeer* peer) { return WindowEvent(peer, KQ_WINDOW_SETCURSOR); }

int Scrolled(KqWindowPeer* peer) { return WindowEvent(peer, KQ_WINDOW_SCROLLED); }

int Resized(KqWindowPeer* peer) { return WindowEvent(peer, KQ_WINDOW_RESIZED); }

int FrameMoved(KqWindowPeer* peer) { return WindowEvent(peer, KQ_WINDOW_MOVED); }

int FramePainted(KqWindowPeer* peer) { return WindowEvent(peer, KQ_WINDOW_PAINT); }

int FrameCloseRequested(KqWindowPeer* peer) { return WindowEvent(peer, KQ_WINDOW_CLOSE); }

int FocusChanged(KqWindowPeer* peer, bool gained) {
    return Notify(peer, KQ_EVENT_FOCUS, gained ? KQ_FOCUS_GAINED : KQ_FOCUS_LOST, 0, 0);
}

int TrackingLimits(KqWindowPeer* peer, KQxMinMaxInfo* limits) {
    CKQEvent event(KQ_EVENT_NATIVE, KQ_MSG_GETMINMAXINFO);
    // The record travels by address, so it must stay valid until Deliver returns.
    event.Word(4) = reinterpret_cast<uintptr_t>(limits);
    event.Word(5) = KQ_MSG_GETMINMAXINFO;
    return Deliver(peer, event);
}

bool IsContextKey(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Menu)
        return true;
    // Other modifiers don't matter: Ctrl+Shift+F10 counts too, plain F10 does not.
    return event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier);
}

uint32_t CommandKeyOf(const QKeyEvent* event) {
    // Shift+Delete gives 0. The keypad modifier is not in the mask, so Delete on the keypad still
    // counts.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                              Qt::MetaModifier))
        return 0;
    switch (event->key()) {
    case Qt::Key_Delete:
        return KQ_KEY_DELETE;
    case Qt::Key_F2:
        return KQ_KEY_F2;
    default:
        return 0;
    }
}

bool IsEnterKey(const QKeyEvent* event) {
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace kqgesture
