// The library's shape: the tables a library of this version has, the upgrades from each
// earlier one, the check that a file is a library the host can use, and the samples a new
// library starts with.
#include "refhost/library/PresetDatabase.h"

#include <sqlite3.h>

#include <strings.h>

#include "refhost/library/Statement.h"

namespace refhost {

using library::Q;
using library::Statement;

namespace {

// The tables of a library of version 0 and 1 alike. Made only in a file without tables, so
// nothing here needs IF NOT EXISTS: a table of the same name is a library of another shape.
const char* const kSchema =
    "CREATE TABLE folders ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    "  position INTEGER NOT NULL);"
    "CREATE TABLE presets ("
    "  id INTEGER PRIMARY KEY,"
    "  folder_id INTEGER NOT NULL REFERENCES folders(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL,"
    "  location TEXT NOT NULL,"
    "  position INTEGER NOT NULL);"
    "CREATE TABLE library (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// What every version since 0 adds, in order; entry N takes a library from version N to N+1.
// A new library is made with the tables of version 0 and then taken through every entry.
// Version 1 only stamps the version: the tables are those of version 0. Version 2 indexes
// the presets by folder and position, which a folder's listing, its last position (for an
// added preset) and a folder's deletion look up; the row id in the index keeps the order of
// presets of equal position.
const char* const kUpgrades[kLibraryVersion] = {
    "",
    "CREATE INDEX IF NOT EXISTS presets_by_folder ON presets (folder_id, position);",
};

// What the host relies on in each table. Columns are compared by name, declared type, NOT
// NULL and primary key; a table with a column more or less is not one the host can use.
struct ExpectedColumn {
    const char* name;
    const char* type;
    bool notNull;
    bool key;
};
struct ExpectedTable {
    const char* name;
    std::vector<ExpectedColumn> columns;
};
const std::vector<ExpectedTable>& ExpectedTables() {
    static const std::vector<ExpectedTable> tables = {
        {"folders",
         {{"id", "INTEGER", false, true},
          {"name", "TEXT", true, false},
          {"position", "INTEGER", true, false}}},
        {"presets",
         {{"id", "INTEGER", false, true},
          {"folder_id", "INTEGER", true, false},
          {"name", "TEXT", true, false},
          {"location", "TEXT", true, false},
          {"position", "INTEGER", true, false}}},
        {"library", {{"key", "TEXT", false, true}, {"value", "TEXT", true, false}}},
    };
    return tables;
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }


} // namespace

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

bool PresetDatabase::Prepare(bool seed, const std::vector<SampleFolder>& samples, bool readOnly) {
    // A look that writes nothing comes first, so a file the host cannot use stays as it was.
    if (!Exec("BEGIN"))
        return false;
    int seen = 0;
    Shape shape = Inspect(&seen);
    Rollback();
    if (shape == Shape::Refused)
        return false;
    if (shape == Shape::Current)
        return true;
    if (readOnly || IsReadOnly()) {
        error = (shape == Shape::New
                     ? tr("The library is read-only, so it cannot be set up.")
                     : tr("The library is read-only, so it cannot be brought up to this version."))
                    .toStdString();
        return false;
    }
    // Another program may have changed the file since: look again under the write lock and
    // make or bring up the library in the same transaction, so that it is all or nothing.
    if (!Begin())
        return false;
    int version = 0;
    shape = Inspect(&version);
    bool done = shape != Shape::Refused;
    if (shape == Shape::New) {
        done = Exec(kSchema);
        version = 0;
    }
    for (int step = version; done && step < kLibraryVersion; ++step)
        done = Exec(kUpgrades[step]);
    if (done && shape == Shape::New && seed)
        done = Seed(samples);
    done = done && Exec(("PRAGMA user_version = " + std::to_string(kLibraryVersion)).c_str()) &&
           Commit();
    if (!done)
        Rollback();
    return done;
}

