// SPDX-License-Identifier: MIT
#include "host/toolkit/CKQMenu.h"

#include <QAction>
#include <QHash>

#include <new>

#include "host/toolkit/CKQWindow.h"
#include "platform/toolkit/CodePageText.h"
#include "platform/toolkit/MenuPeer.h"
#include "platform/toolkit/WindowPeer.h"

namespace {

// Finds the toolkit menu for a widget menu. KqMenuPeer adds the entry when it is built and takes
// it out before it lets the widget go; FromHandle only reads it.
QHash<const QMenu*, CKQMenu*>& Menus() {
    static QHash<const QMenu*, CKQMenu*> menus;
    return menus;
}

// One hook for all menus: while it is set, TrackPopup returns its answer and opens nothing.
CKQMenu::TrackHook g_trackHook = nullptr;
void* g_trackContext = nullptr;

QMenu* MenuOf(const CKQMenu* menu) { return menu->GetPeer() ? menu->GetPeer()->Menu() : nullptr; }

// Searches this menu's own actions, not those of submenus, and the first match wins when an id is
// used twice. Separators carry no data and would read as id 0, so they are passed over.
QAction* ActionOf(const CKQMenu* menu, uint32_t commandId) {
    QMenu* m = MenuOf(menu);
    if (!m)
        return nullptr;
    for (QAction* action : m->actions())
        if (!action->isSeparator() && action->data().toUInt() == commandId)
            return action;
    return nullptr;
}

// Positions count separators too. Null means no action there, which insertAction takes as "at the
// end": with three actions, 1 gives the second, while -1 and 3 both append.
QAction* ActionBefore(QMenu* menu, int32_t position) {
    QList<QAction*> actions = menu->actions();
    if (position < 0 || position >= actions.size())
        return nullptr;
    return actions.at(position);
}

} // namespace

KqMenuPeer::KqMenuPeer(CKQMenu* menuOwner) : owner(menuOwner), menu(new QMenu) {
    Menus().insert(menu.data(), owner);
}

KqMenuPeer::~KqMenuPeer() {
    QMenu* m = menu.data();
    if (!m)
        return;
    // Taken out first, so that FromHandle stops finding a menu whose deletion is only deferred
    // below.
    Menus().remove(m);
    // A menu that is open runs its own loop with the menu on the stack.
    if (m->isVisible()) {
        m->hide();
        m->deleteLater();
    } else {
        delete m;
    }
}

CKQMenu::CKQMenu() : peer(nullptr) {}

CKQMenu::~CKQMenu() { Destroy(); }

int CKQMenu::CreatePopup() {
    // A menu already created is kept and the call fails; Destroy must come first.
    if (peer)
        return 0;
    peer = new (std::nothrow) KqMenuPeer(this);
    return peer ? 1 : 0;
}

int CKQMenu::Destroy() {
    if (!peer)
        return 0;
    delete peer;
    peer = nullptr;
    return 1;
}

int CKQMenu::InsertItem(int32_t position, uint32_t commandId, const char* text) {
    QMenu* m = MenuOf(this);
    if (!m)
        return 0;
    // The menu is the action's parent, so the action is deleted with it. The command id travels as
    // the action's data, where every lookup reads it back.
    auto* action = new QAction(kqtext::ToUnicode(text), m);
    action->setData(commandId);
    m->insertAction(ActionBefore(m, position), action);
    return 1;
}

int CKQMenu::InsertSeparator(int32_t position) {
    QMenu* m = MenuOf(this);
    if (!m)
        return 0;
    auto* action = new QAction(m);
    action->setSeparator(true);
    m->insertAction(ActionBefore(m, position), action);
    return 1;
}

int CKQMenu::SetItemText(uint32_t commandId, const char* text) {
    QAction* action = ActionOf(this, commandId);
    if (!action)
        return 0;
    action->setText(kqtext::ToUnicode(text));
    return 1;
}

int CKQMenu::GetItemText(uint32_t commandId, char* buffer, int32_t size) const {
    QAction* action = ActionOf(this, commandId);
    if (!action || !buffer || size < 1)
        return 0;
    return kqtext::CopyOut(action->text(), buffer, size) >= 0 ? 1 : 0;
}

int CKQMenu::EnableItem(uint32_t commandId, int enable) {
    QAction* action = ActionOf(this, commandId);
    if (!action)
        return 0;
    action->setEnabled(enable != 0);
    return 1;
}

int CKQMenu::IsItemEnabled(uint32_t commandId) const {
    QAction* action = ActionOf(this, commandId);
    return action && action->isEnabled() ? 1 : 0;
}

int CKQMenu::SetDefaultItem(uint32_t item, int byCommand) {
    QMenu* m = MenuOf(this);
    if (!m)
        return 0;
    // `item` is a command id or a position: 2 without `byCommand` is the third entry. A value too
    // large for int32_t turns negative and finds nothing, and a failed call leaves the earlier
    // default in place.
    QAction* action = byCommand ? ActionOf(this, item)
                                : ActionBefore(m, static_cast<int32_t>(item));
    if (!action || action->isSeparator())
        return 0;
    m->setDefaultAction(action);
    return 1;
}

uint32_t CKQMenu::GetDefaultItem() const {
    QMenu* m = MenuOf(this);
    QAction* action = m ? m->defaultAction() : nullptr;
    return action ? action->data().toUInt() : 0;
}

int32_t CKQMenu::GetItemCount() const {
    QMenu* m = MenuOf(this);
    return m ? static_cast<int32_t>(m->actions().size()) : 0;
}

// 0 stands for a separator or a position out of range, so an item whose id is 0 can't be told from
// them.
uint32_t CKQMenu::GetItemId(int32_t position) const {
    QMenu* m = MenuOf(this);
    QAction* action = m ? ActionBefore(m, position) : nullptr;
    return action && !action->isSeparator() ? action->data().toUInt() : 0;
}

KQxMenuHandle CKQMenu::GetHandle() const { return MenuOf(this); }

CKQMenu* CKQMenu::FromHandle(KQxMenuHandle handle) {
    if (!handle)
        return nullptr;
    // The handle is only compared as a key, never dereferenced, so an unknown one gives null.
    return Menus().value(static_cast<const QMenu*>(handle), nullptr);
}

uint32_t CKQMenu::TrackPopup(const CKQxPoint& screenPoint, CKQWindow*) {
    QMenu* m = MenuOf(this);
    if (!m)
        return 0;
    if (g_trackHook)
        return g_trackHook(this, screenPoint, g_trackContext);
    // exec runs an event loop in which the menu can be destroyed, and its actions with it. The
    // guard is therefore tested before `chosen` is read, and no member is touched after exec.
    QPointer<QMenu> guard(m);
    QAction* chosen = m->exec(QPoint(screenPoint.x, screenPoint.y));
    if (!guard || !chosen || chosen->isSeparator())
        return 0;
    return chosen->data().toUInt();
}

// `context` is handed back to the hook unchanged; a null hook makes TrackPopup open real menus
// again.
void CKQMenu::SetTrackHook(TrackHook hook, void* context) {
    g_trackHook = hook;
    g_trackContext = context;
}
