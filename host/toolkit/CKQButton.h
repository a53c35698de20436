// SPDX-License-Identifier: MIT
// Buttons. A plain button raises KQ_EVENT_COMMAND / KQ_COMMAND_CONTROL with its id in word 4
// when clicked. A button with a popup menu opens the menu below itself instead, and a chosen
// item comes back as KQ_NOTIFY_MENUCOMMAND with the command id in word 4. Space, Enter, the
// Menu key and Shift+F10 click a focused button.
#pragma once

#include <cstdint>

#include "foundation/ByteString.h"
#include "host/toolkit/CKQColor.h"
#include "host/toolkit/CKQControl.h"

class CKQMenu;

class KQGU_API CKQButton : public CKQControl {
public:
    CKQButton();
    ~CKQButton() override;
    int Create(int32_t id, CKQWindow* parent, int32_t x, int32_t y, int32_t cx, int32_t cy,
               uint32_t style, const char* caption);
    // The face is painted in this colour from now on, until the next call.
    void SetButtonFaceColor(const CKQColor& color);
    // 0x00RRGGBB of the face as it is painted now.
    uint32_t GetButtonFaceColor() const;

    // The menu a click opens; none for a plain button.
    virtual CKQMenu* GetClickMenu() const { return nullptr; }
    // The caption the face shows; null paints the native window's own text.
    virtual const ByteString* GetPaintedCaption() const { return nullptr; }

protected:
    int32_t hasFaceColor;
    uint32_t faceColor;
};

class KQGU_API XKQButton : public CKQButton {
public:
    XKQButton();
    ~XKQButton() override;
    // Gives the button an empty popup menu. Returns 1, or 0 when it has one already or
    // memory runs out.
    int CreatePopupMenu();
    // The button's menu, or null.
    CKQMenu* GetPopupMenu() const { return popupMenu; }
    CKQMenu* GetClickMenu() const override { return popupMenu; }
    int Destroy() override;

private:
    CKQMenu* popupMenu;
};

// A button that paints its face and the caption it keeps in `caption`.
class KQGU_API XKQCustomButton : public XKQButton {
public:
    XKQCustomButton() = default;
    ~XKQCustomButton() override;
    // `flags` is reserved. The caption is copied into `caption`.
    int Create(int32_t id, CKQWindow* parent, int32_t x, int32_t y, int32_t cx, int32_t cy,
               uint32_t style, uint32_t flags, const char* caption);
    // Replaces the caption and repaints.
    int SetText(const char* text) override;
    // The caption.
    int32_t GetText(char* buffer, int32_t size) const override;
    // The caption as painted, in the process code page.
    const ByteString& GetCaption() const { return caption; }
    const ByteString* GetPaintedCaption() const override { return &caption; }

protected:
    ByteString caption;
};
