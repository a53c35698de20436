// SPDX-License-Identifier: MIT
// Libraries for the benchmarks over the reference host's store: made in bulk, straight into
// SQLite, then opened as the host opens them.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "refhost/library/PresetDatabase.h"
#include "refhost/store/PresetStore.h"
#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/HostDialogs.h"

namespace bench {

// A new library of these folders, in this order, the first of them current, with no presets.
inline void MakeFolders(const std::string& path, const std::vector<std::string>& folders) {
    refhost::PresetDatabase db;
    const std::vector<refhost::SampleFolder> none;
    refhost::LibraryOpenSettings settings;
    settings.samples = &none;
    if (!db.Open(path, true, settings) || folders.empty() ||
        !db.SetValue("current_folder", folders.front()))
        std::abort();
    for (const std::string& folder : folders)
        if (!db.EnsureFolder(folder))
            std::abort();
}

// Presets written into a library in one transaction, kept when the writer goes; the store's
// own path would cost the benchmark's set-up more than what it measures.
class PresetWriter {
public:
    explicit PresetWriter(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db,
                               "INSERT INTO presets (folder_id, name, location, position) "
                               "SELECT id, ?1, ?2, ?3 FROM folders WHERE name = ?4",
                               -1, &insert, nullptr) != SQLITE_OK)
            std::abort();
    }
    ~PresetWriter() {
        sqlite3_finalize(insert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_close(db);
    }
    PresetWriter(const PresetWriter&) = delete;
    PresetWriter& operator=(const PresetWriter&) = delete;

    // The preset at `index` of its folder, numbered as the library numbers them.
    void Add(const std::string& folder, const std::string& name, const std::string& location,
             size_t index) {
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, location.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, static_cast<sqlite3_int64>(index + 1) * refhost::kPositionGap);
        sqlite3_bind_text(insert, 4, folder.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(insert);
    }

private:
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
};

// The library opened and read into a store, as the host does, with dialogs no one answers.
struct OpenStore {
    explicit OpenStore(const std::string& path) {
        if (!db.Open(path, true))
            std::abort();
        store = std::make_unique<refhost::PresetStore>(db, dialogs);
    }
    refhost::DialogAnswerer answerer;
    refhost::HostDialogs dialogs{&answerer};
    refhost::PresetDatabase db;
    std::unique_ptr<refhost::PresetStore> store;
};

} // namespace bench
