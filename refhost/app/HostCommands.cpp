// SPDX-License-Identifier: MIT
#include "refhost/app/HostCommands.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

#include "host/toolkit/CKQMenu.h"
#include "refhost/HostText.h"

namespace refhost {

// Actions belong to their menus, so one whose menu went first is already null here and deleting it
// does nothing. Deleting the rest also ends their connections, which capture this object.
HostCommands::~HostCommands() {
    for (Item& item : items)
        delete item.action.data();
}

// IUnknown is reached through one fixed base, so each query for it gives the same pointer
// whichever interface the caller holds.
HRESULT32 HostCommands::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out,
                       {{&IUnknown::iid, static_cast<ICommandRegistry*>(this)},
                        {&ICommandRegistry::iid, static_cast<ICommandRegistry*>(this)},
                        {&IMenuSource::iid, static_cast<IMenuSource*>(this)},
                        {&IMenuItems::iid, static_cast<IMenuItems*>(this)}});
}

HRESULT32 HostCommands::AddHandler(ICommandHandler* handler) {
    return RegisterOnce(handlers, handler);
}

HRESULT32 HostCommands::RemoveHandler(ICommandHandler* handler) {
    return UnregisterOnce(handlers, handler);
}

HRESULT32 HostCommands::ShowPopupMenu(const CKQxPoint* screenPoint, KQxMenuHandle* menu,
                                      ICommandHandler* handler) {
    CKQMenu* popup = menu ? CKQMenu::FromHandle(*menu) : nullptr;
    if (!popup || !screenPoint)
        return KQ_E_FAIL;
    // Blocks until the menu closes; 0 means nothing was chosen, which still counts as success.
    const uint32_t chosen = popup->TrackPopup(*screenPoint, owner);
    // The menu may be gone after this call: the handler's command can build the next one.
    if (chosen != 0 && handler)
        handler->OnCommand(chosen);
    return KQ_OK;
}

bool HostCommands::ShowContextMenuAt(const CKQxPoint& screenPoint) {
    // Walks a copy, since a handler may register or unregister others while it builds its menu.
    std::vector<ICommandHandler*> snapshot = handlers;
    for (ICommandHandler* handler : snapshot) {
        KQxMenuHandle menu = nullptr;
        // The handler gets its own copy of the point to change; the menu still opens at the
        // original one.
        CKQxPoint point = screenPoint;
        if (handler->GetContextMenu(&point, &menu) && menu) {
            ShowPopupMenu(&screenPoint, &menu, handler);
            return true;
        }
    }
    return false;
}

KQxMenuHandle HostCommands::GetMainSubmenu(int32_t index) {
    // The negative test comes before the cast, which would turn -1 into a huge index. With three
    // submenus, 0 to 2 are valid and 3 gives null.
    if (index < 0 || static_cast<size_t>(index) >= submenus.size())
        return nullptr;
    return submenus[static_cast<size_t>(index)];
}

uint32_t HostCommands::AddItem(KQxMenuHandle submenu, uint32_t, const char* text,
                               ICommandHandler* handler) {
    // The handle is looked up among the known submenus before it is used as a QMenu; an unknown
    // one gives 0, the failure value.
    auto it = std::find(submenus.begin(), submenus.end(), static_cast<QMenu*>(submenu));
    if (!submenu || it == submenus.end() || !handler)
        return 0;
    QMenu* menu = *it;
    const uint32_t id = nextCommandId++;
    QAction* action = menu->addAction(hosttext::FromCodePage(text));
    // Captures the id, not the item, because items move as others are added or erased. It returns
    // straight after the command, which may itself change the list.
    QObject::connect(action, &QAction::triggered, [this, id] {
        for (const Item& item : items)
            if (item.commandId == id) {
                item.handler->OnCommand(id);
                return;
            }
    });
    // The first item in a menu makes the menu ask its handlers before it opens.
    const bool first = std::none_of(items.begin(), items.end(), [menu](const Item& item) {
        return item.action && item.action->parent() == menu;
    });
    // Worked out before the new item is stored, which would otherwise count itself and leave the
    // menu unconnected.
    if (first)
        QObject::connect(menu, &QMenu::aboutToShow, [this, menu] { UpdateEnabled(menu); });
    items.push_back({action, handler, id});
    return id;
}

void HostCommands::UpdateEnabled(QMenu* menu) {
    for (const Item& item : items)
        if (item.action && item.action->parent() == menu)
            item.action->setEnabled(item.handler->IsCommandEnabled(item.commandId) != 0);
}

void HostCommands::RefreshEnabled() {
    for (QMenu* menu : submenus)
        UpdateEnabled(menu);
}

void HostCommands::ForgetHandler(ICommandHandler* handler) {
    // Unregistered first, so context menus no longer ask it; then its items go, and deleting each
    // action takes it out of its menu.
    RemoveHandler(handler);
    for (auto it = items.begin(); it != items.end();) {
        if (it->handler == handler) {
            delete it->action.data();
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace refhost
