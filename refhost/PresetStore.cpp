/*
 * Serves the SQLite library to the bar through IPresetStore and to the host through plain Qt
 * calls. Listing and lookups work on a copy in memory, which Reload rebuilds from the database.
 * Adding, renaming and removing write the database first, then Reload, then Notify, so sinks that
 * ask back see the new state. Calls that involve the user go through StoreDialogs before they
 * change anything. Editing takes two steps: EditPreset changes the record and remembers the texts,
 * and Commit writes them. Records carry code-page texts for the bar, while the entries beside them
 * keep the full Unicode ones that are written back.
 */
#include "refhost/PresetStore.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "host/toolkit/CKQWindow.h"
#include "refhost/HostText.h"
#include "refhost/PlaylistFile.h"
#include "refhost/StoreDialogs.h"

namespace refhost {

using hosttext::FromCodePage;
using hosttext::FromUtf8;
using hosttext::ToCodePage;
using hosttext::Utf8;

namespace {

// Also written by PresetDatabase::Seed, so the two spellings must stay the same.
const char* const kCurrentFolderKey = "current_folder";

// Texts that come from outside the host (a clip's title, a path) are trimmed and kept to
// one line before they become names.
QString CleanName(const QString& text) { return text.simplified(); }

// Takes over the caller's reference to the text object. The characters are converted before
// Release, since the object may be gone after it.
QString ClipText(IClipText* text) {
    if (!text)
        return QString();
    QString value = FromCodePage(text->GetText());
    text->Release();
    return value;
}

} // namespace

// The database must be open already and has to outlive the store, as do the dialogs: both are held
// by reference. The saved folder name is UTF-8 in the library and is turned into the code-page
// form that the bar compares and displays.
PresetStore::PresetStore(PresetDatabase& database, StoreDialogs& storeDialogs)
    : db(database), dialogs(storeDialogs) {
    for (const char* name : {"Music", "Talk", "News"})
        categories.AddTail(new ByteString(name));
    if (std::optional<std::string> saved = db.GetValue(kCurrentFolderKey))
        currentFolder.Assign(ToCodePage(FromUtf8(*saved)).constData());
    Reload();
}

PresetStore::~PresetStore() {
    // Reload moves each record either into the new entries or into the retired list, never both,
    // so these two passes free each one exactly once.
    for (const Entry& entry : entries)
        delete entry.record;
    FreeRetired();
    // The list holds bare pointers to the strings made in the constructor, so each string is
    // deleted here before the list is emptied.
    for (ListPosition pos = categories.GetHeadPosition(); pos;)
        delete reinterpret_cast<ByteString*>(categories.GetNext(pos));
    categories.RemoveAll();
}

HRESULT32 PresetStore::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out, {{&IUnknown::iid, this}, {&IPresetStore::iid, this}});
}

// ---- The library as the host sees it ------------------------------------------------------

void PresetStore::Reload() {
    // Matches old records to new rows by preset id. If the store held 1, 2 and 3 and the library
    // now has 1, 3 and 4, then 1 and 3 keep their records, 4 gets a new one and 2 is retired. The
    // entries are replaced as a whole, so Entry pointers taken before this call must not be used
    // after it.
    folders = db.Folders();
    std::vector<Entry> next;
    std::unordered_map<int64_t, PresetRecord*> nextById;
    for (const PresetRow& row : db.Presets()) {
        auto found = byId.find(row.id);
        PresetRecord* record = found != byId.end() ? found->second : new PresetRecord;
        // Taking the matched record out of the old map is what leaves only the vanished presets
        // there for the loop below.
        if (found != byId.end())
            byId.erase(found);
        Entry entry{row.id, row.folderId, record, FromUtf8(row.folderName), FromUtf8(row.name),
                    FromUtf8(row.location)};
        record->SetName(ToCodePage(entry.name).constData());
        record->SetFolderName(ToCodePage(entry.folder).constData());
        record->SetLocation(ToCodePage(entry.location).constData());
        nextById.emplace(row.id, record);
        next.push_back(std::move(entry));
    }
    // What is left in the old map are presets that went away.
    for (const auto& gone : byId) {
        // An edit that waits for Commit is dropped along with its preset, so Commit cannot reach
        // for a record that is about to be freed.
        if (gone.second == pendingEdit)
            pendingEdit = nullptr;
        retired.push_back(gone.second);
    }
    byId = std::move(nextById);
    entries = std::move(next);
    // With sinks registered, the retired records wait for the end of the next outermost Notify,
    // because a sink may still hold their addresses until it has been told.
    if (notifyDepth == 0 && sinks.empty())
        FreeRetired();
}

