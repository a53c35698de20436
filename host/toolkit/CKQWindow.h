// SPDX-License-Identifier: MIT
// A window over a native window (_KQxWindow, whose handle is the native widget). The window
// either made its native window (Create of a subclass) and destroys it, or wraps one made
// elsewhere (Attach) and leaves it alone.
//
// Coordinates: a child window's position is relative to its parent's client area; a top-level
// window's parent is the desktop, whose client coordinates are screen coordinates. Sizes of
// top-level windows include the frame (CKQSystemInfo::GetFrameSize); client rectangles never do.
#pragma once

#include <cstdint>

#include "host/toolkit/CKQEvent.h"
#include "host/toolkit/CKQRouter.h"
#include "host/toolkit/ToolkitApi.h"

class CKQFont;
class CKQIcon;
class KqWindowPeer;

class KQGU_API CKQWindow : public CKQRouter {
public:
    CKQWindow();
    // Destroys a native window that this window made; a wrapped one stays.
    ~CKQWindow() override;

    // Wraps a native window made elsewhere, without owning it. Returns 0 when this window
    // already has one, the handle is null, or another toolkit window wraps it.
    int Attach(const _KQxWindow& native);
    // Lets go of a wrapped native window (an owned one is destroyed instead).
    void Detach();
    // Destroys the native window (only lets go of a wrapped one). Returns 0 without one.
    virtual int Destroy();
    // Whether there is a native window.
    int Exists() const;

    const _KQxWindow& GetNativeWindow() const { return nativeWindow; }
    operator const _KQxWindow&() const { return nativeWindow; }

    // Each returns 1 on success and 0 without a native window.
    int Show(int show);
    int IsShown() const;
    int Enable(int enable);
    int IsEnabled() const;
    int SetFocus();
    int Move(const CKQxPoint& position);
    int SetSize(const CKQxSize& size);
    int MoveAndSize(const CKQxRect& rect);
    // (0, 0) without a native window.
    CKQxPoint GetPosition() const;
    CKQxSize GetSize() const;
    // (0, 0, width, height) of the client area.
    CKQxRect GetClientRect() const;
    // The whole window in screen coordinates.
    CKQxRect GetWindowRect() const;
    void ClientToScreen(CKQxPoint& point) const;
    void ScreenToClient(CKQxPoint& point) const;
    void ClientToScreen(CKQxRect& rect) const;
    void ScreenToClient(CKQxRect& rect) const;

    // The window keeps its own copy of the font; the caller may delete its font right away.
    int SetFont(const CKQFont& font, int redraw);
    // The font last given with SetFont, or null.
    const CKQFont* GetFont() const;
    // The window's text: a frame's title, a control's caption or text.
    virtual int SetText(const char* text);
    // Copies the text, cut to size - 1 bytes and terminated; returns its length.
    virtual int32_t GetText(char* buffer, int32_t size) const;

    // Moves the window into another parent, keeping its position and visibility; null takes
    // it out of every parent and hides it.
    int SetParent(CKQWindow* parent);
    // A child's parent, or the desktop for a top-level window; null without a native window.
    CKQWindow* GetParent() const;
    // The window a top-level window was created over, or null.
    CKQWindow* GetOwner() const;
    // The window that stands for the screen.
    static CKQWindow* GetDesktopWindow();

    // Schedules a repaint of the rectangle (client coordinates), or of all with null.
    int RepaintRect(const CKQxRect* rect, int erase);
    int SetIcon(const CKQIcon& icon, int big);

    // Native messages: KQ_MSG_GETITEMRECT on list boxes; any other message reaches OnEvent as
    // a KQ_EVENT_NATIVE event (type and word 5 the message, word 3 wParam, word 4 lParam) and
    // its result is what OnEvent returns.
    intptr_t SendMessageA(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // The toolkit delivers every event of the window here. The default notifies the
    // observers of notification, command and focus events and returns their count; for the
    // cursor event it restores the arrow; other events are left alone (0).
    virtual int OnEvent(CKQEvent& event);

    // For the toolkit's implementation.
    KqWindowPeer* GetPeer() const { return peer; }
    void SetPeer(KqWindowPeer* newPeer);

protected:
    _KQxWindow nativeWindow;

private:
    KqWindowPeer* peer;
};

// Tooltips and the handle-to-window lookup.
class KQGU_API XKQWindow : public CKQWindow {
public:
    // The toolkit window made for, or wrapping, the native window; null when there is none.
    static CKQWindow* GetKQWindow(const _KQxWindow* native);
    static CKQWindow* GetKQWindow(const _KQxWindow& native) { return GetKQWindow(&native); }

    // A tooltip for the whole window; a second call replaces the text. Returns 1, or 0
    // without a native window.
    int AddToolTip(const char* text);
    // A tooltip over a rectangle of the client area; it shows only while the mouse is inside.
    int AddToolTip(const CKQxRect& rect, const char* text);
    int RemoveAllToolTips();
    // The tooltips in the order they were added; the whole-window tooltip, when there is
    // one, comes first with an empty rectangle.
    int32_t GetToolTipCount() const;
    int GetToolTip(int32_t index, CKQxRect* rect, char* text, int32_t size) const;

    // What assistive tools read for the window. Without a name of its own a window is named
    // by its text (a button's caption, a frame's title) or else its whole-window tooltip;
    // without a description, its whole-window tooltip describes it when that is not its
    // name. A null or empty text returns to that. Returns 1, or 0 without a native window.
    int SetAccessibleText(const char* name, const char* description);
};

// XKQWindow::SetAccessibleText for any window, under a C name: naming windows for assistive
// tools is this toolkit's own addition, which other toolkits for the same modules lack. A
// module looks it up at run time in the toolkit it draws with (KqGetInstanceProc) and does
// without it where it is missing, so that it loads on any of them.
#define KQ_SET_ACCESSIBLE_TEXT_NAME "KqSetAccessibleText"
extern "C" typedef int (*KqSetAccessibleTextProc)(CKQWindow* window, const char* name,
                                                   const char* description);
extern "C" KQGU_API int KqSetAccessibleText(CKQWindow* window, const char* name,
                                            const char* description);

// A new toolkit window over a native window made elsewhere (CKQWindow::Attach), under a C
// name that a module looks up at run time as it does KqSetAccessibleText: the bar wraps a
// host's plain widget with it. Null when the handle is null or a toolkit window wraps it
// already. Deleting the window lets go of the native one and leaves it alone.
#define KQ_ADOPT_NATIVE_WINDOW_NAME "KqAdoptNativeWindow"
extern "C" typedef CKQWindow* (*KqAdoptNativeWindowProc)(const _KQxWindow* native);
extern "C" KQGU_API CKQWindow* KqAdoptNativeWindow(const _KQxWindow* native);