PresetDatabase::Shape PresetDatabase::Inspect(int* stamped) {
    // A failure to read says more about the file than SQLite's general causes.
    auto unreadable = [this](int code) {
        if ((code & 0xff) == SQLITE_NOTADB)
            Refuse(tr("it is not a SQLite database.").toStdString());
        else if ((code & 0xff) == SQLITE_CORRUPT)
            Refuse(tr("it is damaged (%1).").arg(QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
        else
            Fail(code);
        return Shape::Refused;
    };
    int64_t version = 0;
    {
        Statement s(db, "PRAGMA user_version");
        const int code = s.Step();
        if (code != SQLITE_ROW)
            return unreadable(code);
        version = s.Int(0);
    }
    {
        Statement s(db, "PRAGMA integrity_check(1)");
        const int code = s.Step();
        if (code != SQLITE_ROW)
            return unreadable(code);
        const std::string verdict = s.Text(0);
        if (verdict != "ok") {
            Refuse(tr("it is damaged (%1).").arg(QString::fromStdString(verdict)).toStdString());
            return Shape::Refused;
        }
    }
    if (version < 0 || version > kLibraryVersion) {
        Refuse(tr("it was made by a newer version of this program (library version %1; this "
                  "version knows up to %2).")
                   .arg(version)
                   .arg(kLibraryVersion)
                   .toStdString());
        return Shape::Refused;
    }
    *stamped = static_cast<int>(version);
    {
        Statement s(db, "SELECT count(*) FROM sqlite_master");
        const int code = s.Step();
        if (code != SQLITE_ROW)
            return unreadable(code);
        if (s.Int(0) == 0)
            return Shape::New;
    }
    if (!CheckTables())
        return Shape::Refused;
    return version == kLibraryVersion ? Shape::Current : Shape::Earlier;
}

bool PresetDatabase::CheckTables() {
    for (size_t i = 0; i < ExpectedTables().size(); ++i)
        if (!CheckTable(i))
            return false;
    return CheckConstraints();
}

bool PresetDatabase::CheckTable(size_t index) {
    const ExpectedTable& table = ExpectedTables()[index];
    {
        const std::string name = table.name;
        {
            Statement s(db, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
            s.Bind(1, name);
            const int code = s.Step();
            if (code == SQLITE_DONE)
                return Refuse(tr("it has no table %1.").arg(Q(Quoted(name))).toStdString());
            if (code != SQLITE_ROW) {
                Fail(code);
                return false;
            }
            const std::string type = s.Text(0);
            if (type != "table")
                return Refuse(
                    //: %1 is a name in the file, %2 what the file has by that name (an index, a view).
                    tr("%1 is a %2, not a table.").arg(Q(Quoted(name)), Q(type)).toStdString());
        }
        struct Column {
            std::string name, type;
            bool notNull, key, expected;
        };
        std::vector<Column> columns;
        {
            Statement s(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
            s.Bind(1, name);
            int code;
            while ((code = s.Step()) == SQLITE_ROW)
                columns.push_back({s.Text(0), s.Text(1), s.Int(2) != 0, s.Int(3) != 0, false});
            if (code != SQLITE_DONE) {
                Fail(code);
                return false;
            }
        }
        for (const ExpectedColumn& want : table.columns) {
            Column* found = nullptr;
            for (Column& column : columns)
                if (SameName(column.name, want.name))
                    found = &column;
            const std::string where = Quoted(name + "." + want.name);
            if (!found)
                return Refuse(tr("table %1 has no column %2.")
                                  .arg(Q(Quoted(name)), Q(Quoted(want.name)))
                                  .toStdString());
            found->expected = true;
            if (!SameName(found->type, want.type))
                return Refuse((found->type.empty()
                                   ? tr("column %1 is of type none, not %2.").arg(Q(where), Q(want.type))
                                   : tr("column %1 is of type %2, not %3.")
                                         .arg(Q(where), Q(found->type), Q(want.type)))
                                  .toStdString());
            if (found->key != want.key)
                return Refuse((want.key ? tr("column %1 is not the table's primary key.")
                                        : tr("column %1 is the table's primary key."))
                                  .arg(Q(where))
                                  .toStdString());
            if (found->notNull != want.notNull)
                return Refuse((want.notNull ? tr("column %1 may be empty (NOT NULL).")
                                            : tr("column %1 may not be empty (NOT NULL)."))
                                  .arg(Q(where))
                                  .toStdString());
        }
        for (const Column& column : columns)
            if (!column.expected)
                return Refuse(tr("table %1 has a column %2 that this program does not know.")
                                  .arg(Q(Quoted(name)), Q(Quoted(column.name)))
                                  .toStdString());
    }
    return true;
}

bool PresetDatabase::CheckConstraints() {
    // What the tables' columns do not show: folder names unique regardless of case, and
    // a folder's presets going with it.
    {
        Statement s(db,
                    "SELECT 1 FROM pragma_index_list('folders') l "
                    "WHERE l.\"unique\" = 1 AND l.partial = 0 "
                    "AND (SELECT count(*) FROM pragma_index_xinfo(l.name) x WHERE x.key = 1) = 1 "
                    "AND EXISTS (SELECT 1 FROM pragma_index_xinfo(l.name) x WHERE x.key = 1 "
                    "AND x.name = 'name' COLLATE NOCASE AND x.coll = 'NOCASE' COLLATE NOCASE)");
        const int code = s.Step();
        if (code == SQLITE_DONE)
            return Refuse(
                tr("the names in table \"folders\" are not kept unique regardless of case.")
                    .toStdString());
        if (code != SQLITE_ROW) {
            Fail(code);
            return false;
        }
    }
    {
        Statement s(db,
                    "SELECT 1 FROM pragma_foreign_key_list('presets') "
                    "WHERE \"table\" = 'folders' COLLATE NOCASE "
                    "AND \"from\" = 'folder_id' COLLATE NOCASE "
                    "AND (\"to\" IS NULL OR \"to\" = 'id' COLLATE NOCASE) "
                    "AND on_delete = 'CASCADE'");
        const int code = s.Step();
        if (code == SQLITE_DONE)
            return Refuse(tr("column \"presets.folder_id\" does not refer to table \"folders\" "
                             "with ON DELETE CASCADE.")
                              .toStdString());
        if (code != SQLITE_ROW) {
            Fail(code);
            return false;
        }
    }
    return true;
}

bool PresetDatabase::Seed(const std::vector<SampleFolder>& samples) {
    for (const SampleFolder& folder : samples) {
        std::optional<int64_t> id = EnsureFolder(folder.name);
        if (!id)
            return false;
        for (const SampleFolder::Entry& entry : folder.presets)
            if (!AddPreset(*id, entry.name, entry.location))
                return false;
    }
    // Hosts from before the version stamp seed any library without this mark.
    if (!SetValue("seeded", "1"))
        return false;
    return samples.empty() || SetValue("current_folder", samples.front().name);
}

} // namespace refhost