void PresetStore::FreeRetired() {
    for (PresetRecord* record : retired)
        delete record;
    retired.clear();
}

// Calls can nest, as when a sink changes the store from inside OnStoreEvent. The depth counter
// keeps retired records alive until the outermost call ends: the inner one brings it from 2 to 1
// and frees nothing, the outer one reaches 0 and does.
void PresetStore::Notify(int32_t code, PresetRecord* record) {
    ++notifyDepth;
    std::vector<IPresetStoreSink*> snapshot = sinks;  // a sink may unregister while called
    // The live list is checked again before each call, so a sink that an earlier one removed is
    // skipped. A sink added during the round is not in the snapshot and hears only of later
    // events.
    for (IPresetStoreSink* sink : snapshot)
        if (std::find(sinks.begin(), sinks.end(), sink) != sinks.end())
            sink->OnStoreEvent(code, record);
    if (--notifyDepth == 0)
        FreeRetired();
}

// Compares addresses and never looks inside the record, so null or a retired record simply gives
// nullptr. The result points into entries and lasts until the next Reload.
const PresetStore::Entry* PresetStore::EntryOf(const PresetRecord* record) const {
    for (const Entry& entry : entries)
        if (entry.record == record)
            return &entry;
    return nullptr;
}

QWidget* PresetStore::ParentOf(CKQWindow* window) const {
    // The native handle is taken to be a QWidget pointer. Without a window, or before it has a
    // handle, dialogs open on the default parent.
    if (window && window->GetNativeWindow().handle)
        return static_cast<QWidget*>(window->GetNativeWindow().handle);
    return defaultParent;
}

QStringList PresetStore::FolderNames() const {
    QStringList names;
    for (const FolderRow& folder : folders)
        names << FromUtf8(folder.name);
    return names;
}

std::vector<PresetRecord*> PresetStore::Records() const {
    std::vector<PresetRecord*> records;
    for (const Entry& entry : entries)
        records.push_back(entry.record);
    return records;
}

std::vector<PresetRecord*> PresetStore::RecordsOf(const QString& folder) const {
    std::vector<PresetRecord*> records;
    for (const Entry& entry : entries)
        if (entry.folder.compare(folder, Qt::CaseInsensitive) == 0)
            records.push_back(entry.record);
    return records;
}

QString PresetStore::FolderOf(const PresetRecord* record) const {
    const Entry* entry = EntryOf(record);
    return entry ? entry->folder : QString();
}

QString PresetStore::CurrentFolderName() const { return FromCodePage(currentFolder.c_str()); }

void PresetStore::RememberCurrentFolder(const QString& folder) {
    // The copy in memory is in the code page for GetCurrentFolder; the library gets the name in
    // UTF-8, with characters the code page may lack.
    currentFolder.Assign(ToCodePage(folder).constData());
    db.SetValue(kCurrentFolderKey, Utf8(folder));
}

PresetRecord* PresetStore::AddPreset(const QString& folder, const QString& name,
                                     const QString& location) {
    const QString folderName = CleanName(folder);
    if (folderName.isEmpty() || name.trimmed().isEmpty())
        return nullptr;
    // A folder of that name is reused whatever its ASCII case, and a missing one is made at the
    // end of the order.
    std::optional<int64_t> folderId = db.EnsureFolder(Utf8(folderName));
    if (!folderId)
        return nullptr;
    std::optional<int64_t> presetId = db.AddPreset(*folderId, Utf8(CleanName(name)), Utf8(location));
    if (!presetId)
        return nullptr;
    Reload();
    // The count check keeps operator[] from planting a null record in the map when the new row was
    // not read back.
    PresetRecord* record = byId.count(*presetId) ? byId[*presetId] : nullptr;
    // The shown folder's list must be read again before the new preset can be picked in it.
    Notify(kStoreFoldersChanged, nullptr);
    if (record)
        Notify(kStoreShowPreset, record);
    return record;
}

