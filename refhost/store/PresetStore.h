// SPDX-License-Identifier: MIT
// The host's preset store: the SQLite library seen through IPresetStore, over its model
// (PresetModel: the records and the rules of their lives). Its sources go by job: the
// module-facing store (PresetStore.cpp), the edits, each one transaction (PresetEdits.cpp),
// and the flows that ask the user and decide who is told of an error (StoreFlows.cpp).
#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "host/HostServices.h"
#include "host/PresetRecord.h"
#include "refhost/DeferredWrite.h"
#include "refhost/HostObject.h"
#include "refhost/library/PresetDatabase.h"
#include "refhost/store/PresetModel.h"
#include "refhost/store/StoreDialogs.h"

class QWidget;

namespace refhost {

struct PlaylistImport;
class LibraryTransaction;
class StoreHistory;

// Store notification codes.
constexpr int32_t kStoreFoldersChanged = 8483;
constexpr int32_t kStoreShowPreset = 13107;

// The longest a picked folder waits before it is written to the library, so that a crash
// loses at most the picks of the last second.
constexpr int kSettingsDelayMilliseconds = 500;
// How long that write, which runs while the user may be at work in the window, waits for
// another program's lock before it tries again later.
constexpr int kSettingsLockWaitMilliseconds = 100;

// A folder of the library whose name the bar could not have given back, renamed when the
// library was opened. `written` is false when the library could not take the new name; the
// bar is then shown a shortened name all the same, and the library keeps the whole one.
struct FolderRename {
    QString from;
    QString to;
    bool written;
};

class PresetStore final : public IPresetStore, private PresetModel {
    Q_DECLARE_TR_FUNCTIONS(PresetStore)

public:
    PresetStore(PresetDatabase& database, StoreDialogs& dialogs);
    ~PresetStore();
    PresetStore(const PresetStore&) = delete;
    PresetStore& operator=(const PresetStore&) = delete;

    REFHOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;

    // ---- For the host --------------------------------------------------------------------
    // Where dialogs open when the caller names no window.
    void SetDefaultParent(QWidget* parent) { defaultParent = parent; }
    // PlayPreset hands the preset's name and location to the player through this.
    // Who tells that a write after the gesture (the current folder) failed; none: a dialog.
    void SetSettingsProblemHandler(std::function<void(const QString& message)> handler) {
        settingsProblemHandler = std::move(handler);
    }
    void SetPlayHandler(std::function<void(const QString& title, const QString& location)> h) {
        playHandler = std::move(h);
    }
    // What IsPresetActive answers: whether the player is playing what PlayPreset gave it.
    void SetPresetActiveQuery(std::function<bool()> query) { presetActiveQuery = std::move(query); }
    // The player's position in milliseconds, kept with a saved current place.
    void SetPositionQuery(std::function<int64_t()> query) { positionQuery = std::move(query); }
    // The directory relative locations are taken from (the library's data directory).
    void SetLibraryDirectory(const QString& directory) {
        libraryDirectory = directory;
        ++presetChanges;  // relative locations key to other paths
    }
    const QString& LibraryDirectory() const { return libraryDirectory; }

    using PresetModel::FolderCount;
    using PresetModel::FolderKeyAt;
    using PresetModel::FolderNameAt;
    using PresetModel::FolderNames;
    using PresetModel::FollowTexts;
    using PresetModel::PresetAt;
    using PresetModel::PresetCountAt;
    using PresetModel::Retexted;
    using PresetModel::TextBlocks;
    using PresetModel::FolderOf;
    using PresetModel::FolderOfShownName;
    using PresetModel::PlaceOfFolder;
    using PresetModel::PlaceOfPreset;
    using PresetModel::Records;
    using PresetModel::RecordsOf;
    using PresetModel::ShownNameOf;
    QString CurrentFolderName() const;

    // The folders renamed at opening, and what to tell the user about them (empty for none).
    const std::vector<FolderRename>& FolderRenames() const { return renames; }
    QString FolderRenamesMessage() const;

