// SPDX-License-Identifier: MIT
// Another writer on the same library: every edit looks, inside its own write, whether
// someone else wrote since the store read the library, and then whether what the edit rests
// on is still as read. An edit over changed rows is refused and the library read again; one
// over rows nobody touched goes on, and the store reads again so it holds both.
#include "refhost/store/PresetStore.h"

#include <algorithm>

#include "refhost/HostText.h"
#include "refhost/library/LibraryTransaction.h"
#include "refhost/store/StoreTexts.h"

namespace refhost {

using hosttext::FromUtf8;
using hosttext::Utf8;
using namespace storetext;

bool PresetStore::StillAsRead(const AsRead& read, const QString& what) {
    refusedForOthers = false;
    // The library's own count of other connections' commits: the store's own writes do not
    // move it, and nobody can move it while this write holds the lock.
    versionInWrite = db.DataVersion();
    othersWrote = !versionInWrite || versionInWrite != seenVersion;
    if (!othersWrote)
        return true;
    for (const AsRead::FolderState& folder : read.folders) {
        std::optional<FolderRow> row;
        if (!db.ReadFolder(folder.id, row))
            return WriteFailed(what);
        if (!row)
            return Fail(OtherDeletedFolder(folder.name));
        if (FromUtf8(row->name) != folder.name)
            return Fail(OtherRenamedFolder(folder.name, FromUtf8(row->name)));
    }
    for (const AsRead::PresetState& preset : read.presets) {
        std::optional<PresetRow> row;
        if (!db.ReadPreset(preset.id, row))
            return WriteFailed(what);
        const QString name = row ? FromUtf8(row->name) : QString();
        const QString location = row ? FromUtf8(row->location) : QString();
        // A row that changed both is another preset that got the id of one deleted since.
        if (!row || (name != preset.name && location != preset.location))
            return Fail(OtherDeletedPreset(preset.name));
        if (row->folderId != preset.folderId)
            return Fail(OtherMovedPreset(preset.name, FromUtf8(row->folderName)));
        if (name != preset.name)
            return Fail(OtherRenamedPreset(preset.name, name));
        if (location != preset.location)
            return Fail(OtherChangedLocation(preset.name));
    }
    for (const Folder* folder : read.contents) {
        std::vector<int64_t> ids;
        if (!db.ReadPresetIds(folder->id, ids))
            return WriteFailed(what);
        for (int64_t id : ids) {
            const bool known = std::any_of(folder->presets.begin(), folder->presets.end(),
                                           [id](const Preset* preset) { return preset->id == id; });
            if (known)
                continue;
            std::optional<PresetRow> row;
            if (!db.ReadPreset(id, row))
                return WriteFailed(what);
            return Fail(OtherAddedPreset(row ? FromUtf8(row->name) : QString(), folder->name));
        }
    }
    for (const AsRead::FreeName& free : read.freeNames) {
        const std::optional<int64_t> found = db.FindFolder(Utf8(free.name));
        if (!found) {
            if (!db.LastError().empty())
                return WriteFailed(what);
            continue;
        }
        if (free.self && *found == *free.self)
            continue;
        std::optional<FolderRow> row;
        if (!db.ReadFolder(*found, row))
            return WriteFailed(what);
        const QString name = row ? FromUtf8(row->name) : free.name;
        // A folder the store knows under another name was given this one.
        if (const Folder* known = FolderById(*found))
            return Fail(OtherRenamedFolder(known->name, name));
        return Fail(OtherMadeFolder(name));
    }
    return true;
}

bool PresetStore::RefuseStale(LibraryTransaction& transaction, bool notify) {
    transaction.Abandon();
    refusedForOthers = othersWrote;
    TakeOtherChanges(notify);
    return false;
}

void PresetStore::TakeOtherChanges(bool notify) {
    if (!othersWrote)
        return;
    othersWrote = false;
    // Inside a sink's call the bar is in the middle of reading: the next look reads again.
    if (notifyDepth > 0)
        return;
    QStringList changed;
    if (!Reread(db, &changed))
        return;
    seenVersion = versionInWrite;
    ++rereads;
    if (!notify || changed.isEmpty())
        return;
    if (holdNotices)
        noticeOwed = true;
    else
        Notify(kStoreFoldersChanged, nullptr);
}

std::vector<int64_t> PresetStore::PlaceAmong(std::vector<int64_t> ids, int64_t moved,
                                             int64_t after, int64_t before, size_t place) {
    ids.erase(std::remove(ids.begin(), ids.end(), moved), ids.end());
    auto at = ids.end();
    if (after != 0 && (at = std::find(ids.begin(), ids.end(), after)) != ids.end())
        ++at;
    else if (before == 0 || (at = std::find(ids.begin(), ids.end(), before)) == ids.end())
        at = ids.begin() + static_cast<std::ptrdiff_t>(std::min(place, ids.size()));
    ids.insert(at, moved);
    return ids;
}

} // namespace refhost
