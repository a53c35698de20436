// SPDX-License-Identifier: MIT
// The widget behind a toolkit menu.
#pragma once

#include <QMenu>
#include <QPointer>

class CKQMenu;

class KqMenuPeer {
public:
    explicit KqMenuPeer(CKQMenu* owner);
    ~KqMenuPeer();
    QMenu* Menu() const { return menu.data(); }
    CKQMenu* Owner() const { return owner; }

private:
    CKQMenu* owner;
    QPointer<QMenu> menu;
};
