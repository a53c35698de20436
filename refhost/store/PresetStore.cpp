// SPDX-License-Identifier: MIT
#include "refhost/store/PresetStore.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "host/toolkit/CKQWindow.h"
#include "refhost/HostText.h"
#include "refhost/store/StoreCommands.h"
#include "refhost/store/StoreDialogs.h"
#include "refhost/store/StoreTexts.h"

namespace refhost {

using hosttext::FromCodePage;
using hosttext::FromUtf8;
using hosttext::ToCodePage;
using namespace storetext;

namespace {

// A cursor is one more than the place of the next record to look at: its folder's place in
// the display order in the upper half, the record's place in that folder in the lower. The
// folders' records follow each other in display order, so that order is the enumeration's.
constexpr unsigned kCursorShift = 32;
static_assert(sizeof(PresetCursor) * 8 >= 2 * kCursorShift, "a cursor holds a folder and a place");
PresetCursor CursorAt(size_t folder, size_t place) {
    return ((static_cast<PresetCursor>(folder) << kCursorShift) | static_cast<PresetCursor>(place)) + 1;
}

} // namespace

PresetStore::PresetStore(PresetDatabase& database, StoreDialogs& storeDialogs)
    : db(database), dialogs(storeDialogs), history(std::make_unique<StoreHistory>(*this)) {
    for (const char* name : {"Music", "Talk", "News"})
        categories.AddTail(new ByteString(name));
    ShortenLongFolderNames();
    // Taken before the read, so that a change another program makes meanwhile is not
    // taken as read.
    seenVersion = db.DataVersion();
    Load(db);
    if (std::optional<std::string> saved = db.GetValue(kCurrentFolderKey))
        if (const Folder* folder = FolderNamed(FromUtf8(*saved)))
            currentFolderId = folder->id;
    ShowCurrentFolder();
}

PresetStore::~PresetStore() {
    // A pick not written yet goes in now; there is nobody left to tell when it cannot.
    if (currentFolderUnsaved)
        WriteCurrentFolder(false);
    for (ListPosition pos = categories.GetHeadPosition(); pos;)
        delete reinterpret_cast<ByteString*>(categories.GetNext(pos));
    categories.RemoveAll();
}

HRESULT32 PresetStore::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out, {{&IUnknown::iid, this}, {&IPresetStore::iid, this}});
}

void PresetStore::Retiring(Preset* preset) {
    if (preset == pendingEdit)
        pendingEdit = nullptr;
    if (history)
        history->Context().handles.Retired(preset);
}

void PresetStore::Notify(int32_t code, PresetRecord* record) {
    ++notifyDepth;
    std::vector<IPresetStoreSink*> snapshot = sinks;  // a sink may unregister while called
    for (IPresetStoreSink* sink : snapshot)
        if (std::find(sinks.begin(), sinks.end(), sink) != sinks.end())
            sink->OnStoreEvent(code, record);
    if (--notifyDepth == 0) {
        FreeRetired();
        retextedRecords.clear();
    }
}

bool PresetStore::NoticeOtherWriters(QStringList* changed) {
    // Inside a sink's call the bar is in the middle of reading, and a long task holds folders
    // and may be inside its write: either hears of it afterwards.
    if (notifyDepth > 0 || longTasks > 0)
        return false;
    if (noticeOwed) {
        noticeOwed = false;
        Notify(kStoreFoldersChanged, nullptr);
    }
    const std::optional<int64_t> version = db.DataVersion();
    if (!version || version == seenVersion)
        return false;
    QStringList moved;
    if (!Reread(db, &moved))
        return false;
    seenVersion = version;
    ++rereads;
    if (changed)
        *changed = moved;
    if (!moved.isEmpty())
        Notify(kStoreFoldersChanged, nullptr);
    return true;
}

QWidget* PresetStore::ParentOf(CKQWindow* window) const {
    if (window && window->GetNativeWindow().handle)
        return static_cast<QWidget*>(window->GetNativeWindow().handle);
    return defaultParent;
}

HRESULT32 PresetStore::GetFolderNames(ByteStringList* names) {
    if (!names)
        return KQ_E_FAIL;
    for (const std::unique_ptr<Folder>& folder : folders) {
        ByteString* text = new (std::nothrow) ByteString(folder->shown.constData());
        if (!text || !names->AddTail(text)) {
            delete text;
            return KQ_E_OUTOFMEMORY;
        }
    }
    return KQ_OK;
}

PresetCursor PresetStore::GetFirstPreset() { return presets.empty() ? 0 : CursorAt(0, 0); }

