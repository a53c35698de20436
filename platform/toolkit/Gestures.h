// SPDX-License-Identifier: MIT
// The table of user gestures and the events they raise, kept in one place. Widgets report
// gestures here; each function builds the event and delivers it to the window's OnEvent.
//
// | gesture                                         | class, type            | words              |
// |-------------------------------------------------|------------------------|--------------------|
// | user picks an item in a popup list              | NOTIFY, SELECT         | 1 control, 3 id    |
// | double click on a list                          | NOTIFY, DOUBLECLICK    | 1 control, 3 id    |
// | Enter on a list                                 | NOTIFY, ENTER          | 1 control, 3 id    |
// | command chosen in a button's menu               | NOTIFY, MENUCOMMAND    | 1, 3 id, 4 command |
// | right click, Menu key, Shift+F10 on a list      | NOTIFY, CONTEXT        | 1, 3 item, 4 point |
// | Delete or F2 on a list                          | NOTIFY, KEY            | 1, 3 id, 4 key     |
// | plain button clicked, frame menu item chosen    | COMMAND, CONTROL       | 1, 3 id, 4 command |
// | mouse moves over a window                       | WINDOW, SETCURSOR      |                    |
// | list scrolled / resized, frame's client resized | WINDOW, SCROLLED / RESIZED                  |
// | frame moved / painted / close requested         | WINDOW, MOVED / PAINT / CLOSE               |
// | keyboard focus comes / goes                     | FOCUS, GAINED / LOST   | 1 control          |
// | frame asks for its tracking limits              | NATIVE, 36             | 4 record, 5 = 36   |
#pragma once

#include <QPoint>

#include <cstdint>

#include "host/toolkit/CKQEvent.h"

class KqWindowPeer;
class QKeyEvent;
struct KQxMinMaxInfo;

namespace kqgesture {

int ItemPicked(KqWindowPeer* peer, int32_t childId);
int DoubleClicked(KqWindowPeer* peer, int32_t childId);
int EnterPressed(KqWindowPeer* peer, int32_t childId);
int MenuCommandChosen(KqWindowPeer* peer, int32_t childId, uint32_t commandId);
// The point is in client coordinates.
int ContextRequested(KqWindowPeer* peer, int32_t item, const QPoint& point);
int ControlCommand(KqWindowPeer* peer, int32_t childId, uint32_t commandId);
// `key` is one of the KQ_KEY_ codes.
int CommandKeyPressed(KqWindowPeer* peer, int32_t childId, uint32_t key);
int CursorOver(KqWindowPeer* peer);
int Scrolled(KqWindowPeer* peer);
int Resized(KqWindowPeer* peer);
int FrameMoved(KqWindowPeer* peer);
int FramePainted(KqWindowPeer* peer);
int FrameCloseRequested(KqWindowPeer* peer);
int FocusChanged(KqWindowPeer* peer, bool gained);
int TrackingLimits(KqWindowPeer* peer, KQxMinMaxInfo* limits);

// The keys that ask for a context menu: the Menu key and Shift+F10.
bool IsContextKey(const QKeyEvent* event);
bool IsEnterKey(const QKeyEvent* event);
// The KQ_KEY_ code of a command key pressed without modifiers; 0 for any other key.
uint32_t CommandKeyOf(const QKeyEvent* event);

} // namespace kqgesture
