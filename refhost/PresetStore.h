// The host's preset store: the SQLite library seen through IPresetStore. The store keeps one
// PresetRecord per preset, in the process code page, and keeps each record at its address
// for as long as the preset exists, so the module may hold on to the records it listed. A
// record whose preset went away is freed only after the sinks have heard of the change.
//
// The bar gives folder names back as code-page texts of at most 127 bytes, so the store
// hands it, for every folder, one such text that names that folder alone (its "shown name")
// and takes back nothing else. The library's own names stay whole in UTF-8.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "host/HostServices.h"
#include "host/PresetRecord.h"
#include "refhost/HostObject.h"
#include "refhost/PresetDatabase.h"
#include "refhost/StoreDialogs.h"

class QWidget;

namespace refhost {

// Store notification codes.
constexpr int32_t kStoreFoldersChanged = 8483;
constexpr int32_t kStoreShowPreset = 13107;

// The longest texts the store takes, in bytes of the process code page. The bar reads a
// folder name back into 128 bytes with its terminator; a preset's name is a line of its list,
// whose tooltips hold 513 bytes, so 255 always shows whole; a location is a path or an address,
// and 4095 bytes is the longest path the system opens.
constexpr int kFolderNameLimit = 127;
constexpr int kPresetNameLimit = 255;
constexpr int kLocationLimit = 4095;

// A folder of the library whose name the bar could not have given back, renamed when the
// library was opened. `written` is false when the library could not take the new name; the
// bar is then shown a shortened name all the same, and the library keeps the whole one.
struct FolderRename {
    QString from;
    QString to;
    bool written;
};

class PresetStore final : public IPresetStore {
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
    void SetPlayHandler(std::function<void(const QString& title, const QString& location)> h) {
        playHandler = std::move(h);
    }
    // What IsPresetActive answers: whether the player is playing what PlayPreset gave it.
    void SetPresetActiveQuery(std::function<bool()> query) { presetActiveQuery = std::move(query); }
    // The player's position in milliseconds, kept with a saved current place.
    void SetPositionQuery(std::function<int64_t()> query) { positionQuery = std::move(query); }

    // The library's folder names, whole.
    QStringList FolderNames() const;
    // Every record, in enumeration order.
    std::vector<PresetRecord*> Records() const;
    std::vector<PresetRecord*> RecordsOf(const QString& folder) const;
    QString FolderOf(const PresetRecord* record) const;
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
    bool RemovePreset(PresetRecord* record);
    // Adds every media file of the directory (not its subdirectories) to the folder, in
    // name order, all or none; returns how many, or -1 when nothing could be added.
    int ScanDirectory(const QString& folder, const QString& directory);
    // The bar's scan of the folder it names: asks for the directory and scans it. -1 when
    // the user cancelled or the scan failed (the user has been told why); `folder` receives
    // the folder's name.
    int ScanFolder(QWidget* parent, const char* shownName, QString* folder = nullptr);
    const QString& LastProblem() const { return problem; }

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
    // The record's texts are the code page's; the library's own UTF-8 texts are kept beside
    // it, so that what the code page cannot show is not lost when a preset is written back.
    struct Entry {
        int64_t id;
        int64_t folderId;
        PresetRecord* record;
        QString folder;
        QString name;
        QString location;
    };
    struct Folder {
        int64_t id;
        QString name;     // the library's, whole
        QByteArray shown; // what the bar is given: unique under the bar's comparison
    };

    // Reads the library again: records of presets that stay keep their addresses and get
    // the current texts; records of presets that went are retired. A read that fails keeps
    // what the store holds.
    bool Reload();
    static std::vector<Folder> ShownFolders(const std::vector<FolderRow>& rows);
    void ShortenLongFolderNames();
    const Entry* EntryOf(const PresetRecord* record) const;
    const Folder* FolderById(int64_t id) const;
    const Folder* FolderNamed(const QString& name) const;
    const Folder* FolderOfShown(const char* shownName) const;
    std::vector<PresetRecord*> RecordsIn(int64_t folderId) const;
    QWidget* ParentOf(CKQWindow* window) const;
    bool Export(QWidget* parent, const QString& baseName, const std::vector<PresetRecord*>& records);
    bool RemoveFolderWithId(int64_t id);
    bool WriteEdit(int64_t presetId, const PresetFields& fields);
    QString EditProblem(const PresetFields& fields) const;
    // Why the name cannot be a new name of a folder (the one with `self`'s id, if any), or
    // empty when it can.
    QString FolderNameProblem(const QString& name, std::optional<int64_t> self) const;
    QString PresetProblem(const QString& name, const QString& location) const;
    bool Fail(const QString& message);
    bool WriteFailed(const QString& what);
    bool RememberCurrentFolder(std::optional<int64_t> folderId, QWidget* parent);
    void ShowCurrentFolder();
    void RestoreRecord(PresetRecord* record);
    void FreeRetired();

    PresetDatabase& db;
    StoreDialogs& dialogs;
    QWidget* defaultParent = nullptr;
    std::function<void(const QString&, const QString&)> playHandler;
    std::function<bool()> presetActiveQuery;
    std::function<int64_t()> positionQuery;

    std::vector<Folder> folders;  // display order
    std::vector<Entry> entries;  // enumeration order
    std::unordered_map<int64_t, PresetRecord*> byId;
    std::vector<PresetRecord*> retired;
    int notifyDepth = 0;

    std::vector<IPresetStoreSink*> sinks;  // not counted: the module unregisters
    std::optional<int64_t> currentFolderId;
    ByteString currentFolder;  // its shown name
    // A current folder that could not be saved is told once, not at every pick.
    bool currentFolderProblemShown = false;
    PtrList categories;  // ByteString items, the store's
    std::vector<FolderRename> renames;
    QString renameProblem;
    QString problem;
    // The preset of the last edit that the user changed, and its new texts, until Commit.
    PresetRecord* pendingEdit = nullptr;
    QString pendingFolder, pendingName, pendingLocation;
    QPointer<QWidget> pendingParent;
};

} // namespace refhost