// Each step delivers the next record of the named folder at or after the cursor, so that one
// step is enough to tell whether a folder holds a preset at all. Records carry their folder's
// shown name, which names that folder alone; a folder's records are together in the order,
// so a step looks only at the named folder.
int32_t PresetStore::GetNextPreset(PresetCursor* cursor, const char* folderName,
                                   ByteString*, PresetRecord** record) {
    if (record)
        *record = nullptr;
    if (!cursor)
        return 0;
    const Folder* folder = *cursor == 0 ? nullptr : FolderOfShown(folderName ? folderName : "");
    const PresetCursor at = *cursor - 1;
    const size_t fromFolder = static_cast<size_t>(at >> kCursorShift);
    const size_t fromPlace = static_cast<size_t>(at & ((PresetCursor(1) << kCursorShift) - 1));
    if (!folder || folder->ordinal < fromFolder) {
        *cursor = 0;
        return 0;
    }
    const size_t place = folder->ordinal == fromFolder ? fromPlace : 0;
    if (place >= folder->presets.size()) {
        *cursor = 0;
        return 0;
    }
    PresetRecord* candidate = folder->presets[place];
    // After a folder's last record comes the first of the next folder that has one.
    *cursor = 0;
    if (place + 1 < folder->presets.size())
        *cursor = CursorAt(folder->ordinal, place + 1);
    else
        for (size_t next = folder->ordinal + 1; next < folders.size(); ++next)
            if (!folders[next]->presets.empty()) {
                *cursor = CursorAt(next, 0);
                break;
            }
    // The scratch is left as it came: the bar reads the record and throws the scratch away,
    // and a copy of each location would cost a heap block for every line of a refill.
    if (record)
        *record = candidate;
    return 1;
}

HRESULT32 PresetStore::PlayPreset(PresetRecord* record, IPlayer*, int32_t) {
    const Preset* preset = EntryOf(record);
    if (!preset)
        return KQ_E_FAIL;
    if (playHandler)
        playHandler(NameOf(*preset), LocationOf(*preset));
    return KQ_OK;
}

HRESULT32 PresetStore::Organize(CKQWindow* parent) {
    dialogs.Organize(ParentOf(parent), *this);
    return KQ_OK;
}

HRESULT32 PresetStore::AddPlace(CKQWindow* parent, IPlayer* player, int32_t flag) {
    PresetFields fields;
    fields.folder = CurrentFolderName();
    if (fields.folder.isEmpty())
        fields.folder = folders.empty() ? tr("Saved Places") : folders.front()->name;
    QWidget* parentWidget = ParentOf(parent);
    // The current place: the clip where the player stands now, without asking.
    if (flag == 1)
        return SavePlace(parentWidget, player, fields.folder, false, positionQuery);

    ReadClip(player, fields);
    return AskAndAdd(parentWidget, fields, KQ_OK);
}

HRESULT32 PresetStore::AddSink(IPresetStoreSink* sink) { return RegisterOnce(sinks, sink); }

HRESULT32 PresetStore::RemoveSink(IPresetStoreSink* sink) { return UnregisterOnce(sinks, sink); }

HRESULT32 PresetStore::NewFolder(CKQWindow* parent, int32_t) {
    QWidget* parentWidget = ParentOf(parent);
    QString name;
    for (bool again = false;; again = true) {
        if (!dialogs.AskNewFolder(parentWidget, name))
            return again ? KQ_E_FAIL : KQ_OK;
        // Through the history, so that Undo takes the new folder away again.
        auto* command = new NewFolderCommand(history->Context(), name);
        command->setText(tr("New Folder"));
        if (history->Push(command))
            return KQ_OK;
        dialogs.ShowError(parentWidget, problem);
    }
}

