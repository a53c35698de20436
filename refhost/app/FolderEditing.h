// SPDX-License-Identifier: MIT
// The host's folder editor: the bar's folder menu renames a folder and saves the current
// place into a folder through it. It works through the store's own host-side operations,
// which tell the bar about each change, and asks the user through the store's dialogs.
#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "host/HostServices.h"
#include "refhost/HostObject.h"

namespace refhost {

class PresetStore;
class StoreDialogs;

class FolderEditing final : public IFolderEditor {
    Q_DECLARE_TR_FUNCTIONS(FolderEditing)

public:
    FolderEditing(PresetStore& presetStore, StoreDialogs& storeDialogs)
        : store(presetStore), dialogs(storeDialogs) {}

    REFHOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;

    // Where dialogs open when the caller names no window.
    void SetDefaultParent(QWidget* parent) { defaultParent = parent; }
    // The player's position in milliseconds, kept with a saved place.
    void SetPositionQuery(std::function<int64_t()> query) { positionQuery = std::move(query); }

    HRESULT32 RenameFolder(CKQWindow* parent, const char* folderName, char* newName,
                           uint32_t size) override;
    HRESULT32 SavePlaceInto(CKQWindow* parent, IPlayer* player, const char* folderName) override;

private:
    QWidget* ParentOf(CKQWindow* window) const;

    PresetStore& store;
    StoreDialogs& dialogs;
    QPointer<QWidget> defaultParent;
    std::function<int64_t()> positionQuery;
};

} // namespace refhost