bool PresetStore::CreateFolder(const QString& name) {
    const QString folderName = CleanName(name);
    if (folderName.isEmpty())
        return false;
    bool created = false;
    // A folder that exists already counts as a failure: asking for "jazz" beside "Jazz" returns
    // false, and neither the current folder nor the sinks are touched.
    if (!db.EnsureFolder(Utf8(folderName), &created) || !created)
        return false;
    // The new folder is the one the user wants to fill next.
    RememberCurrentFolder(folderName);
    Reload();
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

bool PresetStore::RenameFolder(const QString& folder, const QString& newName) {
    const QString cleaned = CleanName(newName);
    std::optional<int64_t> id = db.FindFolder(Utf8(folder));
    if (!id || cleaned.isEmpty() || !db.RenameFolder(*id, Utf8(cleaned)))
        return false;
    // The current folder is remembered by name and not by id, so it has to follow the rename or it
    // would name a folder that is gone.
    if (CurrentFolderName().compare(folder, Qt::CaseInsensitive) == 0)
        RememberCurrentFolder(cleaned);
    Reload();
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

bool PresetStore::RemoveFolder(const QString& folder) {
    std::optional<int64_t> id = db.FindFolder(Utf8(folder));
    if (!id || !db.DeleteFolder(*id))
        return false;
    // Reading again comes first, so that the folder chosen below as the new current one is among
    // those that remain. With none left, the current folder becomes an empty name.
    Reload();
    if (CurrentFolderName().compare(folder, Qt::CaseInsensitive) == 0)
        RememberCurrentFolder(folders.empty() ? QString() : FromUtf8(folders.front().name));
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

bool PresetStore::RenamePreset(PresetRecord* record, const QString& newName) {
    // Folder and location are written back from the entry and not from the record, whose code-page
    // texts may have lost characters. As the folder stays the same, UpdatePreset keeps the
    // preset's place in the list.
    const Entry* entry = EntryOf(record);
    const QString cleaned = CleanName(newName);
    if (!entry || cleaned.isEmpty() ||
        !db.UpdatePreset(entry->id, entry->folderId, Utf8(cleaned), Utf8(entry->location)))
        return false;
    Reload();
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

bool PresetStore::RemovePreset(PresetRecord* record) {
    const Entry* entry = EntryOf(record);
    if (!entry || !db.DeletePreset(entry->id))
        return false;
    // This retires the record. Sinks may still look at it during the Notify below, but the caller
    // must not use it once this method has returned.
    Reload();
    Notify(kStoreFoldersChanged, nullptr);
    return true;
}

int PresetStore::ScanDirectory(const QString& folder, const QString& directory) {
    static const QStringList media = {"*.mp3", "*.ogg", "*.oga", "*.opus", "*.flac", "*.wav",
                                      "*.m4a", "*.aac", "*.wma", "*.mp4", "*.m4v", "*.mkv",
                                      "*.webm", "*.avi", "*.mov", "*.mpg", "*.mpeg"};
    const QString folderName = CleanName(folder);
    QDir dir(directory);
    if (folderName.isEmpty() || !dir.exists())
        return 0;
    std::optional<int64_t> folderId = db.EnsureFolder(Utf8(folderName));
    if (!folderId)
        return 0;
    int added = 0;
    // Lists plain files of this one directory, without descending. QDir matches the patterns
    // regardless of case unless told otherwise, so "SONG.MP3" is found too.
    const QFileInfoList files =
        dir.entryInfoList(media, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    // One write for the whole directory: each insert on its own waits for the disk.
    const bool grouped = db.Begin();
    // Only the last suffix is cut from the name: "Set 1.live.mp3" becomes "Set 1.live". A file
    // that cannot be inserted is left out of the count and does not stop the rest.
    for (const QFileInfo& file : files)
        if (db.AddPreset(*folderId, Utf8(CleanName(file.completeBaseName())),
                         Utf8(file.absoluteFilePath())))
            ++added;
    // If Begin failed, each insert was saved on its own and the count stands. If the shared Commit
    // fails, Rollback takes all of them back, so the count returns to 0.
    if (grouped && !db.Commit()) {
        db.Rollback();
        added = 0;
    }
    Reload();
    Notify(kStoreFoldersChanged, nullptr);
    return added;
}

bool PresetStore::Export(QWidget* parent, const QString& baseName,
                         const std::vector<PresetRecord*>& records) {
    QString path;
    // Cancelling the file dialog and failing to write both return false, but only the write
    // failure shows a message.
    if (!dialogs.AskExportFile(parent, PlaylistFileName(baseName), path) || path.isEmpty())
        return false;
    std::vector<PlaylistEntry> playlist;
    // Name and location come from the entry, in full Unicode. Records the store does not know are
    // passed over.
    for (PresetRecord* record : records)
        if (const Entry* entry = EntryOf(record))
            playlist.push_back({entry->name, entry->location});
    QString error;
    if (!WritePlaylist(path, playlist, &error)) {
        dialogs.ShowError(parent, QStringLiteral("The playlist could not be written: ") + error);
        return false;
    }
    return true;
}

// ---- IPresetStore ---------------------------------------------------------------------------

HRESULT32 PresetStore::GetFolderNames(ByteStringList* names) {
    if (!names)
        return KQ_E_FAIL;
    // Each string passes to the caller's list once it is added. If one cannot be added, only that
    // one is deleted here; those added earlier stay in the list.
    for (const FolderRow& folder : folders) {
        ByteString* text = new (std::nothrow) ByteString(ToCodePage(FromUtf8(folder.name)).constData());
        if (!text || !names->AddTail(text)) {
            delete text;
            return KQ_E_OUTOFMEMORY;
        }
    }
    return KQ_OK;
}

// A cursor is one past the index of the next record to look at.
PresetCursor PresetStore::GetFirstPreset() { return entries.empty() ? 0 : 1; }

// Each step delivers the next record of the named folder at or after the cursor, so that one
// step is enough to tell whether a folder holds a preset at all.
int32_t PresetStore::GetNextPreset(PresetCursor* cursor, const char* folderName,
                                   ByteString* scratch, PresetRecord** record) {
    if (record)
        *record = nullptr;
    // Clearing the output before this test means the caller never reads an old record after a call
    // that delivers nothing.
    if (!cursor)
        return 0;
    const char* folder = folderName ? folderName : "";
    // A cursor of 0 means the end and starts the loop at entries.size(), so nothing is looked at.
    // With three entries, cursor 1 starts at index 0; a match there leaves cursor 2, and a match
    // at index 2 leaves 0 while still returning 1. A cursor that is not 0 does not promise another
    // match, since the remaining entries may belong to other folders.
    for (size_t i = *cursor == 0 ? entries.size() : *cursor - 1; i < entries.size(); ++i) {
        PresetRecord* candidate = entries[i].record;
        // Compares the record's own text, which is in the code page like the caller's. A preset
        // edited but not yet committed is therefore already listed under its new folder.
        if (strcasecmp(candidate->folderName.c_str(), folder) != 0)
            continue;
        *cursor = i + 1 < entries.size() ? i + 2 : 0;
        if (scratch)
            scratch->Assign(candidate->location.c_str());
        if (record)
            *record = candidate;
        return 1;
    }
    *cursor = 0;
    return 0;
}

HRESULT32 PresetStore::PlayPreset(PresetRecord* record, IPlayer*, int32_t) {
    const Entry* entry = EntryOf(record);
    if (!entry)
        return KQ_E_FAIL;
    // Gives the player the full Unicode name and location, not the record's shortened code-page
    // forms. Without a handler the call still succeeds.
    if (playHandler)
        playHandler(entry->name, entry->location);
    return KQ_OK;
}

HRESULT32 PresetStore::Organize(CKQWindow* parent) {
    dialogs.Organize(ParentOf(parent), *this);
    return KQ_OK;
}

HRESULT32 PresetStore::AddPlace(CKQWindow* parent, IPlayer* player, int32_t flag) {
    PresetFields fields;
    // Starts as true, so that having no player or no current clip leads to the same refusal under
    // flag 1 as a clip that forbids saving.
    bool blocked = true;
    if (ICurrentClip* clip = player ? player->GetCurrentClip() : nullptr) {
        // Holds the clip while it is being read. The references to its title and source are given
        // back separately, inside ClipText.
        clip->AddRef();
        blocked = clip->IsSaveBlocked() != 0;
        fields.name = CleanName(ClipText(clip->GetTitle()));
        fields.location = ClipText(clip->GetSource()).trimmed();
        clip->Release();
    }
    fields.folder = CurrentFolderName();
    // The fallback order is the current folder, then the first one, then "Saved Places", which
    // AddPreset makes if the library has no folder of that name.
    if (fields.folder.isEmpty())
        fields.folder = folders.empty() ? QStringLiteral("Saved Places") : FromUtf8(folders.front().name);
    QWidget* parentWidget = ParentOf(parent);

    if (flag == 1) {
        // The current place: the clip where the player stands now, without asking.
        if (blocked || fields.location.isEmpty()) {
            dialogs.ShowError(parentWidget, QStringLiteral("This clip cannot be saved as a place."));
            return KQ_E_FAIL;
        }
        // A location that already has a fragment is left alone, as a second "#" would spoil it.
        if (positionQuery && !fields.location.contains(QLatin1Char('#'))) {
            // Milliseconds are cut to whole seconds: 83500 gives 83 and adds "#t=83". Anything
            // below one second gives 0 and adds nothing.
            const int64_t seconds = positionQuery() / 1000;
            if (seconds > 0)
                fields.location += QStringLiteral("#t=%1").arg(seconds);
        }
    } else if (!dialogs.AskPreset(parentWidget, true, fields, FolderNames())) {
        // Cancelling is not an error; KQ_E_FAIL is kept for places that could not be saved.
        return KQ_OK;
    }
    if (fields.name.trimmed().isEmpty())
        fields.name = QFileInfo(fields.location).completeBaseName();
    if (fields.location.isEmpty() || fields.name.trimmed().isEmpty()) {
        dialogs.ShowError(parentWidget, QStringLiteral("A preset needs a name and a location."));
        return KQ_E_FAIL;
    }
    return AddPreset(fields.folder, fields.name, fields.location) ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 PresetStore::AddSink(IPresetStoreSink* sink) {
    if (!sink)
        return KQ_E_FAIL;
    // Registering a sink twice succeeds but lists it once, so each event reaches it once and a
    // single RemoveSink is enough.
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end())
        sinks.push_back(sink);
    return KQ_OK;
}

HRESULT32 PresetStore::RemoveSink(IPresetStoreSink* sink) {
    auto it = std::find(sinks.begin(), sinks.end(), sink);
    if (it == sinks.end())
        return KQ_E_FAIL;
    // Allowed during Notify, which walks its own snapshot and checks this list before each call.
    sinks.erase(it);
    return KQ_OK;
}

HRESULT32 PresetStore::NewFolder(CKQWindow* parent, int32_t) {
    QWidget* parentWidget = ParentOf(parent);
    QString name;
    if (!dialogs.AskNewFolder(parentWidget, name))
        return KQ_OK;
    if (CleanName(name).isEmpty())
        return KQ_E_FAIL;
    // CreateFolder would refuse an existing name as well, but without a word; looking first lets
    // the user be told why.
    if (db.FindFolder(Utf8(CleanName(name)))) {
        dialogs.ShowError(parentWidget,
                          QStringLiteral("There is a folder named \"%1\" already.").arg(CleanName(name)));
        return KQ_E_FAIL;
    }
    return CreateFolder(name) ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 PresetStore::ExportFolder(CKQWindow* parent, const char* folderName) {
    const QString folder = FromCodePage(folderName);
    // The folder must exist, but it may be empty: the playlist is then written with no entries.
    if (!db.FindFolder(Utf8(folder)))
        return KQ_E_FAIL;
    return Export(ParentOf(parent), folder, RecordsOf(folder)) ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 PresetStore::DeleteFolder(CKQWindow* parent, const char* folderName) {
    const QString folder = FromCodePage(folderName);
    if (!db.FindFolder(Utf8(folder)))
        return KQ_E_FAIL;
    // Counted before asking, so that the question can say how many presets go with the folder.
    // Declining returns KQ_OK with nothing deleted.
    const size_t count = RecordsOf(folder).size();
    QString question = count == 0
                           ? QStringLiteral("Delete the folder \"%1\"?").arg(folder)
                           : QStringLiteral("Delete the folder \"%1\" and its %2 preset(s)?")
                                 .arg(folder)
                                 .arg(count);
    if (!dialogs.ConfirmDelete(ParentOf(parent), question))
        return KQ_OK;
    return RemoveFolder(folder) ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 PresetStore::ExportPreset(CKQWindow* parent, PresetRecord* record) {
    const Entry* entry = EntryOf(record);
    if (!entry)
        return KQ_E_FAIL;
    return Export(ParentOf(parent), entry->name, {record}) ? KQ_OK : KQ_E_FAIL;
}

// Returns 1 only when something changed and now waits for Commit; cancelling, clearing a required
// field or changing nothing all give 0. The entry keeps the old texts until Commit reads the
// library again.
int32_t PresetStore::EditPreset(CKQWindow* parent, PresetRecord* record) {
    const Entry* entry = EntryOf(record);
    if (!entry)
        return 0;
    PresetFields fields{entry->name, entry->folder, entry->location};
    if (!dialogs.AskPreset(ParentOf(parent), false, fields, FolderNames()))
        return 0;
    fields.name = CleanName(fields.name);
    fields.folder = CleanName(fields.folder);
    fields.location = fields.location.trimmed();
    if (fields.name.isEmpty() || fields.folder.isEmpty() || fields.location.isEmpty())
        return 0;
    // An exact comparison, so changing only the case of a name counts as an edit.
    if (fields.name == entry->name && fields.folder == entry->folder &&
        fields.location == entry->location)
        return 0;
    // The record shows the edit at once; the library takes it at Commit.
    record->SetName(ToCodePage(fields.name).constData());
    record->SetFolderName(ToCodePage(fields.folder).constData());
    record->SetLocation(ToCodePage(fields.location).constData());
    // There is room for one edit: another accepted before Commit takes its place. The full texts
    // are kept apart because the record holds only their code-page forms.
    pendingEdit = record;
    pendingName = fields.name;
    pendingFolder = fields.folder;
    pendingLocation = fields.location;
    return 1;
}

HRESULT32 PresetStore::DeletePreset(PresetRecord* record) {
    const Entry* entry = EntryOf(record);
    if (!entry)
        return KQ_E_FAIL;
    // The interface passes no window here, so the question opens on the default parent.
    if (!dialogs.ConfirmDelete(defaultParent,
                               QStringLiteral("Delete the preset \"%1\"?").arg(entry->name)))
        return KQ_OK;
    return RemovePreset(record) ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 PresetStore::Commit() {
    PresetRecord* record = pendingEdit;
    // Cleared before anything is written, so a repeated Commit finds no entry and returns KQ_OK
    // without touching the library.
    pendingEdit = nullptr;
    const Entry* entry = EntryOf(record);
    if (!entry)
        return KQ_OK;
    // A folder name typed in the edit dialog may be new, in which case the folder is made here. If
    // the folder differs from the old one, UpdatePreset puts the preset at its end.
    std::optional<int64_t> folderId = db.EnsureFolder(Utf8(pendingFolder));
    const bool written =
        folderId && db.UpdatePreset(entry->id, *folderId, Utf8(pendingName), Utf8(pendingLocation));
    // Reading back also undoes the record's texts when the library refused the edit.
    Reload();
    return written ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 PresetStore::SetCurrentFolder(const char* folderName) {
    // Null is treated as an empty name. The comparison is byte for byte, and the name is stored
    // without checking that such a folder exists.
    const char* folder = folderName ? folderName : "";
    // The panel says this at every selection; the library is written only on a change.
    if (std::strcmp(currentFolder.c_str(), folder) != 0) {
        currentFolder.Assign(folder);
        db.SetValue(kCurrentFolderKey, Utf8(FromCodePage(folder)));
    }
    return KQ_OK;
}

// Points into the store's own string, so callers should copy it if they need it after the current
// folder changes.
const char* PresetStore::GetCurrentFolder() { return currentFolder.c_str(); }

// The list and its strings stay the store's and are deleted in its destructor; callers must not
// free them.
PtrList* PresetStore::GetCategoryList() { return &categories; }

// Without a query set by the host the answer is 0, the same as when nothing is playing.
int32_t PresetStore::IsPresetActive() { return presetActiveQuery && presetActiveQuery() ? 1 : 0; }

} // namespace refhost
