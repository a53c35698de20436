// SPDX-License-Identifier: MIT
#include "refhost/app/FolderEditing.h"

#include <QWidget>

#include <algorithm>
#include <cstring>

#include "host/toolkit/CKQWindow.h"
#include "refhost/HostText.h"
#include "refhost/store/PresetStore.h"
#include "refhost/store/StoreDialogs.h"

namespace refhost {

using hosttext::FromCodePage;

namespace {

// The result of a question the user left as it was.
constexpr HRESULT32 kUnchanged = 1;

QString NoFolderMessage(const char* shownName) {
    QString name = FromCodePage(shownName);
    if (name.size() > 60)
        name = name.left(60) + QChar(0x2026);
    return FolderEditing::tr("There is no folder named \"%1\" in the library.").arg(name);
}

} // namespace

HRESULT32 FolderEditing::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out, {{&IUnknown::iid, this}, {&IFolderEditor::iid, this}});
}

QWidget* FolderEditing::ParentOf(CKQWindow* window) const {
    if (window && window->GetNativeWindow().handle)
        return static_cast<QWidget*>(window->GetNativeWindow().handle);
    return defaultParent;
}

// Asked until the store takes the name or the user gives up, as a new folder is; what the
// user typed is in the dialog each time it comes back.
HRESULT32 FolderEditing::RenameFolder(CKQWindow* parent, const char* folderName, char* newName,
                                      uint32_t size) {
    if (newName && size > 0)
        newName[0] = 0;
    QWidget* over = ParentOf(parent);
    const QString folder = store.FolderOfShownName(folderName);
    if (folder.isEmpty()) {
        dialogs.ShowError(over, NoFolderMessage(folderName));
        return KQ_E_FAIL;
    }
    QString name = folder;
    for (bool again = false;; again = true) {
        if (!dialogs.AskRenameFolder(over, folder, name))
            return again ? KQ_E_FAIL : kUnchanged;
        if (name.simplified() == folder)
            return kUnchanged;
        if (store.RenameFolder(folder, name))
            break;
        dialogs.ShowError(over, store.LastProblem());
    }
    const QByteArray shown = store.ShownNameOf(name.simplified());
    if (newName && size > 0) {
        const size_t n = std::min(static_cast<size_t>(shown.size()), static_cast<size_t>(size - 1));
        std::memcpy(newName, shown.constData(), n);
        newName[n] = 0;
    }
    return KQ_OK;
}

// The current place as "Save Current Place" takes it (the clip where the player stands
// now), offered for the named folder in the dialog of a new preset, so that the user can
// name it as the menu item says.
HRESULT32 FolderEditing::SavePlaceInto(CKQWindow* parent, IPlayer* player,
                                       const char* folderName) {
    QWidget* over = ParentOf(parent);
    const QString folder = store.FolderOfShownName(folderName);
    if (folder.isEmpty()) {
        dialogs.ShowError(over, NoFolderMessage(folderName));
        return KQ_E_FAIL;
    }
    const HRESULT32 saved = store.SavePlace(over, player, folder, true, positionQuery);
    return saved == 1 ? kUnchanged : saved;
}

} // namespace refhost
