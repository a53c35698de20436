// SPDX-License-Identifier: MIT
// The current folder: shown to the bar at once, written to the library when the gesture is
// over (deferred by a timer), and a write that fails told once.
#include "refhost/store/PresetStore.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include "refhost/HostText.h"
#include "refhost/library/LibraryTransaction.h"
#include "refhost/store/StoreDialogs.h"
#include "refhost/store/StoreTexts.h"

namespace refhost {

using hosttext::Utf8;
using namespace storetext;

QString PresetStore::CurrentFolderName() const {
    const Folder* folder = currentFolderId ? FolderById(*currentFolderId) : nullptr;
    return folder ? folder->name : QString();
}

void PresetStore::ShowCurrentFolder() {
    const Folder* folder = currentFolderId ? FolderById(*currentFolderId) : nullptr;
    if (!folder)
        currentFolderId.reset();
    const char* shown = folder ? folder->shown.constData() : "";
    if (std::strcmp(currentFolder.c_str(), shown) != 0)
        currentFolder.Assign(shown);
}

void PresetStore::RememberCurrentFolder(std::optional<int64_t> folderId) {
    currentFolderId = folderId;
    ShowCurrentFolder();
    currentFolderUnsaved = true;
    // Picks close together are written once, after the gesture, and a crash loses at most
    // the last one.
    pendingWrite.Changed();
}

bool PresetStore::WriteCurrentFolder(bool notify) {
    const QString what = tr("The current folder could not be saved in the library: %1.");
    // The library keeps the folder by its name: the name as the library has it now.
    for (int tries = 0; tries < 2; ++tries) {
        const Folder* folder = currentFolderId ? FolderById(*currentFolderId) : nullptr;
        LibraryTransaction transaction(db);
        if (!transaction.Begun())
            return false;
        AsRead read(*this);
        if (folder)
            read.With(*folder);
        if (!StillAsRead(read, what)) {
            RefuseStale(transaction, notify);
            if (!refusedForOthers)
                return false;
            // Another program deleted the folder: nothing of this pick is left to save. One
            // it renamed is saved under its new name.
            if (!currentFolderId) {
                currentFolderUnsaved = false;
                return true;
            }
            continue;
        }
        if (!db.SetValue(kCurrentFolderKey, folder ? Utf8(folder->name) : std::string()) ||
            !transaction.Commit())
            return false;
        currentFolderUnsaved = false;
        TakeOtherChanges(notify);
        return true;
    }
    return false;
}

void PresetStore::FlushSettingsLater() {
    // Without an event loop there is no later to try again in.
    if (!QCoreApplication::instance()) {
        FlushSettings();
        return;
    }
    if (!currentFolderUnsaved || db.IsReadOnly())
        return;
    // A long task lets the window answer in the middle of its own write: this one waits.
    if (longTasks > 0) {
        pendingWrite.Changed();
        return;
    }
    // The window must not stop answering for the library's whole lock wait at every pick.
    const int patience = db.BusyTimeout();
    const int wait = std::min(patience, kSettingsLockWaitMilliseconds);
    db.SetBusyTimeout(wait);
    const bool written = WriteCurrentFolder();
    db.SetBusyTimeout(patience);
    if (written) {
        currentFolderProblemShown = false;
        settingsLockWaited = 0;
        return;
    }
    if (db.LastFailureWasBusy()) {
        settingsLockWaited += wait + kSettingsDelayMilliseconds;
        if (settingsLockWaited < patience) {
            pendingWrite.Changed();
            return;
        }
    }
    settingsLockWaited = 0;
    TellCurrentFolderProblem();
}

bool PresetStore::FlushSettings() {
    pendingWrite.Cancel();
    settingsLockWaited = 0;
    if (!currentFolderUnsaved)
        return true;
    // The status line says so from the start; the pick is kept for this session only.
    if (db.IsReadOnly())
        return false;
    if (WriteCurrentFolder()) {
        currentFolderProblemShown = false;
        return true;
    }
    TellCurrentFolderProblem();
    return false;
}

void PresetStore::TellCurrentFolderProblem() {
    // The bar says the current folder at every pick; one message is enough until it works.
    // The pick stays unwritten and goes in with the next one, or when the host ends.
    if (currentFolderProblemShown)
        return;
    currentFolderProblemShown = true;
    WriteFailed(tr("The current folder could not be saved in the library: %1."));
    if (settingsProblemHandler)
        settingsProblemHandler(problem);
    else
        dialogs.ShowError(defaultParent, problem);
}

HRESULT32 PresetStore::SetCurrentFolder(const char* folderName) {
    const Folder* folder = FolderOfShown(folderName);
    const std::optional<int64_t> id = folder ? std::optional<int64_t>(folder->id) : std::nullopt;
    // The panel says this at every selection; the library is written only on a change.
    if (id == currentFolderId)
        return KQ_OK;
    RememberCurrentFolder(id);
    return KQ_OK;
}

const char* PresetStore::GetCurrentFolder() { return currentFolder.c_str(); }

} // namespace refhost