    // Each changes the library and tells the sinks. Adding names the new record to them.
    // A change that is refused or cannot be written changes nothing, tells no sink, and
    // leaves why in LastProblem, in words for the user.
    PresetRecord* AddPreset(const QString& folder, const QString& name, const QString& location);
    bool CreateFolder(const QString& name);
    bool RenameFolder(const QString& folder, const QString& newName);
    bool RemoveFolder(const QString& folder);
    bool RenamePreset(PresetRecord* record, const QString& newName);
    // The preset's name, folder (made when there is none; the preset goes to its end) and
    // location at once. `tell` false leaves the sinks to whoever showed the change already.
    bool ChangePreset(PresetRecord* record, const PresetFields& fields, bool tell = true);
    bool RemovePreset(PresetRecord* record);
    // Adds every media file of the directory (and of its subdirectories, with `subfolders`)
    // to the folder, in the order of their paths, all or none, each named from its tags
    // ("Artist – Title") where it has them, else from its file name; returns how many,
    // or -1 when nothing could be added. Files the
    // folder holds already are pointed out once for the whole scan (over `parent`), and
    // skipped or added as the user says; -1 with no problem when the user cancelled.
    int ScanDirectory(const QString& folder, const QString& directory, QWidget* parent = nullptr,
                      bool subfolders = false);
    // The bar's scan of the folder it names: asks for the directory and scans it. -1 when
    // the user cancelled or the scan failed (the user has been told why); `folder` receives
    // the folder's name.
    int ScanFolder(QWidget* parent, const char* shownName, QString* folder = nullptr);
    const QString& LastProblem() const { return problem; }
    // Refuses a change before it is made, for the reason given: LastProblem says it. False.
    bool RefuseChange(const QString& why) { return Fail(why); }
    // Saves where the player stands now (its clip, at the position `position` gives in
    // milliseconds) as a preset of `folder`. With `ask` the user sees it in the dialog of a
    // new preset first and may change it; asked again while the library refuses it. Tells
    // the user what went wrong. KQ_OK when saved, 1 when the user cancelled at once.
    HRESULT32 SavePlace(QWidget* parent, IPlayer* player, const QString& folder, bool ask,
                        const std::function<int64_t()>& position);

    // Adds the entries of the playlist file to the folder (made when there is none), in the
    // playlist's order and all or none, and tells the sinks once. Titles are cut to the
    // name limit; entries over the location limit are left out; entries the folder holds
    // already are pointed out and skipped or added as the user says. What could not be read
    // and what was left out is told to the user over `parent`. Returns how many were added,
    // or -1 when nothing changed (the user has been told why, unless they cancelled).
    int ImportPlaylist(QWidget* parent, const QString& path, const QString& folder);
    // Asks for the playlist file and the folder, then imports; `folder` receives the folder.
    int ImportPlaylist(QWidget* parent, QString* folder = nullptr);
    // Asks for the folder of that playlist file, then imports.
    int ImportPlaylistFile(QWidget* parent, const QString& path, QString* folder = nullptr);
    // Whether the folder holds a preset at the location (a relative location taken from the
    // library's directory).
    bool HoldsLocation(const QString& folder, const QString& location) const;

    // ---- Organizing: the order, moves, and what an undo puts back ----------------------
    // The order is the library's and the bar's: GetFolderNames and the enumeration follow it.
    // Each change is one transaction and tells the sinks; one that is refused or cannot be
    // written changes nothing and leaves why in LastProblem.
    //
    // A place in an order, counted from 0; one past the end (or more) is the end.
    bool MoveFolder(const QString& folder, size_t place);
    // Into the folder (its own or another), at that place of the folder once it is there.
    bool MovePreset(PresetRecord* record, const QString& folder, size_t place);

    // What a delete takes away, so that it can be put back: names, locations and places.
    struct PresetCopy {
        QString name;
        QString location;
        size_t place = 0;
        std::optional<int64_t> lengthMs = std::nullopt;
    };
    struct FolderCopy {
        QString name;
        size_t place = 0;
        std::vector<PresetCopy> presets;
    };
    std::optional<PresetCopy> CopyOfPreset(const PresetRecord* record) const;
    // The preset's name alone: without its place, which costs a walk of its folder.
    std::optional<QString> NameOfPreset(const PresetRecord* record) const;
    std::optional<FolderCopy> CopyOfFolder(const QString& folder) const;
    // Puts a deleted folder back with its presets, or a deleted preset into its folder, at
    // their places; the records are new ones. The folder's records, in order, go to
    // `records` when it is given.
    bool RestoreFolder(const FolderCopy& copy, std::vector<PresetRecord*>* records = nullptr);
    PresetRecord* RestorePreset(const QString& folder, const PresetCopy& copy);
    // Adds the presets at the end of the folder (made when there is none; `made` says so),
    // all or none, in one write, and tells the sinks once. `what` says what could not be
    // written, with %1 for why. The new records go to `records`.
    bool AddCopies(const QString& folder, const std::vector<PresetCopy>& copies,
                   const QString& what, std::vector<PresetRecord*>* records, bool* made);
    // Deletes the presets, all or none, in one write, and tells the sinks once.
    bool RemoveRecords(const std::vector<PresetRecord*>& records);

