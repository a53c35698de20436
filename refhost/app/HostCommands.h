// SPDX-License-Identifier: MIT
// The host's command registry and main-menu access. Menus the module builds are shown here
// and the user's choice is reported to the handler the module named; items the module adds
// to a main-menu submenu report to their handler and ask it whether they are enabled each
// time their menu opens.
#pragma once

#include <QPointer>

#include <cstdint>
#include <vector>

#include "host/HostServices.h"
#include "refhost/HostObject.h"

class CKQWindow;
class QAction;
class QMenu;

namespace refhost {

class HostCommands final : public ICommandRegistry, public IMenuSource, public IMenuItems {
public:
    HostCommands() = default;
    ~HostCommands();

    REFHOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;

    // The main menu's submenus, by number, and the window popup menus belong to.
    void SetMainMenus(std::vector<QMenu*> menus) { submenus = std::move(menus); }
    void SetOwnerWindow(CKQWindow* window) { owner = window; }

    // Asks the registered handlers, in order, for a context menu at the screen point and
    // shows the first one offered. False when none offered a menu.
    bool ShowContextMenuAt(const CKQxPoint& screenPoint);
    // Removes the main-menu items of the handler, before the object behind it goes away.
    void ForgetHandler(ICommandHandler* handler);
    size_t HandlerCount() const { return handlers.size(); }
    // Asks every handler again whether its main-menu items are enabled.
    void RefreshEnabled();

    // ICommandRegistry
    HRESULT32 AddHandler(ICommandHandler* handler) override;
    HRESULT32 RemoveHandler(ICommandHandler* handler) override;
    HRESULT32 ShowPopupMenu(const CKQxPoint* screenPoint, KQxMenuHandle* menu,
                            ICommandHandler* handler) override;
    // IMenuSource
    KQxMenuHandle GetMainSubmenu(int32_t index) override;
    // IMenuItems
    uint32_t AddItem(KQxMenuHandle submenu, uint32_t command, const char* text,
                     ICommandHandler* handler) override;

private:
    struct Item {
        QPointer<QAction> action;
        ICommandHandler* handler;
        uint32_t commandId;
    };
    void UpdateEnabled(QMenu* menu);

    std::vector<QMenu*> submenus;
    CKQWindow* owner = nullptr;
    std::vector<ICommandHandler*> handlers;  // not counted: the module unregisters
    std::vector<Item> items;
    uint32_t nextCommandId = 32001;
};

} // namespace refhost