HRESULT32 PresetStore::ExportFolder(CKQWindow* parent, const char* folderName) {
    QWidget* parentWidget = ParentOf(parent);
    const Folder* folder = FolderOfShown(folderName);
    if (!folder) {
        dialogs.ShowError(parentWidget, NoFolderMessage(FromCodePage(folderName)));
        return KQ_E_FAIL;
    }
    const QString name = folder->name;
    return Export(parentWidget, name, RecordsIn(*folder)) ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 PresetStore::DeleteFolder(CKQWindow* parent, const char* folderName) {
    QWidget* parentWidget = ParentOf(parent);
    const Folder* folder = FolderOfShown(folderName);
    if (!folder) {
        dialogs.ShowError(parentWidget, NoFolderMessage(FromCodePage(folderName)));
        return KQ_E_FAIL;
    }
    std::optional<FolderCopy> copy = CopyOfFolder(folder->name);
    if (!dialogs.ConfirmDelete(parentWidget, FolderDeleteQuestion(*folder)))
        return KQ_OK;
    problem.clear();
    // Through the history, so that Undo brings the folder back with its presets.
    auto* command = new DeleteFolderCommand(history->Context(), std::move(*copy), QString());
    if (history->Push(command))
        return KQ_OK;
    dialogs.ShowError(parentWidget, problem);
    return KQ_E_FAIL;
}

HRESULT32 PresetStore::ExportPreset(CKQWindow* parent, PresetRecord* record) {
    const Preset* preset = EntryOf(record);
    if (!preset)
        return KQ_E_FAIL;
    return Export(ParentOf(parent), NameOf(*preset), {record}) ? KQ_OK : KQ_E_FAIL;
}

int32_t PresetStore::EditPreset(CKQWindow* parent, PresetRecord* record) {
    Preset* preset = EntryOf(record);
    if (!preset)
        return 0;
    QWidget* parentWidget = ParentOf(parent);
    const QString oldName = NameOf(*preset);
    const QString oldLocation = LocationOf(*preset);
    PresetFields fields{oldName, preset->folder->name, oldLocation};
    for (;;) {
        if (!dialogs.AskPreset(parentWidget, false, fields, FolderNames()))
            return 0;
        CleanFields(fields);
        preset = EntryOf(record);
        if (!preset)
            return 0;
        if (fields.name == oldName && fields.folder == preset->folder->name &&
            fields.location == oldLocation)
            return 0;
        const QString editProblem = EditProblem(fields);
        if (editProblem.isEmpty())
            break;
        dialogs.ShowError(parentWidget, editProblem);
    }
    // The record shows the edit at once; the library takes it at Commit.
    const Folder* target = FolderNamed(fields.folder);
    SetTexts(*preset, fields.name, fields.location);
    preset->SetFolderName(target ? target->shown.constData() : ToCodePage(fields.folder).constData());
    pendingOldName = oldName;
    pendingOldLocation = oldLocation;
    pendingEdit = record;
    pendingName = fields.name;
    pendingFolder = target ? target->name : fields.folder;
    pendingLocation = fields.location;
    pendingParent = parentWidget;
    return 1;
}

void PresetStore::RestoreRecord(PresetRecord* record) {
    Preset* preset = EntryOf(record);
    if (!preset)
        return;
    SetTexts(*preset, pendingOldName, pendingOldLocation);
    preset->SetFolderName(preset->folder->shown.constData());
}

HRESULT32 PresetStore::DeletePreset(PresetRecord* record) {
    const Preset* preset = EntryOf(record);
    if (!preset)
        return KQ_E_FAIL;
    std::optional<PresetCopy> copy = CopyOfPreset(record);
    const QString folder = preset->folder->name;
    if (!dialogs.ConfirmDelete(defaultParent, PresetDeleteQuestion(*preset)))
        return KQ_OK;
    auto* command = new DeletePresetCommand(history->Context(), record, folder, std::move(*copy));
    if (history->Push(command))
        return KQ_OK;
    dialogs.ShowError(defaultParent, problem);
    return KQ_E_FAIL;
}

HRESULT32 PresetStore::Commit() {
    PresetRecord* record = pendingEdit;
    pendingEdit = nullptr;
    Preset* preset = EntryOf(record);
    if (!preset)
        return KQ_OK;
    QWidget* parent = pendingParent ? pendingParent.data() : defaultParent;
    PresetFields fields{pendingName, pendingFolder, pendingLocation};
    problem.clear();
    holdNotices = true;
    struct Release {
        bool& hold;
        ~Release() { hold = false; }
    } release{holdNotices};
    // What the history needs to take the edit back, as it stands before each try.
    PresetFields before;
    size_t place = 0;
    bool madeFolder = false;
    auto write = [&] {
        before = {pendingOldName, preset->folder->name, pendingOldLocation};
        place = static_cast<size_t>(std::max(0, PlaceOfPreset(record)));
        madeFolder = PlaceOfFolder(fields.folder) < 0;
        return WriteEdit(*preset, fields, pendingOldName, pendingOldLocation);
    };
    // The dialog has closed, so a write the library refuses brings it back with the user's
    // texts, until the library takes them or the user gives up.
    while (!write()) {
        dialogs.ShowError(parent, problem);
        // Another program deleted it meanwhile: nothing is left to change.
        preset = EntryOf(record);
        if (!preset)
            return KQ_E_FAIL;
        // The library was read again: the edit now starts from what the other program left.
        if (refusedForOthers) {
            pendingOldName = NameOf(*preset);
            pendingOldLocation = LocationOf(*preset);
        }
        for (;;) {
            if (!dialogs.AskPreset(parent, false, fields, FolderNames())) {
                RestoreRecord(record);
                return KQ_E_FAIL;
            }
            CleanFields(fields);
            const QString editProblem = EditProblem(fields);
            if (editProblem.isEmpty())
                break;
            dialogs.ShowError(parent, editProblem);
        }
        preset = EntryOf(record);
        if (!preset)
            return KQ_E_FAIL;
        const Folder* target = FolderNamed(fields.folder);
        SetTexts(*preset, fields.name, fields.location);
        preset->SetFolderName(target ? target->shown.constData() : ToCodePage(fields.folder).constData());
    }
    // On the history as made already, so that Undo gives the preset its texts and place back.
    auto* command =
        new EditPresetCommand(history->Context(), record, before, fields, place, madeFolder);
    command->setText(tr("Edit Preset"));
    history->Push(command);
    return KQ_OK;
}

PtrList* PresetStore::GetCategoryList() { return &categories; }

int32_t PresetStore::IsPresetActive() { return presetActiveQuery && presetActiveQuery() ? 1 : 0; }

void PresetStore::Play(const PresetRecord* record) {
    if (const Preset* preset = EntryOf(record))
        if (playHandler)
            playHandler(NameOf(*preset), LocationOf(*preset));
}

} // namespace refhost