    // The host's one undo history of the library's changes, for the whole run.
    StoreHistory& History() { return *history; }

    // The bar's question before a delete, asked over `parent`: true when the user agreed.
    bool ConfirmFolderDelete(QWidget* parent, const QString& folder);
    bool ConfirmPresetDelete(QWidget* parent, const PresetRecord* record);
    bool ConfirmPresetsDelete(QWidget* parent, int count);
    // Asks for a playlist file and writes the presets into it, named after `baseName`.
    bool ExportRecords(QWidget* parent, const QString& baseName,
                       const std::vector<PresetRecord*>& records) {
        return Export(parent ? parent : defaultParent, baseName, records);
    }
    // Plays the preset as the bar's activation does.
    void Play(const PresetRecord* record);
    // Whether an import, a scan or an export is under way: while it lets the window answer,
    // the library is not read again and no other write waits inside its transaction.
    bool Busy() const { return longTasks > 0; }

    // Reads the library again when another program (another host over the same file, a
    // sync tool) changed it since the store last looked, and tells the sinks when a folder
    // changed. The changed folders go to `changed`. False when nobody else wrote.
    bool NoticeOtherWriters(QStringList* changed = nullptr);
    // How many times that read the library again: a view of its records made before a
    // later count holds records that may be gone.
    uint64_t Rereads() const { return rereads; }

    // Writes the current folder now if a pick has not been written yet; a write that fails
    // is told to the user once (and again only after one worked). False when it failed.
    bool FlushSettings();
    bool HasUnsavedSettings() const { return currentFolderUnsaved; }

    // Calls every registered sink, in registration order.
    void Notify(int32_t code, PresetRecord* record);
    size_t SinkCount() const { return sinks.size(); }

    // ---- IPresetStore ----------------------------------------------------------------------
    HRESULT32 GetFolderNames(ByteStringList* names) override;
    PresetCursor GetFirstPreset() override;
    int32_t GetNextPreset(PresetCursor* cursor, const char* folderName, ByteString* scratch,
                          PresetRecord** record) override;
    HRESULT32 PlayPreset(PresetRecord* record, IPlayer* player, int32_t flags) override;
    HRESULT32 Organize(CKQWindow* parent) override;
    HRESULT32 AddPlace(CKQWindow* parent, IPlayer* player, int32_t flag) override;
    HRESULT32 AddSink(IPresetStoreSink* sink) override;
    HRESULT32 RemoveSink(IPresetStoreSink* sink) override;
    HRESULT32 NewFolder(CKQWindow* parent, int32_t flags) override;
    HRESULT32 ExportFolder(CKQWindow* parent, const char* folderName) override;
    HRESULT32 DeleteFolder(CKQWindow* parent, const char* folderName) override;
    HRESULT32 ExportPreset(CKQWindow* parent, PresetRecord* record) override;
    int32_t EditPreset(CKQWindow* parent, PresetRecord* record) override;
    HRESULT32 DeletePreset(PresetRecord* record) override;
    HRESULT32 Commit() override;
    HRESULT32 SetCurrentFolder(const char* folderName) override;
    const char* GetCurrentFolder() override;
    PtrList* GetCategoryList() override;
    int32_t IsPresetActive() override;

private:
    // Asks the new preset's fields until the library takes it; `cancelled` is the answer when
    // the user gives up at the first question.
    // A saved place (`place`) is checked against the places the folder keeps of the same
    // clip, which the user may replace, instead of against its exact location.
    HRESULT32 AskAndAdd(QWidget* parent, PresetFields& fields, HRESULT32 cancelled, bool place = false);
    // AddPreset as the user's own change, on the history: the new record, or null with the
    // problem left. `place` names it as a saved place.
    PresetRecord* AddThroughHistory(const QString& folder, const QString& name,
                                    const QString& location, bool place);
    // The preset of the folder that keeps a place of the clip at `location` (whatever its
    // position, or none), or null.
    Preset* PlaceOfClip(const QString& folder, const QString& location) const;
    // Moves the preset to the new place; the user is told when the library refuses it.
    bool ReplacePlace(QWidget* parent, Preset& preset, const QString& location);
    void ShortenLongFolderNames();
    QWidget* ParentOf(CKQWindow* window) const;
    bool Export(QWidget* parent, const QString& baseName, const std::vector<PresetRecord*>& records);
    // A location as duplicates are told apart: absolute and clean, with its place.
    QString LocationKey(const QString& location) const;
    QSet<QString> LocationKeys(const Folder* folder) const;
    // The folder's kept location keys, made again first when anything changed since.
    const Folder::Keys* KeysOf(const Folder* folder) const;
    // A preset a scan, an import or an add is about to write.
    struct Addition {
        QString name, location;
        bool duplicate = false;
        std::optional<int64_t> lengthMs = std::nullopt;
    };
    static std::vector<PresetCopy> Copies(const std::vector<Addition>& additions);
    // Writes the additions into the folder of that name (made when the store has none) in
    // one transaction and takes them into the store: the folder, or null with the problem
    // left in words that follow `what`. The new records go to `added` when it is given.
    bool AddMany(const QString& folderName, const std::vector<Addition>& additions,
                 const QString& what, std::vector<Preset*>* added = nullptr);
    // Asks once about the additions whose locations the folder holds already (`duplicates`
    // names them) and takes them out when the user skips them.
    DuplicateChoice SettleDuplicates(QWidget* parent, const QString& folder,
                                     const QStringList& duplicates,
                                     std::vector<Addition>& additions);
    // What the playlist's entries become in the folder `target` (null: a new one): names cut
    // to the limit, entries over the location limit left out with a note, and the names of
    // those the folder (or the playlist before them) holds already in `duplicates`.
    // Each entry is a step of `progress`; none when the user stopped it.
    std::optional<std::vector<Addition>> ImportAdditions(const PlaylistImport& read,
                                                         const Folder* target,
                                                         QStringList& duplicates,
                                                         QStringList& notes,
                                                         TaskProgress& progress) const;
    // The long task the store is in, for its duration.
    class LongTask {
    public:
        LongTask(PresetStore& store, TaskProgress* progress);
        ~LongTask();
        LongTask(const LongTask&) = delete;
        LongTask& operator=(const LongTask&) = delete;

