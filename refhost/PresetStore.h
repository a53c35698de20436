// The host's preset store: the SQLite library seen through IPresetStore. The store keeps one
// PresetRecord per preset, in the process code page, and keeps each record at its address
// for as long as the preset exists, so the module may hold on to the records it listed. A
// record whose preset went away is freed only after the sinks have heard of the change.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "host/HostServices.h"
#include "host/PresetRecord.h"
#include "refhost/HostObject.h"
#include "refhost/PresetDatabase.h"

class QWidget;

namespace refhost {

class StoreDialogs;

// Store notification codes.
constexpr int32_t kStoreFoldersChanged = 8483;
constexpr int32_t kStoreShowPreset = 13107;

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

    QStringList FolderNames() const;
    // Every record, in enumeration order.
    std::vector<PresetRecord*> Records() const;
    std::vector<PresetRecord*> RecordsOf(const QString& folder) const;
    QString FolderOf(const PresetRecord* record) const;
    QString CurrentFolderName() const;

    // Each changes the library and tells the sinks. Adding names the new record to them.
    PresetRecord* AddPreset(const QString& folder, const QString& name, const QString& location);
    bool CreateFolder(const QString& name);
    bool RenameFolder(const QString& folder, const QString& newName);
    bool RemoveFolder(const QString& folder);
    bool RenamePreset(PresetRecord* record, const QString& newName);
    bool RemovePreset(PresetRecord* record);
    // Adds every media file of the directory (not its subdirectories) to the folder, in
    // name order; returns how many.
    int ScanDirectory(const QString& folder, const QString& directory);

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

    // Reads the library again: records of presets that stay keep their addresses and get
    // the current texts; records of presets that went are retired.
    void Reload();
    const Entry* EntryOf(const PresetRecord* record) const;
    QWidget* ParentOf(CKQWindow* window) const;
    bool Export(QWidget* parent, const QString& baseName, const std::vector<PresetRecord*>& records);
    void RememberCurrentFolder(const QString& folder);
    void FreeRetired();

    PresetDatabase& db;
    StoreDialogs& dialogs;
    QWidget* defaultParent = nullptr;
    std::function<void(const QString&, const QString&)> playHandler;
    std::function<bool()> presetActiveQuery;
    std::function<int64_t()> positionQuery;

    std::vector<FolderRow> folders;
    std::vector<Entry> entries;  // enumeration order
    std::unordered_map<int64_t, PresetRecord*> byId;
    std::vector<PresetRecord*> retired;
    int notifyDepth = 0;

    std::vector<IPresetStoreSink*> sinks;  // not counted: the module unregisters
    ByteString currentFolder;
    PtrList categories;  // ByteString items, the store's
    // The preset of the last edit that the user changed, and its new texts, until Commit.
    PresetRecord* pendingEdit = nullptr;
    QString pendingFolder, pendingName, pendingLocation;
};

} // namespace refhost
