// SPDX-License-Identifier: MIT
// The host's preset library on disk: folders, and presets with a name, a folder, a
// location and (when known) a length, in one SQLite file. Every text is UTF-8 and every statement takes its values as
// bound parameters, so no name a user types can change what a statement does.
#pragma once

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace refhost {

struct FolderRow {
    int64_t id;
    std::string name;
};

struct PresetRow {
    int64_t id;
    int64_t folderId;
    std::string folderName;
    std::string name;
    std::string location;
    // How long the clip plays, as a playlist gave it; none when unknown.
    std::optional<int64_t> lengthMs;
};

// One preset as a read hands it over. The texts are the library's UTF-8 bytes in place,
// good only until the call that hands them over returns, so a reader copies what it keeps
// straight into its own structures.
struct PresetColumns {
    int64_t id = 0;
    int64_t folderId = 0;
    const std::string* folderName = nullptr;
    const char* name = "";
    size_t nameBytes = 0;
    const char* location = "";
    size_t locationBytes = 0;
    std::optional<int64_t> lengthMs;
};

// Takes the presets of a read, one at a time.
class PresetReceiver {
public:
    virtual void Take(const PresetColumns& preset) = 0;

protected:
    ~PresetReceiver() = default;
};

// One folder of the sample library that a new library starts with.
struct SampleFolder {
    const char* name;
    struct Entry {
        const char* name;
        const char* location;
    };
    std::vector<Entry> presets;
};
const std::vector<SampleFolder>& SampleLibrary();

// The library's shape as this host writes it; a file stamps it in its user version. Version
// 0 is a library made before the stamp, with today's tables: it is upgraded in place.
// Version 2 adds an index of the presets by folder and position; version 3 the presets'
// lengths (milliseconds, NULL when unknown).
constexpr int kLibraryVersion = 3;
// Presets are numbered this far apart, so that one can be put between two others by
// writing its own row only, about twenty times in the same place before the folder is
// numbered again.
constexpr int64_t kPositionGap = int64_t(1) << 20;
// How long a write waits for another program's lock on the file before it gives up.
constexpr int kBusyTimeoutMilliseconds = 5000;
// How long one call may keep the library busy before what it asked is stopped.
constexpr int kStatementTimeLimitMilliseconds = 10000;
// A transaction that changes this many rows is put into the file itself when it commits.
constexpr int64_t kLargeChangeRows = 200;

struct LibraryOpenSettings {
    int busyTimeoutMilliseconds = kBusyTimeoutMilliseconds;
    // Opens the file for reading only: every write then fails as on a write-protected file.
    bool readOnly = false;
    // What a new library is seeded with; null: SampleLibrary().
    const std::vector<SampleFolder>* samples = nullptr;
    // The most pages the file may grow to, as on a nearly full disk (0: no limit of ours).
    int64_t maxPageCount = 0;
    // The longest one call may run its statements (0: no limit).
    int statementTimeLimitMilliseconds = kStatementTimeLimitMilliseconds;
    // Whether a file can be made in the library's folder: 0, or why not (an errno). Null:
    // a small file is written there and removed.
    std::function<int(const std::string& folder)> probeFolder;
};

// Every method that fails leaves a sentence for the user in LastError(), naming the cause
// (locked by another program, read-only, disk full, a name already taken, ...) and, when
// SQLite failed, SQLite's own text in parentheses. Every method clears it first, so it never
// tells of an earlier failure. A read that fails returns nothing, with LastError() set.
class PresetDatabase {
    Q_DECLARE_TR_FUNCTIONS(PresetDatabase)

public:
    PresetDatabase() = default;
    ~PresetDatabase();
    PresetDatabase(const PresetDatabase&) = delete;
    PresetDatabase& operator=(const PresetDatabase&) = delete;

    // Opens the file (":memory:" for none), creating it when it does not exist: a new
    // library, seeded with the sample library when `seed` is set, is put in place whole. A
    // library of an earlier version is upgraded in one transaction. An empty file is
    // refused. When the folder cannot take a new file (a full disk, a read-only folder) the
    // library opens for reading only, with OpenNotice saying so. A file this
    // host cannot use (not a database, damaged, of a newer version, tables of another shape)
    // is refused and left exactly as it was. False with LastError set. A library that can be
    // written is kept in write-ahead-log mode.
    bool Open(const std::string& path, bool seed);
    bool Open(const std::string& path, bool seed, const LibraryOpenSettings& settings);
    bool IsOpen() const { return db != nullptr; }
    // Whether writes are bound to fail because the file or the connection is read-only.
    bool IsReadOnly() const;
    // A number that moves whenever another connection (another program, another host over
    // the same file) committed a change since it was last read; none when it cannot be read.
    std::optional<int64_t> DataVersion();
    const std::string& LastError() const { return error; }
    // Whether the last failure was another program's lock, which a later try may not meet.
    bool LastFailureWasBusy() const { return busy; }
    // How long a write waits for another program's lock; a write off the gesture's path may
    // wait briefly and try again later instead.
    int BusyTimeout() const { return busyTimeout; }
    void SetBusyTimeout(int milliseconds);
    // What the user is to know of an Open that worked but not fully (read-only, and why).
    const std::string& OpenNotice() const { return notice; }

    // In display order.
    std::vector<FolderRow> Folders();
    // Every preset, folder by folder in display order, each folder's in its own order.
    std::vector<PresetRow> Presets();

    // Folder names are unique regardless of ASCII case; these find the existing one.
    std::optional<int64_t> FindFolder(const std::string& name);
    // The folder's id, made at the end of the order when there is none of that name.
    std::optional<int64_t> EnsureFolder(const std::string& name, bool* created = nullptr);
    bool RenameFolder(int64_t id, const std::string& name);
    // Deletes the folder with its presets.
    bool DeleteFolder(int64_t id);

    // `lengthMs`: how long the clip plays, when known.
    std::optional<int64_t> AddPreset(int64_t folderId, const std::string& name,
                                     const std::string& location,
                                     std::optional<int64_t> lengthMs = std::nullopt);
    bool UpdatePreset(int64_t id, int64_t folderId, const std::string& name,
                      const std::string& location);
    bool DeletePreset(int64_t id);

    // The order of the folders, all of them listed: each takes its place in the list. A
    // gesture's changes go in one transaction of the caller's (Begin, Commit).
    bool SetFolderOrder(const std::vector<int64_t>& ids);
    // The presets listed go into the folder, in the order of the list, kPositionGap apart.
    bool SetPresetOrder(int64_t folderId, const std::vector<int64_t>& ids);
    // Puts the preset into the folder between two of its presets (0: none, at that end of
    // the folder). One row is written while the two positions leave room between them; when
    // they do not, the folder's whole order (`order`, asked for only then) is written again
    // with room between every two. Either way in the caller's transaction.
    bool PlacePreset(int64_t id, int64_t folderId, int64_t afterId, int64_t beforeId,
                     const std::function<std::vector<int64_t>()>& order);

    // Groups many changes into one write to the disk; Rollback undoes what Begin started.
    // Begin takes the write lock at once, waiting for another program's as long as a write.
    bool Begin();
    bool Commit();
    // Keeps LastError() telling why the group was abandoned.
    void Rollback();
    // Puts what the log holds into the file itself, so that a copy of the file alone holds
    // every change saved so far; for when the host is idle (a large change does it at its
    // Commit). Waits for nothing; quick when nothing changed since. True when all went in.
    bool Checkpoint();

    // Small named values of the library itself (the current folder).
    std::optional<std::string> GetValue(const std::string& key);
    bool SetValue(const std::string& key, const std::string& value);

    // Folders and Presets that tell a read that failed (another program holding the library
    // locked) from an empty library: false with LastError set, and `rows` left as it was.
    bool ReadFolders(std::vector<FolderRow>& rows);
    bool ReadPresets(std::vector<PresetRow>& rows);
    // The same rows handed over one at a time, in that order, so a caller need not hold them
    // all; a read that fails part way has handed over some.
    bool ReadPresets(const std::function<void(const PresetRow&)>& each);
    // The same read with no copy of a row: the whole library taken in one pass.
    bool ReadPresets(PresetReceiver& receiver);
    // One row as the library holds it now, for a write that checks what it changes: false
    // with LastError set when it could not be read; `row` empty when there is no such row.
    bool ReadFolder(int64_t id, std::optional<FolderRow>& row);
    bool ReadPreset(int64_t id, std::optional<PresetRow>& row);
    // The ids of the folder's presets, in its order.
    bool ReadPresetIds(int64_t folderId, std::vector<int64_t>& ids);

private:
    enum class Shape { New, Current, Earlier, Refused };

    bool Exec(const char* sql);
    bool Create(const std::string& path, bool seed, const LibraryOpenSettings& settings);
    bool Connect(const std::string& path, bool seed, const LibraryOpenSettings& settings,
                 bool readOnly, bool immutable);
    bool Prepare(bool seed, const std::vector<SampleFolder>& samples, bool readOnly);
    // What the file is; `stamped` gets its version when it is one this host knows.
    Shape Inspect(int* stamped);
    // The version whose tables CheckTables expects: the file's own, or this host's.
    int shapeVersion = kLibraryVersion;
    bool CheckTables();
    // One of the tables the library must have, by its place in the list of them; then what
    // the columns do not show (unique names, the presets going with their folder).
    bool CheckTable(size_t index);
    bool CheckConstraints();
    // Nothing in the file but the tables and indexes of this host.
    bool CheckNothingElse();
    // Rows the host's writes could not have left.
    bool CheckRows();
    bool Seed(const std::vector<SampleFolder>& samples);
    // Records the failure of the last call on the connection; `taken` is the sentence for a
    // name that is already taken.
    void Fail(int code, const char* taken = nullptr);
    // A write of one row: false, with the cause, when it failed (`taken` tells a name that
    // is in use) or found no row (`gone` tells what went).
    bool ChangedOne(int code, const char* gone, const char* taken = nullptr);
    bool Refuse(const std::string& why);
    bool Ready();
    void UseWriteAheadLog();
    void Harden(int timeLimitMilliseconds);
    // Starts the time the next statements may take.
    void Arm();

    sqlite3* db = nullptr;
    sqlite3_stmt* addPresetStatement = nullptr;  // kept from the first add to the end
    std::chrono::milliseconds timeLimit = std::chrono::hours(24);
    std::chrono::steady_clock::time_point deadline;
    std::string error;
    std::string notice;
    bool busy = false;
    int busyTimeout = kBusyTimeoutMilliseconds;
    int64_t changesAtBegin = 0;
    int64_t changesAtCheckpoint = -1;
};

} // namespace refhost