    private:
        PresetStore& store;
        TaskProgress* before;
    };
    // Tells that the playlist brought nothing new: a notice when what it holds is there
    // already (0), an error otherwise (-1).
    int NothingImported(QWidget* over, const QString& path, bool heldAlready,
                        const QStringList& notes);
    // Asks about the named presets of the folder that are there already.
    DuplicateChoice AskAboutDuplicates(QWidget* parent, const QString& folder,
                                       const QStringList& names);
    bool RemoveFolderWithId(int64_t id);
    // `readName` and `readLocation` are the preset's texts as the library last gave them
    // (the record may show the edit already).
    bool WriteEdit(Preset& preset, const PresetFields& fields, const QString& readName,
                   const QString& readLocation);
    QString EditProblem(const PresetFields& fields) const;
    // Why the name cannot be a new name of a folder (the one with `self`'s id, if any), or
    // empty when it can.
    QString FolderNameProblem(const QString& name, std::optional<int64_t> self) const;
    QString PresetProblem(const QString& name, const QString& location) const;
    QString FolderDeleteQuestion(const Folder& folder) const;
    QString PresetDeleteQuestion(const Preset& preset) const;
    // What an edit rests on as the store last read it. Another program (another host over
    // the same file, a sync tool) may have changed any of it since, so it is compared with
    // the library inside the edit's own write, whose lock keeps it so until the commit.
    struct AsRead {
        explicit AsRead(const PresetStore& of) : store(&of) {}
        struct PresetState {
            int64_t id;
            int64_t folderId;
            QString name, location;
        };
        struct FolderState {
            int64_t id;
            QString name;
        };
        struct FreeName {
            QString name;
            std::optional<int64_t> self;  // the folder that may keep it (a rename)
        };
        const PresetStore* store;  // whose texts are read
        std::vector<FolderState> folders;
        std::vector<PresetState> presets;
        std::vector<const Folder*> contents;  // no preset in them that the store lacks
        std::vector<FreeName> freeNames;      // no folder of the library has them
        AsRead& With(const Folder& folder) {
            folders.push_back({folder.id, folder.name});
            return *this;
        }
        AsRead& With(const Preset& preset) {
            return With(preset, store->NameOf(preset), store->LocationOf(preset));
        }
        AsRead& With(const Preset& preset, const QString& name, const QString& location) {
            presets.push_back({preset.id, preset.folder->id, name, location});
            return *this;
        }
        // The folder with every preset it holds, and nothing more.
        AsRead& Whole(const Folder& folder) {
            With(folder);
            for (const Preset* preset : folder.presets)
                With(*preset);
            contents.push_back(&folder);
            return *this;
        }
        AsRead& Free(const QString& name, std::optional<int64_t> self = std::nullopt) {
            freeNames.push_back({name, self});
            return *this;
        }
    };
    // Inside the edit's transaction: true when nobody else wrote since the store read the
    // library (one look at its data version), or when all the edit rests on is as read.
    // Else false, with LastProblem naming what another program changed (`what`, with %1
    // for why, when the library could not be read).
    bool StillAsRead(const AsRead& read, const QString& what);
    // Gives up an edit StillAsRead refused: nothing is written, and the library is read
    // again so that the bar shows what the other program made of it. False.
    bool RefuseStale(LibraryTransaction& transaction, bool notify = true);
    // After an edit written over another program's changes: the library is read again so
    // the store holds both. Tells the sinks when `notify` (else the caller does).
    void TakeOtherChanges(bool notify);
    // The order of the ids with `moved` put where the store's own order had it: after the
    // one it followed there, or before the one that came next, or at `place` when neither
    // is in `ids` any more.
    static std::vector<int64_t> PlaceAmong(std::vector<int64_t> ids, int64_t moved,
                                           int64_t after, int64_t before, size_t place);
    bool Fail(const QString& message);
    // `sentence` says what could not be written, with %1 for why.
    bool WriteFailed(const QString& sentence);
    // The current folder is written when the gesture is over: at the latest after
    // kSettingsDelayMilliseconds, at FlushSettings, or when the store goes.
    void RememberCurrentFolder(std::optional<int64_t> folderId);
    // `notify`: the sinks are told when the library was read again (not while the store goes).
    bool WriteCurrentFolder(bool notify = true);
    // The write after the gesture: it waits briefly for another program's lock and tries
    // again later, telling the failure only once the library's whole wait has gone by.
    void FlushSettingsLater();
    void TellCurrentFolderProblem();
    void ShowCurrentFolder();
    void RestoreRecord(PresetRecord* record);
    void Refolded() override { ShowCurrentFolder(); }
    void Retiring(Preset* preset) override;

