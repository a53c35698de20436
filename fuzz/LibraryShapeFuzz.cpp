// SPDX-License-Identifier: MIT
// The library's shape check against files made by a hostile world: the input picks the
// tables, their columns and constraints, and what else the file holds (triggers, views,
// indexes, virtual tables, rows, a version stamp), with any bytes left run as SQL of their
// own. Then the host opens the file and, when it accepts it, makes one gesture.
//
// What must hold: a refused file is left byte for byte as it was, with its log; an accepted
// one takes the gesture as the host means it (the preset added is there under the id it was
// given, with its name, location and folder, and nothing else changed) or fails with a
// reason; nothing hangs or crashes.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "refhost/library/PresetDatabase.h"

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RemoveFiles(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        unlink((path + suffix).c_str());
}

std::string Pick(FuzzedDataProvider& in, const std::vector<const char*>& choices) {
    return choices[in.ConsumeIntegralInRange<size_t>(0, choices.size() - 1)];
}

// One column: its name, usually the host's, a type and constraints near the host's own.
std::string Column(FuzzedDataProvider& in, const char* name, const char* type,
                   const char* constraints) {
    if (in.ConsumeProbability<float>() < 0.8f)
        return std::string(name) + " " + type + " " + constraints;
    return Pick(in, {"id", "name", "position", "folder_id", "location", "key", "value", "note"}) +
           " " + Pick(in, {"INTEGER", "TEXT", "INT", "BLOB", "", "NUMERIC", "ANY"}) + " " +
           Pick(in, {"", "PRIMARY KEY", "PRIMARY KEY DESC", "NOT NULL", "UNIQUE",
                     "UNIQUE ON CONFLICT IGNORE", "NOT NULL ON CONFLICT IGNORE",
                     "COLLATE NOCASE", "NOT NULL UNIQUE COLLATE NOCASE", "DEFAULT 0",
                     "AS (1)", "NOT NULL REFERENCES folders(id) ON DELETE CASCADE",
                     "REFERENCES folders(id)", "CHECK (length(name) < 5)",
                     "PRIMARY KEY AUTOINCREMENT", "NOT NULL CHECK (position > 0)"});
}

std::string Table(FuzzedDataProvider& in, const char* table,
                  const std::vector<std::vector<const char*>>& columns) {
    std::string sql = std::string("CREATE TABLE ") + table + " (";
    bool first = true;
    for (const std::vector<const char*>& column : columns) {
        if (in.ConsumeProbability<float>() < 0.05f)
            continue;
        sql += (first ? "" : ", ") + Column(in, column[0], column[1], column[2]);
        first = false;
    }
    if (in.ConsumeProbability<float>() < 0.1f)
        sql += std::string(first ? "" : ", ") + Pick(in, {"note TEXT", "UNIQUE (name)",
                                                          "UNIQUE (name) ON CONFLICT IGNORE",
                                                          "CHECK (0)", "extra"});
    sql += ")";
    if (in.ConsumeProbability<float>() < 0.1f)
        sql += Pick(in, {" WITHOUT ROWID", " STRICT"});
    return sql + ";";
}

std::string Schema(FuzzedDataProvider& in) {
    std::string sql;
    if (in.ConsumeProbability<float>() < 0.3f)
        sql += "PRAGMA journal_mode = WAL;";
    if (in.ConsumeProbability<float>() < 0.9f)
        sql += Table(in, "folders",
                     {{"id", "INTEGER", "PRIMARY KEY"},
                      {"name", "TEXT", "NOT NULL UNIQUE COLLATE NOCASE"},
                      {"position", "INTEGER", "NOT NULL"}});
    else
        sql += Pick(in, {"CREATE VIEW folders AS SELECT 1 AS id, 'a' AS name, 1 AS position;",
                         "CREATE VIRTUAL TABLE folders USING fts5(id, name, position);",
                         "CREATE VIRTUAL TABLE folders USING rtree(id, name, position);"});
    if (in.ConsumeProbability<float>() < 0.9f) {
        // With the lengths of the newest libraries, or without them as the earlier ones.
        std::vector<std::vector<const char*>> columns = {
            {"id", "INTEGER", "PRIMARY KEY"},
            {"folder_id", "INTEGER", "NOT NULL REFERENCES folders(id) ON DELETE CASCADE"},
            {"name", "TEXT", "NOT NULL"},
            {"location", "TEXT", "NOT NULL"},
            {"position", "INTEGER", "NOT NULL"}};
        if (in.ConsumeBool())
            columns.push_back({"length_ms", "INTEGER", ""});
        sql += Table(in, "presets", columns);
    }
    if (in.ConsumeProbability<float>() < 0.9f)
        sql += Table(in, "library", {{"key", "TEXT", "PRIMARY KEY"}, {"value", "TEXT", "NOT NULL"}});
    const int extras = in.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < extras; ++i)
        sql += Pick(
            in,
            {"CREATE INDEX IF NOT EXISTS presets_by_folder ON presets (folder_id, position);",
             "CREATE INDEX presets_by_folder ON presets (folder_id DESC, position);",
             "CREATE UNIQUE INDEX presets_by_folder ON presets (folder_id, position);",
             "CREATE INDEX presets_by_folder ON presets (folder_id, position) WHERE position > 2;",
             "CREATE INDEX by_name ON presets (name);",
             "CREATE UNIQUE INDEX one_name ON presets (name);",
             "CREATE TRIGGER tidy AFTER INSERT ON presets BEGIN DELETE FROM presets WHERE "
             "folder_id <> NEW.folder_id; END;",
             "CREATE TRIGGER keep BEFORE INSERT ON presets BEGIN SELECT RAISE(IGNORE); END;",
             "CREATE TRIGGER loop AFTER UPDATE ON folders BEGIN UPDATE folders SET position = "
             "position + 1 WHERE id = NEW.id; END;",
             "CREATE VIEW everything AS SELECT * FROM presets;",
             "CREATE TABLE notes (text TEXT);",
             "CREATE VIRTUAL TABLE words USING fts5(text);",
             "INSERT INTO folders (name, position) VALUES ('Mine', 1);",
             "INSERT INTO presets (folder_id, name, location, position) VALUES (1, 'A', 'a', 1);",
             "ANALYZE;"});
    sql += "PRAGMA user_version = " +
           std::to_string(in.ConsumeIntegralInRange<int>(-1, refhost::kLibraryVersion + 1)) + ";";
    // The rest runs as SQL of its own.
    return sql + in.ConsumeRandomLengthString(512);
}

