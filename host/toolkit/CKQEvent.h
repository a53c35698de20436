// SPDX-License-Identifier: MIT
// An event as routers pass it on: a class word that observers select by mask, a type word,
// and five pointer-sized data words counted from 1.
#pragma once

#include <cstdint>

#include "host/Geometry.h"

// Event classes. A router's observer mask is tested against the class word bit by bit.
constexpr uint32_t KQ_EVENT_NOTIFY = 0x80000000u; // a control reports a user's gesture
constexpr uint32_t KQ_EVENT_COMMAND = 0x00000008u; // a command addressed to a control
constexpr uint32_t KQ_EVENT_WINDOW = 0x00000002u;  // cursor, scroll, size, frame events
constexpr uint32_t KQ_EVENT_FOCUS = 0x00000001u;   // keyboard focus came or went
constexpr uint32_t KQ_EVENT_NATIVE = 0x00000010u;  // a native message; word 5 is its number

// Types of KQ_EVENT_NOTIFY. Word 1 is the control, word 3 its child id or the item index.
constexpr uint32_t KQ_NOTIFY_SELECT = 1;       // the user picked an item of a popup list
constexpr uint32_t KQ_NOTIFY_DOUBLECLICK = 2;  // double click on a list
constexpr uint32_t KQ_NOTIFY_MENUCOMMAND = 8;  // a button's menu item; word 4 its command id
constexpr uint32_t KQ_NOTIFY_CONTEXT = 16;     // word 3 item or -1, word 4 packed client point
constexpr uint32_t KQ_NOTIFY_ENTER = 32;       // Enter on a list
constexpr uint32_t KQ_NOTIFY_KEY = 64;         // a command key on a list; word 4 its key code

// Key codes of KQ_NOTIFY_KEY: the keys a list offers to its owner as commands.
constexpr uint32_t KQ_KEY_DELETE = 0x2E;
constexpr uint32_t KQ_KEY_F2 = 0x71;

// Type of KQ_EVENT_COMMAND; word 4 is the command id.
constexpr uint32_t KQ_COMMAND_CONTROL = 200;

// Types of KQ_EVENT_WINDOW.
constexpr uint32_t KQ_WINDOW_MOVED = 172;
constexpr uint32_t KQ_WINDOW_PAINT = 176;
constexpr uint32_t KQ_WINDOW_CLOSE = 177;
constexpr uint32_t KQ_WINDOW_SETCURSOR = 179; // the mouse moved over the window
constexpr uint32_t KQ_WINDOW_SCROLLED = 182;
constexpr uint32_t KQ_WINDOW_RESIZED = 183;

// Types of KQ_EVENT_FOCUS.
constexpr uint32_t KQ_FOCUS_GAINED = 7;
constexpr uint32_t KQ_FOCUS_LOST = 8;

// Native messages (CKQWindow::SendMessageA, and word 5 of KQ_EVENT_NATIVE).
constexpr uint32_t KQ_MSG_GETMINMAXINFO = 36;  // lParam: KQxMinMaxInfo*
constexpr uint32_t KQ_MSG_GETITEMRECT = 408;   // wParam: item, lParam: CKQxRect*; -1 on error

class CKQEvent {
public:
    explicit CKQEvent(uint32_t eventClass = 0, uint32_t eventType = 0)
        : classWord(eventClass), typeWord(eventType), data{0, 0, 0, 0, 0} {}

    // Data word n, 1 to 5. Any other n reaches a scratch word, so a wrong index never
    // touches memory outside the event.
    uintptr_t& Word(int n) { return (n >= 1 && n <= 5) ? data[n - 1] : scratch; }
    uintptr_t Word(int n) const { return (n >= 1 && n <= 5) ? data[n - 1] : 0; }
    // A word read as the signed number it carries (an item index of -1 stays -1).
    int32_t WordInt(int n) const { return static_cast<int32_t>(static_cast<intptr_t>(Word(n))); }
    void SetWordInt(int n, int32_t value) {
        Word(n) = static_cast<uintptr_t>(static_cast<intptr_t>(value));
    }

    // A point packed as word 4 carries it: x in the low 16 bits, y in the high 16, signed.
    static uintptr_t PackPoint(int32_t x, int32_t y) {
        return static_cast<uintptr_t>(static_cast<uint16_t>(x)) |
               (static_cast<uintptr_t>(static_cast<uint16_t>(y)) << 16);
    }
    static CKQxPoint UnpackPoint(uintptr_t word) {
        return CKQxPoint{static_cast<int16_t>(word & 0xFFFFu),
                         static_cast<int16_t>((word >> 16) & 0xFFFFu)};
    }

    uint32_t classWord;
    uint32_t typeWord;
    uintptr_t data[5];

private:
    uintptr_t scratch = 0;
};