    PresetDatabase& db;
    StoreDialogs& dialogs;
    QWidget* defaultParent = nullptr;
    std::function<void(const QString&, const QString&)> playHandler;
    std::function<bool()> presetActiveQuery;
    std::function<int64_t()> positionQuery;
    QString libraryDirectory;

    int notifyDepth = 0;

    std::vector<IPresetStoreSink*> sinks;  // not counted: the module unregisters
    std::optional<int64_t> currentFolderId;
    ByteString currentFolder;  // its shown name
    // A current folder that could not be saved is told once, not at every pick.
    bool currentFolderProblemShown = false;
    bool currentFolderUnsaved = false;
    uint64_t rereads = 0;
    std::optional<int64_t> seenVersion;  // the library's data version the model was read at
    // What the running edit's write found: whether someone else wrote since seenVersion,
    // and the version the library had then.
    bool othersWrote = false;
    std::optional<int64_t> versionInWrite;
    // The last edit was refused because another program had changed what it rests on.
    bool refusedForOthers = false;
    // While the bar's Commit runs, which is followed by the bar's own reading of the store
    // and may not find its record freed: what was read again is told at the next look.
    bool holdNotices = false;
    bool noticeOwed = false;
    std::function<void(const QString& message)> settingsProblemHandler;
    int settingsLockWaited = 0;  // milliseconds the write after the gesture met a lock
    DeferredWrite pendingWrite{kSettingsDelayMilliseconds, [this] { FlushSettingsLater(); }};
    PtrList categories;  // ByteString items, the store's
    std::vector<FolderRename> renames;
    QString renameProblem;
    QString problem;
    // The preset of the last edit that the user changed, and its new texts, until Commit.
    PresetRecord* pendingEdit = nullptr;
    QString pendingFolder, pendingName, pendingLocation;
    // Its texts before the edit, which the record shows again when the library refuses it.
    QString pendingOldName, pendingOldLocation;
    QPointer<QWidget> pendingParent;
    std::unique_ptr<StoreHistory> history;
    int longTasks = 0;
    // Where the write of many presets tells how far it is, while a long task watches it.
    TaskProgress* writeProgress = nullptr;
};

} // namespace refhost