// Presets as "id|folder|name|location|length" lines.
std::vector<std::string> Listing(refhost::PresetDatabase& db) {
    std::vector<std::string> lines;
    for (const refhost::PresetRow& row : db.Presets())
        lines.push_back(std::to_string(row.id) + "|" + std::to_string(row.folderId) + "|" +
                        row.name + "|" + row.location + "|" +
                        (row.lengthMs ? std::to_string(*row.lengthMs) : std::string("-")));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/library-shape-fuzz-" +
               std::to_string(getpid()) + ".sqlite";
    }();
    RemoveFiles(path);
    RemoveFiles(path + ".new-" + std::to_string(getpid()));
    FuzzedDataProvider in(data, size);
    const bool seed = in.ConsumeBool();
    const std::string sql = Schema(in);
    // To see what a finding made: LIBRARY_SHAPE_FUZZ_SHOW=1 library_shape_fuzz FILE
    static const bool show = std::getenv("LIBRARY_SHAPE_FUZZ_SHOW") != nullptr;
    if (show)
        std::fprintf(stderr, "seed %d, SQL: %s\n", seed ? 1 : 0, sql.c_str());
    {
        sqlite3* maker = nullptr;
        CHECK(sqlite3_open(path.c_str(), &maker) == SQLITE_OK);
        // The world's own SQL may be slow too; it is not what is tested.
        int steps = 0;
        sqlite3_progress_handler(
            maker, 1000, [](void* count) { return ++*static_cast<int*>(count) > 2000 ? 1 : 0; },
            &steps);
        sqlite3_exec(maker, sql.c_str(), nullptr, nullptr, nullptr);
        // Keeps the log beside the file, as another program that ended so would.
        sqlite3_db_config(maker, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(maker);
    }
    const std::string file = ReadBytes(path);
    const std::string log = ReadBytes(path + "-wal");

    refhost::LibraryOpenSettings settings;
    settings.statementTimeLimitMilliseconds = 2000;
    settings.busyTimeoutMilliseconds = 0;
    settings.probeFolder = [](const std::string&) { return 0; };
    refhost::PresetDatabase db;
    if (!db.Open(path, seed, settings)) {
        CHECK(!db.LastError().empty());
        if (db.LastError().rfind("This file cannot be used as the preset library:", 0) == 0) {
            CHECK(ReadBytes(path) == file);
            CHECK(ReadBytes(path + "-wal") == log);
        }
        RemoveFiles(path);
        return 0;
    }
    const std::vector<std::string> before = Listing(db);
    CHECK(db.LastError().empty());
    bool created = false;
    const std::optional<int64_t> folder = db.EnsureFolder("Fuzzed Folder", &created);
    if (!folder) {
        CHECK(!db.LastError().empty());
    } else {
        CHECK(db.FindFolder("FUZZED FOLDER") == folder);
        const std::optional<int64_t> added =
            db.AddPreset(*folder, "Fuzzed", "media/fuzzed.ogg", int64_t{183500});
        if (!added) {
            CHECK(!db.LastError().empty());
        } else {
            std::vector<std::string> expected = before;
            const std::string line =
                std::to_string(*added) + "|" + std::to_string(*folder) + "|Fuzzed|media/fuzzed.ogg|183500";
            std::vector<std::string> after = Listing(db);
            bool found = false;
            for (const std::string& each : after)
                found = found || each == line;
            CHECK(found);
            CHECK(after.size() == before.size() + 1);
            CHECK(db.DeletePreset(*added));
            after = Listing(db);
            if (created)
                CHECK(after == before);
            else
                CHECK(after.size() == before.size());
        }
    }
    RemoveFiles(path);
    return 0;
}
