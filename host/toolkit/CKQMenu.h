// SPDX-License-Identifier: MIT
// A popup menu of command items and separators. Its native handle travels to the host,
// which turns it back into the menu with FromHandle and shows it with TrackPopup.
#pragma once

#include <cstdint>

#include "host/toolkit/ToolkitApi.h"

class CKQWindow;
class KqMenuPeer;

class KQGU_API CKQMenu {
public:
    CKQMenu();
    virtual ~CKQMenu();
    CKQMenu(const CKQMenu&) = delete;
    CKQMenu& operator=(const CKQMenu&) = delete;

    // Makes the native menu. Returns 1, or 0 when it exists already.
    int CreatePopup();
    int Destroy();
    // Appends at position -1 or inserts before `position`. Texts are in the process code
    // page; '&' marks the mnemonic and "&&" stands for '&'. Returns 1, or 0 without a menu.
    int InsertItem(int32_t position, uint32_t commandId, const char* text);
    int InsertSeparator(int32_t position);
    // The item with the command id; 0 when no item has it.
    int SetItemText(uint32_t commandId, const char* text);
    int GetItemText(uint32_t commandId, char* buffer, int32_t size) const;
    // Nonzero enables.
    int EnableItem(uint32_t commandId, int enable);
    int IsItemEnabled(uint32_t commandId) const;
    // Shows the item in bold as the one that double clicking would choose. `byCommand`
    // nonzero: `item` is a command id; 0: a position.
    int SetDefaultItem(uint32_t item, int byCommand);
    // The default item's command id, or 0.
    uint32_t GetDefaultItem() const;
    int32_t GetItemCount() const;
    // The command id at the position; 0 for a separator or a bad position.
    uint32_t GetItemId(int32_t position) const;

    KQxMenuHandle GetHandle() const;
    // The menu behind a handle that GetHandle gave, or null for anything else.
    static CKQMenu* FromHandle(KQxMenuHandle handle);

    // Shows the menu at the screen point and waits for the user. Returns the chosen command
    // id, or 0 when the menu was dismissed.
    uint32_t TrackPopup(const CKQxPoint& screenPoint, CKQWindow* owner);
    // Answers TrackPopup in place of the user (for tests); null restores the user.
    using TrackHook = uint32_t (*)(CKQMenu* menu, const CKQxPoint& screenPoint, void* context);
    static void SetTrackHook(TrackHook hook, void* context);

    KqMenuPeer* GetPeer() const { return peer; }

private:
    KqMenuPeer* peer;
};
