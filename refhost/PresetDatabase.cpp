/*
 * Keeps folders, presets and small named values in one SQLite file. Each call prepares its own
 * Statement, binds values, steps it and finalizes it on return, so between calls only the
 * connection and the last error text are held. Open has to succeed first: it creates the tables
 * and, when asked, runs Seed, which fills a new library through the same EnsureFolder and
 * AddPreset that later callers use. Order on screen comes from a position column that NextPosition
 * hands out, with the id settling ties.
 */
#include "refhost/PresetDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace refhost {

namespace {

// A prepared statement that finalizes itself; values are bound by position from 1.
class Statement {
public:
    // A failed prepare leaves stmt null; Step then answers SQLITE_ERROR, so Run gives false and
    // loops over rows end at once, and callers need no check of their own after construction.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt != nullptr; }
    Statement& Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so a caller may bind a
        // temporary string that is gone before Step runs.
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt, index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return stmt ? sqlite3_step(stmt) : SQLITE_ERROR; }
    // For statements that give no rows. A SELECT that finds something stops at SQLITE_ROW and
    // would count as failed here.
    bool Run() { return Step() == SQLITE_DONE; }
    int64_t Int(int column) { return sqlite3_column_int64(stmt, column); }
    std::string Text(int column) {
        // The text is fetched before its byte count, because sqlite3_column_text may convert the
        // value and the count must describe the converted form. A NULL column comes back as an
        // empty string.
        const unsigned char* text = sqlite3_column_text(stmt, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                    : std::string();
    }

private:
    sqlite3_stmt* stmt = nullptr;
};

const char* const kSchema =
    "PRAGMA foreign_keys = ON;"
    "CREATE TABLE IF NOT EXISTS folders ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    "  position INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS presets ("
    "  id INTEGER PRIMARY KEY,"
    "  folder_id INTEGER NOT NULL REFERENCES folders(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL,"
    "  location TEXT NOT NULL,"
    "  position INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS library (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid for
// callers. A folder with an empty list, such as Workout, still becomes a folder when Seed walks
// it.
const std::vector<SampleFolder>& SampleLibrary() {
    // Reserved example domains and relative media paths: nothing here points anywhere real.
    static const std::vector<SampleFolder> library = {
        {"Jazz",
         {{"Late Night Standards", "http://radio.example.org/jazz/standards"},
          {"Blue Hour Trio - Live", "media/jazz/blue-hour-trio-live.ogg"},
          {"Cool Jazz Classics", "http://radio.example.org/jazz/cool"},
          {"Saxophone Sessions, Volume Two (Remastered Anniversary Edition)",
           "media/jazz/sax-sessions-2.flac"}}},
        {"Radio",
         {{"City Talk FM", "http://stream.example.net/citytalk"},
          {"Classical Morning", "http://stream.example.net/classical"},
          {"World Service Relay", "http://stream.example.net/world"}}},
        {"Podcasts",
         {{"The Science Hour #112", "http://podcasts.example.com/science/112.mp3"},
          {"Kitchen Stories", "http://podcasts.example.com/kitchen/latest.mp3"}}},
        {"Workout", {}},
    };
    return library;
}

PresetDatabase::~PresetDatabase() { sqlite3_close(db); }

bool PresetDatabase::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // The message is SQLite's own allocation: it is copied into the error first and then given
    // back with sqlite3_free, which accepts null.
    error = message ? message : "SQLite error";
    sqlite3_free(message);
    return false;
}

bool PresetDatabase::Open(const std::string& path, bool seed) {
    if (db)
        return false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, and that handle carries the reason. The
        // text is therefore copied before the close, and db goes back to null so that IsOpen tells
        // the truth and Open can be tried again.
        error = db ? sqlite3_errmsg(db) : "cannot open the library";
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    if (!Exec(kSchema)) {
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    // Seeded once in the library's life: a user who empties it keeps it empty.
    if (seed && !GetValue("seeded")) {
        if (!Seed())
            return false;
    }
    return true;
}

// Works inside one transaction, so the sample folders and the mark that says they were added reach
// the disk together. EnsureFolder reuses a folder of the same name if the library has one already.
bool PresetDatabase::Seed() {
    if (!Exec("BEGIN"))
        return false;
    for (const SampleFolder& folder : SampleLibrary()) {
        std::optional<int64_t> id = EnsureFolder(folder.name);
        if (!id) {
            Exec("ROLLBACK");
            return false;
        }
        for (const SampleFolder::Entry& entry : folder.presets)
            AddPreset(*id, entry.name, entry.location);
    }
    SetValue("seeded", "1");
    // The same key that PresetStore reads when it is constructed, so a freshly seeded library
    // starts in the first sample folder, Jazz.
    SetValue("current_folder", SampleLibrary().front().name);
    return Exec("COMMIT");
}

// One more than the highest position in use, or 1 for an empty table or folder: positions 1, 2 and
// 5 give 6, so gaps left by deletions are not filled. Table and column names cannot be bound as
// parameters and are pasted into the SQL, so they must be fixed names from the code; only the
// compared value is bound.
int64_t PresetDatabase::NextPosition(const char* table, const char* where, int64_t whereValue) {
    std::string sql = std::string("SELECT COALESCE(MAX(position), 0) + 1 FROM ") + table;
    if (where)
        sql += std::string(" WHERE ") + where + " = ?1";
    Statement s(db, sql.c_str());
    if (where)
        s.Bind(1, whereValue);
    return s.Step() == SQLITE_ROW ? s.Int(0) : 1;
}

std::vector<FolderRow> PresetDatabase::Folders() {
    std::vector<FolderRow> rows;
    // Position decides the order; the id makes it stable should two rows share a position.
    Statement s(db, "SELECT id, name FROM folders ORDER BY position, id");
    while (s.Step() == SQLITE_ROW)
        rows.push_back({s.Int(0), s.Text(1)});
    return rows;
}

std::vector<PresetRow> PresetDatabase::Presets() {
    std::vector<PresetRow> rows;
    // The order repeats that of Folders and then sorts within each folder, so presets of one
    // folder come out side by side. A folder without presets gives no row here.
    Statement s(db,
                "SELECT p.id, p.folder_id, f.name, p.name, p.location FROM presets p "
                "JOIN folders f ON f.id = p.folder_id "
                "ORDER BY f.position, f.id, p.position, p.id");
    while (s.Step() == SQLITE_ROW)
        rows.push_back({s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Text(4)});
    return rows;
}

std::optional<int64_t> PresetDatabase::FindFolder(const std::string& name) {
    // The comparison takes the NOCASE collation of the column, so "JAZZ" finds "Jazz". Only ASCII
    // letters are folded; others must match exactly.
    Statement s(db, "SELECT id FROM folders WHERE name = ?1");
    s.Bind(1, name);
    if (s.Step() == SQLITE_ROW)
        return s.Int(0);
    return std::nullopt;
}

std::optional<int64_t> PresetDatabase::EnsureFolder(const std::string& name, bool* created) {
    // Cleared first, so that both finding an existing folder and failing to insert leave it false.
    if (created)
        *created = false;
    if (std::optional<int64_t> existing = FindFolder(name))
        return existing;
    Statement s(db, "INSERT INTO folders (name, position) VALUES (?1, ?2)");
    s.Bind(1, name).Bind(2, NextPosition("folders", nullptr, 0));
    if (!s.Run()) {
        error = sqlite3_errmsg(db);
        return std::nullopt;
    }
    if (created)
        *created = true;
    // The id column is an INTEGER PRIMARY KEY and thus the rowid itself. It has to be read before
    // anything else inserts on this connection.
    return sqlite3_last_insert_rowid(db);
}

bool PresetDatabase::RenameFolder(int64_t id, const std::string& name) {
    Statement s(db, "UPDATE folders SET name = ?1 WHERE id = ?2");
    s.Bind(1, name).Bind(2, id);
    // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count is what reveals
    // an unknown id. A name held by another folder breaks the UNIQUE rule and makes Run fail,
    // while changing only the case of the folder's own name is accepted.
    return s.Run() && sqlite3_changes(db) == 1;
}

bool PresetDatabase::DeleteFolder(int64_t id) {
    Statement s(db, "DELETE FROM folders WHERE id = ?1");
    s.Bind(1, id);
    // Presets removed by the cascade are not part of sqlite3_changes: deleting a folder of five
    // presets still counts 1.
    return s.Run() && sqlite3_changes(db) == 1;
}

std::optional<int64_t> PresetDatabase::AddPreset(int64_t folderId, const std::string& name,
                                                 const std::string& location) {
    // Names need not be unique, so adding the same preset twice makes two rows. The foreign key
    // refuses a folder id that does not exist.
    Statement s(db,
                "INSERT INTO presets (folder_id, name, location, position) VALUES (?1, ?2, ?3, ?4)");
    s.Bind(1, folderId).Bind(2, name).Bind(3, location).Bind(
        4, NextPosition("presets", "folder_id", folderId));
    if (!s.Run()) {
        error = sqlite3_errmsg(db);
        return std::nullopt;
    }
    return sqlite3_last_insert_rowid(db);
}

bool PresetDatabase::UpdatePreset(int64_t id, int64_t folderId, const std::string& name,
                                  const std::string& location) {
    // A preset that changes folder goes to the end of its new one.
    Statement s(db,
                "UPDATE presets SET name = ?1, location = ?2, "
                "position = CASE WHEN folder_id = ?3 THEN position ELSE ?4 END, "
                "folder_id = ?3 WHERE id = ?5");
    // Expressions in an UPDATE see the row as it was, so the CASE compares the old folder with the
    // new one. A preset at position 3 that stays in its folder keeps 3; moved to a folder whose
    // highest position is 7, it gets 8. The next position is worked out in both cases and simply
    // not used in the first.
    s.Bind(1, name).Bind(2, location).Bind(3, folderId).Bind(
        4, NextPosition("presets", "folder_id", folderId)).Bind(5, id);
    return s.Run() && sqlite3_changes(db) == 1;
}

bool PresetDatabase::DeletePreset(int64_t id) {
    Statement s(db, "DELETE FROM presets WHERE id = ?1");
    s.Bind(1, id);
    return s.Run() && sqlite3_changes(db) == 1;
}

std::optional<std::string> PresetDatabase::GetValue(const std::string& key) {
    // A key that was never set gives nullopt, which callers can tell from a key whose value is an
    // empty text.
    Statement s(db, "SELECT value FROM library WHERE key = ?1");
    s.Bind(1, key);
    if (s.Step() == SQLITE_ROW)
        return s.Text(0);
    return std::nullopt;
}

bool PresetDatabase::SetValue(const std::string& key, const std::string& value) {
    // Inserts or overwrites in one statement. It relies on key being the primary key, and
    // "excluded" is the row the INSERT tried to add.
    Statement s(db,
                "INSERT INTO library (key, value) VALUES (?1, ?2) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    s.Bind(1, key).Bind(2, value);
    return s.Run();
}

bool PresetDatabase::ReadFolders(std::vector<FolderRow>& rows) {
    std::vector<FolderRow> read;
    Statement s(db, "SELECT id, name FROM folders ORDER BY position, id");
    int step = s.Step();
    for (; step == SQLITE_ROW; step = s.Step())
        read.push_back({s.Int(0), s.Text(1)});
    // The loop stops at the first result that is not a row; only SQLITE_DONE means that everything
    // was read. The rows gathered so far are dropped otherwise, which is why they are collected
    // apart from the caller's vector.
    if (step != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    rows = std::move(read);
    return true;
}

bool PresetDatabase::ReadPresets(std::vector<PresetRow>& rows) {
    std::vector<PresetRow> read;
    Statement s(db,
                "SELECT p.id, p.folder_id, f.name, p.name, p.location FROM presets p "
                "JOIN folders f ON f.id = p.folder_id "
                "ORDER BY f.position, f.id, p.position, p.id");
    int step = s.Step();
    for (; step == SQLITE_ROW; step = s.Step())
        read.push_back({s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Text(4)});
    if (step != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    // Replaces whatever the caller's vector held instead of appending to it, so the same vector
    // can be passed again.
    rows = std::move(read);
    return true;
}

} // namespace refhost
