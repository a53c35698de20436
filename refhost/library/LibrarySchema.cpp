// SPDX-License-Identifier: MIT
// The library's shape: the tables a library of this version has, the upgrades from each
// earlier one, the check that a file is a library the host can use, and the samples a new
// library starts with.
#include "refhost/library/PresetDatabase.h"

#include <sqlite3.h>

#include <cstring>
#include <strings.h>

#include "refhost/library/Statement.h"

namespace refhost {

using library::Q;
using library::Statement;

namespace {

// The tables of a library of versions 0 to 2 alike. Made only in a file without tables, so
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
    // Version 3: how long each preset's clip plays, as the playlist it came from said, so
    // that an export writes it back; NULL where nobody said. No default, so that the shape
    // check reads the column as it reads the others.
    "ALTER TABLE presets ADD COLUMN length_ms INTEGER;",
};

// What the host relies on in each table. Columns are compared by name, declared type, NOT
// NULL and primary key; a table with a column more or less is not one the host can use.
struct ExpectedColumn {
    const char* name;
    const char* type;
    bool notNull;
    bool key;
    bool caseless = false;
};
struct ExpectedTable {
    const char* name;
    std::vector<ExpectedColumn> columns;
};
// The tables of a library of `version`: those before version 3 have no lengths.
const std::vector<ExpectedTable>& ExpectedTables(int version) {
    static const std::vector<ExpectedTable> tables = {
        {"folders",
         {{"id", "INTEGER", false, true},
          {"name", "TEXT", true, false, true},
          {"position", "INTEGER", true, false}}},
        {"presets",
         {{"id", "INTEGER", false, true},
          {"folder_id", "INTEGER", true, false},
          {"name", "TEXT", true, false},
          {"location", "TEXT", true, false},
          {"position", "INTEGER", true, false},
          {"length_ms", "INTEGER", false, false}}},
        {"library", {{"key", "TEXT", false, true}, {"value", "TEXT", true, false}}},
    };
    // Version 2 is the same but for the presets' last column.
    static const std::vector<ExpectedTable> withoutLengths = [] {
        std::vector<ExpectedTable> older = tables;
        for (ExpectedTable& table : older)
            if (std::strcmp(table.name, "presets") == 0)
                table.columns.pop_back();
        return older;
    }();
    return version >= 3 ? tables : withoutLengths;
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
    shapeVersion = static_cast<int>(version);
    {
        Statement s(db, "SELECT count(*) FROM sqlite_master");
        const int code = s.Step();
        if (code != SQLITE_ROW)
            return unreadable(code);
        if (s.Int(0) == 0)
            return Shape::New;
    }
    if (!CheckTables() || !CheckRows())
        return Shape::Refused;
    return version == kLibraryVersion ? Shape::Current : Shape::Earlier;
}

bool PresetDatabase::CheckTables() {
    for (size_t i = 0; i < ExpectedTables(shapeVersion).size(); ++i)
        if (!CheckTable(i))
            return false;
    return CheckConstraints();
}

bool PresetDatabase::CheckTable(size_t index) {
    const ExpectedTable& table = ExpectedTables(shapeVersion)[index];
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
        {
            // A virtual table's rows come from code, and a table without row ids or of strict
            // types stores rows otherwise than the host's statements expect.
            Statement s(db, "SELECT type, wr, strict FROM pragma_table_list WHERE name = ?1 "
                            "COLLATE NOCASE AND schema = 'main'");
            s.Bind(1, name);
            const int code = s.Step();
            if (code != SQLITE_ROW) {
                Fail(code);
                return false;
            }
            if (s.Text(0) != "table")
                return Refuse(tr("%1 is a virtual table, whose rows this program cannot keep.")
                                  .arg(Q(Quoted(name)))
                                  .toStdString());
            if (s.Int(1) != 0)
                return Refuse(tr("table %1 is made WITHOUT ROWID.").arg(Q(Quoted(name))).toStdString());
            if (s.Int(2) != 0)
                return Refuse(tr("table %1 is made STRICT.").arg(Q(Quoted(name))).toStdString());
        }
        struct Column {
            std::string name, type;
            bool notNull, key, expected, plain;
        };
        std::vector<Column> columns;
        {
            // Hidden and generated columns, and defaults, are listed as a difference too.
            Statement s(db, "SELECT name, type, \"notnull\", pk, "
                            "hidden = 0 AND dflt_value IS NULL FROM pragma_table_xinfo(?1)");
            s.Bind(1, name);
            int code;
            while ((code = s.Step()) == SQLITE_ROW)
                columns.push_back(
                    {s.Text(0), s.Text(1), s.Int(2) != 0, s.Int(3) != 0, false, s.Int(4) != 0});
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
            if (!found->plain)
                return Refuse(tr("column %1 is hidden, generated or has a default value.")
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
    // An id that is not the row number itself (a key in descending order, or of another
    // type) is kept in an index of its own, and a new row gets no id at all.
    for (const char* table : {"folders", "presets"}) {
        Statement s(db, "SELECT 1 FROM pragma_index_list(?1) WHERE origin = 'pk'");
        s.Bind(1, std::string(table));
        const int code = s.Step();
        if (code == SQLITE_ROW)
            return Refuse(tr("column %1 is not the number of the row (INTEGER PRIMARY KEY, in "
                             "ascending order).")
                              .arg(Q(Quoted(std::string(table) + ".id")))
                              .toStdString());
        if (code != SQLITE_DONE) {
            Fail(code);
            return false;
        }
    }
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
    return CheckNothingElse();
}

bool PresetDatabase::CheckNothingElse() {
    // The host finds folders by name with the column's own comparison.
    for (const ExpectedTable& table : ExpectedTables(shapeVersion))
        for (const ExpectedColumn& want : table.columns) {
            const std::string where = Quoted(std::string(table.name) + "." + want.name);
            const char* collation = nullptr;
            if (sqlite3_table_column_metadata(db, "main", table.name, want.name, nullptr,
                                              &collation, nullptr, nullptr, nullptr) != SQLITE_OK) {
                Fail(sqlite3_extended_errcode(db));
                return false;
            }
            const char* wanted = want.caseless ? "NOCASE" : "BINARY";
            if (!collation || strcasecmp(collation, wanted) != 0)
                return Refuse(tr("column %1 compares its texts by %2, not %3.")
                                  .arg(Q(where), QString::fromUtf8(collation ? collation : "?"),
                                       QString::fromLatin1(wanted))
                                  .toStdString());
        }
    // Constraints and indexes beyond the host's own change what a write does (a unique one
    // that ignores conflicts drops a row without a word), so each table has only its own:
    // the folders' unique names, the key of the values, and the presets' own index.
    {
        Statement s(db,
                    "SELECT t.name, "
                    "(SELECT count(*) FROM pragma_foreign_key_list(t.name)), "
                    "(SELECT count(*) FROM pragma_index_list(t.name) WHERE origin <> 'c'), "
                    "(SELECT group_concat(l.name, ' ') FROM pragma_index_list(t.name) l "
                    " WHERE l.origin = 'c') "
                    "FROM (SELECT 'folders' AS name UNION ALL SELECT 'presets' "
                    "UNION ALL SELECT 'library') t");
        int code;
        while ((code = s.Step()) == SQLITE_ROW) {
            const std::string table = s.Text(0);
            const bool presets = table == "presets";
            if (s.Int(1) != (presets ? 1 : 0))
                return Refuse(tr("table %1 refers to other tables in ways this program does not "
                                 "know.")
                                  .arg(Q(Quoted(table)))
                                  .toStdString());
            if (s.Int(2) != (presets ? 0 : 1))
                return Refuse(tr("table %1 has constraints that this program does not know.")
                                  .arg(Q(Quoted(table)))
                                  .toStdString());
        }
        if (code != SQLITE_DONE) {
            Fail(code);
            return false;
        }
    }
    // Of the objects made with CREATE, only the presets' index of an earlier host, as it
    // made it. Statistics of ANALYZE and AUTOINCREMENT's counters are data.
    Statement s(db,
                "SELECT type, name, "
                "type = 'index' AND name = 'presets_by_folder' AND tbl_name = 'presets' "
                "AND (SELECT \"unique\" = 0 AND partial = 0 FROM pragma_index_list('presets') "
                "     WHERE name = 'presets_by_folder') "
                "AND (SELECT group_concat(name || ':' || \"desc\" || ':' || coll, ',') "
                "     FROM (SELECT * FROM pragma_index_xinfo('presets_by_folder') WHERE key = 1 "
                "           ORDER BY seqno)) = 'folder_id:0:BINARY,position:0:BINARY' "
                "FROM sqlite_master "
                "WHERE NOT (type = 'table' AND name IN ('folders', 'presets', 'library', "
                "           'sqlite_sequence', 'sqlite_stat1', 'sqlite_stat4')) "
                "AND NOT (type = 'index' AND name LIKE 'sqlite\\_autoindex\\_%' ESCAPE '\\' "
                "         AND tbl_name IN ('folders', 'presets', 'library')) "
                "ORDER BY type, name");
    int code;
    while ((code = s.Step()) == SQLITE_ROW) {
        if (s.Int(2) != 0)
            continue;
        const std::string type = s.Text(0);
        const QString name = Q(Quoted(s.Text(1)));
        //: %1 is the name of something in the file.
        if (type == "trigger")
            return Refuse(tr("it holds a trigger %1, code that would run on this program's "
                             "changes.")
                              .arg(name)
                              .toStdString());
        if (type == "view")
            return Refuse(tr("it holds a view %1 that this program does not know.").arg(name).toStdString());
        if (type == "index")
            return Refuse(tr("it holds an index %1 that this program does not know.").arg(name).toStdString());
        if (type == "table")
            return Refuse(tr("it holds a table %1 that this program does not know.").arg(name).toStdString());
        return Refuse(tr("it holds %1 of a kind this program does not know.").arg(name).toStdString());
    }
    if (code != SQLITE_DONE) {
        Fail(code);
        return false;
    }
    return true;
}

bool PresetDatabase::CheckRows() {
    // The host's own writes never leave a preset without its folder; a file that has one was
    // written otherwise, and a folder made later would take such presets in as its own. Each
    // folder the presets name is looked up once, through the index of presets by folder (the
    // integrity check has found it whole), rather than once for every preset.
    Statement s(db,
                "SELECT 1 FROM (SELECT DISTINCT folder_id AS f FROM presets) "
                "WHERE f IS NOT NULL AND NOT EXISTS (SELECT 1 FROM folders WHERE id = f) LIMIT 1");
    const int code = s.Step();
    if (code == SQLITE_ROW)
        return Refuse(tr("it holds presets of folders that are not in it.").toStdString());
    if (code != SQLITE_DONE) {
        Fail(code);
        return false;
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
