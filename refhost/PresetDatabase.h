// The host's preset library on disk: folders, and presets with a name, a folder and a
// location, in one SQLite file. Every text is UTF-8 and every statement takes its values as
// bound parameters, so no name a user types can change what a statement does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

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

class PresetDatabase {
public:
    PresetDatabase() = default;
    ~PresetDatabase();
    PresetDatabase(const PresetDatabase&) = delete;
    PresetDatabase& operator=(const PresetDatabase&) = delete;

    // Opens or creates the file (":memory:" for none) and its tables. A library opened for
    // the first time gets the sample library when `seed` is set. False with LastError set.
    bool Open(const std::string& path, bool seed);
    bool IsOpen() const { return db != nullptr; }
    const std::string& LastError() const { return error; }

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

    std::optional<int64_t> AddPreset(int64_t folderId, const std::string& name,
                                     const std::string& location);
    bool UpdatePreset(int64_t id, int64_t folderId, const std::string& name,
                      const std::string& location);
    bool DeletePreset(int64_t id);

    // Groups many changes into one write to the disk; Rollback undoes what Begin started.
    bool Begin() { return Exec("BEGIN"); }
    bool Commit() { return Exec("COMMIT"); }
    void Rollback() { Exec("ROLLBACK"); }

    // Small named values of the library itself (the current folder).
    std::optional<std::string> GetValue(const std::string& key);
    bool SetValue(const std::string& key, const std::string& value);

    // Folders and Presets that tell a read that failed (another program holding the library
    // locked) from an empty library: false with LastError set, and `rows` left as it was.
    bool ReadFolders(std::vector<FolderRow>& rows);
    bool ReadPresets(std::vector<PresetRow>& rows);

private:
    bool Exec(const char* sql);
    bool Seed();
    int64_t NextPosition(const char* table, const char* where, int64_t whereValue);

    sqlite3* db = nullptr;
    std::string error;
};

} // namespace refhost
