// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <cerrno>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "refhost/library/PresetDatabase.h"

namespace {

using refhost::LibraryOpenSettings;
using refhost::PresetDatabase;
using refhost::PresetRow;
using refhost::SampleFolder;

// The tables exactly as hosts wrote them before libraries carried a version.
const char* const kEarlierSchema =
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

// A user's own folder and preset, in tables of today's shape.
const char* const kUserRows =
    "INSERT INTO folders (id, name, position) VALUES (1, 'Mine', 1);"
    "INSERT INTO presets (folder_id, name, location, position) "
    "VALUES (1, 'My Station', 'http://example.org/mine', 1);";

// The tables of a library of that version as hosts of the version wrote them: the earlier
// tables, with the presets' index from version 2 and their lengths from version 3.
std::string ShapeOf(int version) {
    std::string sql = kEarlierSchema;
    if (version >= 2)
        sql += "CREATE INDEX presets_by_folder ON presets (folder_id, position);";
    if (version >= 3)
        sql += "ALTER TABLE presets ADD COLUMN length_ms INTEGER;";
    return sql;
}

// Counted from the samples themselves, so the expectations follow SampleLibrary when presets are
// added to it or taken away.
size_t SampleCount() {
    size_t count = 0;
    for (const SampleFolder& folder : refhost::SampleLibrary())
        count += folder.presets.size();
    return count;
}

// Binary mode keeps each byte as it is on disk, so two reads can be compared for a change anywhere
// in the file. A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller opens it. With trunc nothing of a longer earlier content stays behind the new
// bytes.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A connection of another program on the same file.
class OtherProgram {
public:
    // Plain sqlite3_open goes round every check PresetDatabase makes, and it creates a missing
    // file, which is how the tests build libraries. The check is an EXPECT because a fatal ASSERT
    // returns from its function and cannot be used in a constructor.
    explicit OtherProgram(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    }
    // Closing releases any lock and ends an open transaction. The tests often use a temporary, as
    // in OtherProgram(path).Exec(sql), whose connection is therefore gone by the next statement.
    ~OtherProgram() { sqlite3_close(db); }
    // A copy would hold the same handle, and both destructors would close it.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Takes several statements in one text and stops at the first that fails, leaving those before
    // it done unless the text opened a transaction. The failure is reported here, so callers may
    // ignore the result. SQLite allocates the message, so it goes back through sqlite3_free, which
    // accepts the null left by a success.
    bool Exec(const std::string& sql) {
        char* message = nullptr;
        const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
        EXPECT_TRUE(ok) << sql << ": " << (message ? message : "");
        sqlite3_free(message);
        return ok;
    }
    // Gives the first column of the first row, or -1 when there is no row or the text does not
    // compile. The counts and versions asked for here are not negative, so -1 fails the comparison
    // it is used in.
    int64_t Number(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        const int64_t value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        // An unfinished statement would keep its read open, and sqlite3_close refuses to close a
        // connection that still has one.
        sqlite3_finalize(stmt);
        return value;
    }

private:
    sqlite3* db = nullptr;
};

// Sorted by name, so a listing can be compared with a fixed vector. Hidden files are included, and
// so are the -wal, -shm and -journal files SQLite puts beside a database: a test that expects one
// name also proves that none of these were left.
std::vector<std::string> FilesIn(const QString& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

// GoogleTest makes a new fixture for each test, so every test starts in an empty directory of its
// own, which QTemporaryDir removes afterwards with whatever is in it.
class PresetLibraryFileTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on paths in a
    // directory that could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string Path(const char* name = "library.sqlite") const {
        return dir.filePath(QString::fromUtf8(name)).toStdString();
    }
    // A library of the version's shape with the user's rows, stamped with the version.
    void MakeLibrary(int version) {
        // The connection closes on return, so the library is at rest when a test opens it. It is
        // still in SQLite's ordinary journal mode; the write-ahead log comes with the first
        // writable Open. The rows name their columns, so the same insert fits version 3 and leaves
        // length_ms NULL there.
        OtherProgram maker(Path());
        maker.Exec(ShapeOf(version));
        maker.Exec(kUserRows);
        maker.Exec("PRAGMA user_version = " + std::to_string(version));
    }
    QTemporaryDir dir;
};

TEST(PresetDatabaseTest, FolderNamesAreUniqueWithoutRegardToCase) {
    refhost::PresetDatabase db;
    ASSERT_TRUE(db.Open(":memory:", false));
    EXPECT_TRUE(db.Folders().empty());
    bool created = false;
    // The flag tells a new folder from one that was found, which the id alone cannot: both calls
    // give a valid id.
    std::optional<int64_t> jazz = db.EnsureFolder("Jazz", &created);
    ASSERT_TRUE(jazz && created);
    // Another spelling finds the existing row: the same id comes back, and created is set to
    // false, not left at the true of the call before.
    EXPECT_EQ(db.EnsureFolder("JAZZ", &created), jazz);
    EXPECT_FALSE(created);
    EXPECT_EQ(db.FindFolder("jazz"), jazz);
}

TEST(PresetDatabaseTest, DeletingAFolderDeletesItsPresetsOnly) {
    refhost::PresetDatabase db;
    ASSERT_TRUE(db.Open(":memory:", true));
    const size_t before = db.Presets().size();
    std::optional<int64_t> radio = db.FindFolder("Radio");
    ASSERT_TRUE(radio);
    ASSERT_TRUE(db.DeleteFolder(*radio));
    // The sample folder Radio holds three presets. The count shows that no other folder lost any,
    // and the loop after it shows that none of the three were left behind without a folder.
    EXPECT_EQ(db.Presets().size(), before - 3);
    for (const PresetRow& row : db.Presets())
        EXPECT_NE(row.folderId, *radio);
}

TEST(PresetDatabaseTest, AMovedPresetGoesToTheEndOfItsNewFolder) {
    refhost::PresetDatabase db;
    ASSERT_TRUE(db.Open(":memory:", true));
    std::vector<PresetRow> rows = db.Presets();
    // A copy and not a reference, because rows is assigned again below and its old elements go
    // with it.
    const PresetRow first = rows.front();  // Jazz
    std::optional<int64_t> podcasts = db.FindFolder("Podcasts");
    ASSERT_TRUE(db.UpdatePreset(first.id, *podcasts, first.name, first.location));
    rows = db.Presets();
    std::vector<std::string> podcastNames;
    for (const PresetRow& row : rows)
        if (row.folderId == *podcasts)
            podcastNames.push_back(row.name);
    // Presets lists a folder's rows in their order, so the last name collected is the end of the
    // folder. The 3 is the folder's two samples and the preset that came in.
    EXPECT_EQ(podcastNames.back(), first.name);
    EXPECT_EQ(podcastNames.size(), 3u);
}

TEST(PresetDatabaseTest, FailedWritesNameTheirCause) {
    PresetDatabase closed;
    EXPECT_FALSE(closed.EnsureFolder("Anything"));
    // Without a connection there is no SQLite error to quote, so the message is the library's own
    // and has no part in brackets.
    EXPECT_EQ(closed.LastError(), "The library is not open.");

    // Room for the tables and the samples, and little more: as on a nearly full disk.
    LibraryOpenSettings settings;
    // With SQLite's usual page of 4096 bytes this is a ceiling of 9 * 4096 = 36864 bytes. Too low
    // and Open itself would fail on the tables or samples; much higher and the 40 long rows below
    // would fit.
    settings.maxPageCount = 9;
    PresetDatabase db;
    ASSERT_TRUE(db.Open(":memory:", true, settings)) << db.LastError();
    const int64_t jazz = *db.FindFolder("Jazz");
    const int64_t radio = *db.FindFolder("Radio");
    const int64_t preset = db.Presets().front().id;
    // An id far above those in use stands for a folder or preset that another program has deleted
    // since it was listed.
    const int64_t gone = 9999;
    const std::string longName(3000, 'x');
    // The cases share one database and run in the order written. The last one needs the full disk
    // that the one before it leaves, so new cases that need room belong above these two.
    struct Case {
        const char* what;
        std::function<bool(PresetDatabase&)> write;
        const char* cause;
    } cases[] = {
        {"rename onto another folder's name",
         [&](PresetDatabase& d) { return d.RenameFolder(radio, "JAZZ"); },
         "Another folder already has that name. (SQLite: UNIQUE constraint failed: folders.name)"},
        {"rename a folder that is gone",
         [&](PresetDatabase& d) { return d.RenameFolder(gone, "Elsewhere"); },
         "The folder is no longer in the library."},
        {"delete a folder that is gone", [&](PresetDatabase& d) { return d.DeleteFolder(gone); },
         "The folder is no longer in the library."},
        {"add to a folder that is gone",
         [&](PresetDatabase& d) { return d.AddPreset(gone, "Lost", "media/lost.ogg").has_value(); },
         "The folder is no longer in the library. (SQLite: FOREIGN KEY constraint failed)"},
        {"move to a folder that is gone",
         [&](PresetDatabase& d) { return d.UpdatePreset(preset, gone, "Moved", "media/m.ogg"); },
         "The folder is no longer in the library. (SQLite: FOREIGN KEY constraint failed)"},
        {"edit a preset that is gone",
         [&](PresetDatabase& d) { return d.UpdatePreset(gone, jazz, "Edited", "media/e.ogg"); },
         "The preset is no longer in the library."},
        {"delete a preset that is gone", [&](PresetDatabase& d) { return d.DeletePreset(gone); },
         "The preset is no longer in the library."},
        {"fill the disk",
         [&](PresetDatabase& d) {
             // Forty names of 3000 characters are 120000 bytes, over three times the ceiling, so
             // some add has to fail. That first failure ends the loop at once, which leaves its
             // cause in LastError.
             for (int i = 0; i < 40; ++i)
                 if (!d.AddPreset(jazz, longName, "media/long.ogg"))
                     return false;
             // Reached only when all forty rows fitted, which makes the case fail: true stands for
             // a write that worked.
             return true;
         },
         "The disk is full: the library cannot grow. (SQLite: database or disk is full)"},
        {"make a folder on a full disk",
         [&](PresetDatabase& d) { return d.EnsureFolder(longName).has_value(); },
         "The disk is full: the library cannot grow. (SQLite: database or disk is full)"},
    };
    // Each round checks a failure and then a success. The probe writes one key again and again, so
    // it takes hardly any room and still fits once the long names have filled the pages.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.write(db)) << c.what;
        EXPECT_EQ(db.LastError(), c.cause) << c.what;
        // A write that works leaves no word of the failure before it.
        EXPECT_TRUE(db.SetValue("probe", c.what)) << c.what;
        EXPECT_EQ(db.LastError(), "") << c.what;
    }
    // The refused rename left the folder its old name under its old id.
    EXPECT_EQ(db.FindFolder("Radio"), radio);
}

TEST_F(PresetLibraryFileTest, ANewLibraryIsSeededOnceInOneTransaction) {
    // The first pass creates the file and the next two find it. Seeding again would double the
    // counts, and the database is closed between passes, so what is read comes from the file.
    for (int open = 0; open < 3; ++open) {
        PresetDatabase db;
        ASSERT_TRUE(db.Open(Path(), true)) << db.LastError();
        EXPECT_EQ(db.Presets().size(), SampleCount()) << "open " << open;
        EXPECT_EQ(db.Folders().size(), refhost::SampleLibrary().size()) << "open " << open;
    }
    EXPECT_EQ(OtherProgram(Path()).Number("PRAGMA user_version"), refhost::kLibraryVersion);

    // A disk that fills while the samples go in leaves no file, nor anything beside it;
    // the next open sets it up whole.
    std::vector<SampleFolder> many = {{"Lots", {}}, {"More", {}}};
    const std::string longName(1000, 'x');
    // Sixty names of 1000 characters are 60000 bytes against a ceiling of 9 * 4096 = 36864, so the
    // tables fit and the samples do not: the failure comes in the middle of the seeding.
    for (int i = 0; i < 60; ++i)
        many[0].presets.push_back({longName.c_str(), "media/lots.ogg"});
    LibraryOpenSettings cramped;
    cramped.samples = &many;
    cramped.maxPageCount = 9;
    PresetDatabase db;
    ASSERT_FALSE(db.Open(Path("full.sqlite"), true, cramped));
    EXPECT_EQ(db.LastError(),
              "The disk is full: the library cannot grow. (SQLite: database or disk is full)");
    // The half-made full.sqlite is gone, and no journal or log of it stays. A leftover file would
    // be taken for an existing library by the next open and would not be seeded.
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"library.sqlite"});
    // Zero sets no ceiling. The same object is opened again with the same samples, so a failed
    // Open must leave it fit for another try.
    cramped.maxPageCount = 0;
    ASSERT_TRUE(db.Open(Path("full.sqlite"), true, cramped)) << db.LastError();
    EXPECT_EQ(db.Presets().size(), 60u);
    EXPECT_EQ(db.Folders().size(), 2u);
}

TEST_F(PresetLibraryFileTest, ALibraryOfAnEarlierVersionIsStampedWithoutSeeding) {
    // Made before the stamp, without the mark that it was seeded: its rows are the user's.
    MakeLibrary(0);
    // The first open brings the file up to this version and the second meets it already stamped.
    // Neither may add samples, though both ask for them with true.
    for (int open = 0; open < 2; ++open) {
        PresetDatabase db;
        ASSERT_TRUE(db.Open(Path(), true)) << db.LastError();
        const std::vector<PresetRow> presets = db.Presets();
        ASSERT_EQ(presets.size(), 1u) << "open " << open;
        EXPECT_EQ(presets[0].folderName, "Mine");
        EXPECT_EQ(presets[0].name, "My Station");
        EXPECT_EQ(presets[0].location, "http://example.org/mine");
        EXPECT_EQ(db.Folders().size(), 1u);
        // Read through a second connection while the first is still open, so the stamp is seen as
        // committed and not just as the host's own view of it.
        EXPECT_EQ(OtherProgram(Path()).Number("PRAGMA user_version"), refhost::kLibraryVersion);
    }
}

// Version 3 keeps how long each preset plays: a library of version 2 gets the column in
// its upgrade, with its rows as they were and their lengths unknown.
TEST_F(PresetLibraryFileTest, ALibraryOfTheLastVersionGetsLengthsAndKeepsItsRows) {
    MakeLibrary(2);
    const std::string lengths = "SELECT count(*) FROM pragma_table_info('presets') WHERE name = 'length_ms'";
    ASSERT_EQ(OtherProgram(Path()).Number(lengths), 0);
    {
        PresetDatabase db;
        ASSERT_TRUE(db.Open(Path(), true)) << db.LastError();
        const std::vector<PresetRow> presets = db.Presets();
        ASSERT_EQ(presets.size(), 1u);
        EXPECT_EQ(presets[0].name, "My Station");
        EXPECT_EQ(presets[0].location, "http://example.org/mine");
        EXPECT_FALSE(presets[0].lengthMs.has_value());
        const int64_t mine = *db.FindFolder("Mine");
        // The three ways to give a length: a real one of 183500 ms, a zero, and none. The zero is
        // stored as NULL like the missing one, so a reader has a single mark for unknown.
        ASSERT_TRUE(db.AddPreset(mine, "Long", "media/long.ogg", int64_t{183500}));
        ASSERT_TRUE(db.AddPreset(mine, "Unknown", "media/unknown.ogg", int64_t{0}));
        ASSERT_TRUE(db.AddPreset(mine, "Stream", "http://example.org/live"));
    }
    OtherProgram look(Path());
    EXPECT_EQ(look.Number("PRAGMA user_version"), 3);
    EXPECT_EQ(look.Number(lengths), 1);
    // The three are My Station from before the upgrade, Unknown with its zero, and Stream with no
    // length. Long is the one row with a number.
    EXPECT_EQ(look.Number("SELECT count(*) FROM presets WHERE length_ms IS NULL"), 3)
        << "a length that is no length is kept as unknown";
    // Opened again, the library is of this version: read as it is, every way it is read.
    PresetDatabase db;
    ASSERT_TRUE(db.Open(Path(), true)) << db.LastError();
    std::vector<std::string> listed, streamed;
    // Puts name and length in one text, such as "Long=183500", or "Stream=?" without a length, so
    // one comparison covers values and order.
    auto line = [](const PresetRow& row) {
        return row.name + "=" + (row.lengthMs ? std::to_string(*row.lengthMs) : std::string("?"));
    };
    for (const PresetRow& row : db.Presets())
        listed.push_back(line(row));
    // ReadPresets hands over row by row what Presets returns as a whole. Both have to give the
    // same rows in the same order, lengths included.
    ASSERT_TRUE(db.ReadPresets([&](const PresetRow& row) { streamed.push_back(line(row)); }));
    const std::vector<std::string> expected = {"My Station=?", "Long=183500", "Unknown=?", "Stream=?"};
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(streamed, expected);
}

TEST_F(PresetLibraryFileTest, EveryLibraryGetsThePresetIndexAndTheWriteAheadLog) {
    // The index is looked for by its columns and not by its name. Indexes that SQLite makes itself
    // for a UNIQUE constraint have no text in sql, so they cannot match.
    const std::string indexed =
        "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'presets' "
        "AND sql LIKE '%(folder_id, position)%'";
    // Libraries of every earlier version, and a new one.
    for (int version = 0; version <= refhost::kLibraryVersion; ++version) {
        const std::string path = Path(("v" + std::to_string(version) + ".sqlite").c_str());
        if (version < refhost::kLibraryVersion) {
            OtherProgram maker(path);
            maker.Exec(ShapeOf(version) + kUserRows);
            maker.Exec("PRAGMA user_version = " + std::to_string(version));
        }
        {
            PresetDatabase db;
            ASSERT_TRUE(db.Open(path, true)) << db.LastError();
            // An existing library keeps its one user row; the new one gets the samples.
            EXPECT_EQ(db.Presets().size(), version < refhost::kLibraryVersion ? 1u : SampleCount());
        }
        OtherProgram look(path);
        EXPECT_EQ(look.Number(indexed), 1) << "version " << version;
        EXPECT_EQ(look.Number("PRAGMA user_version"), refhost::kLibraryVersion);
        // Write-ahead mode is recorded in the database file, so a connection opened after the host
        // has closed still sees it.
        EXPECT_EQ(look.Number("SELECT journal_mode = 'wal' FROM pragma_journal_mode"), 1)
            << "version " << version;
    }
}

TEST_F(PresetLibraryFileTest, ALibraryThisHostCannotUseIsRefusedAndLeftAsItWas) {
    // These three pieces are the accepted tables. A case usually replaces one of them or adds
    // something beside them, so that a single difference is what the refusal has to name.
    const std::string folders =
        "CREATE TABLE folders (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE "
        "NOCASE, position INTEGER NOT NULL);";
    const std::string presets =
        "CREATE TABLE presets (id INTEGER PRIMARY KEY, folder_id INTEGER NOT NULL REFERENCES "
        "folders(id) ON DELETE CASCADE, name TEXT NOT NULL, location TEXT NOT NULL, "
        "position INTEGER NOT NULL);";
    const std::string library = "CREATE TABLE library (key TEXT PRIMARY KEY, value TEXT NOT NULL);";
    const std::string rows = kUserRows;
    // The text in why is the middle of the message; the loop adds the words around it. Files stay
    // at user_version 0 unless the sql sets it, so the same column can be wrong in one version and
    // required in another: length_ms is unknown at 2 and missing at 3.
    struct Case {
        const char* what;
        std::string sql;
        std::string why;
    } cases[] = {
        {"a key-value table of other columns",
         folders + presets + "CREATE TABLE library (name TEXT, data BLOB);" + rows,
         "table \"library\" has no column \"key\"."},
        {"no key-value table", folders + presets + rows, "it has no table \"library\"."},
        {"folders as a view",
         "CREATE TABLE groups (id INTEGER PRIMARY KEY, name TEXT, position INTEGER);"
         "CREATE VIEW folders AS SELECT id, name, position FROM groups;" +
             library + "INSERT INTO groups VALUES (1, 'Mine', 1);",
         "\"folders\" is a view, not a table."},
        {"presets of other columns",
         folders + library +
             "CREATE TABLE presets (id INTEGER PRIMARY KEY, title TEXT, url TEXT);"
             "INSERT INTO presets (title, url) VALUES ('Mine', 'http://example.org/mine');",
         "table \"presets\" has no column \"folder_id\"."},
        {"a column more", folders + presets + rows +
                              "CREATE TABLE library (key TEXT PRIMARY KEY, value TEXT NOT NULL, "
                              "note TEXT);",
         "table \"library\" has a column \"note\" that this program does not know."},
        {"a column of another type",
         presets + library +
             "CREATE TABLE folders (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE "
             "NOCASE, position TEXT NOT NULL);",
         "column \"folders.position\" is of type TEXT, not INTEGER."},
        {"a column that may be empty",
         folders + library +
             "CREATE TABLE presets (id INTEGER PRIMARY KEY, folder_id INTEGER NOT NULL REFERENCES "
             "folders(id) ON DELETE CASCADE, name TEXT NOT NULL, location TEXT, "
             "position INTEGER NOT NULL);",
         "column \"presets.location\" may be empty (NOT NULL)."},
        {"folder names unique only in their exact case",
         presets + library +
             "CREATE TABLE folders (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
             "position INTEGER NOT NULL);",
         "the names in table \"folders\" are not kept unique regardless of case."},
        {"presets that outlive their folder",
         folders + library +
             "CREATE TABLE presets (id INTEGER PRIMARY KEY, folder_id INTEGER NOT NULL, "
             "name TEXT NOT NULL, location TEXT NOT NULL, position INTEGER NOT NULL);",
         "column \"presets.folder_id\" does not refer to table \"folders\" with ON DELETE "
         "CASCADE."},
        {"a trigger that empties the other folders",
         folders + presets + library + rows +
             "CREATE TRIGGER tidy AFTER INSERT ON presets BEGIN "
             "DELETE FROM presets WHERE folder_id <> NEW.folder_id; END;",
         "it holds a trigger \"tidy\", code that would run on this program's changes."},
        {"a trigger that drops every add",
         folders + presets + library + rows +
             "CREATE TRIGGER keep BEFORE INSERT ON presets BEGIN SELECT RAISE(IGNORE); END;",
         "it holds a trigger \"keep\", code that would run on this program's changes."},
        {"a view beside the tables",
         folders + presets + library + rows + "CREATE VIEW everything AS SELECT * FROM presets;",
         "it holds a view \"everything\" that this program does not know."},
        {"a table of another program beside ours",
         folders + presets + library + rows + "CREATE TABLE notes (text TEXT);",
         "it holds a table \"notes\" that this program does not know."},
        {"an index of its own",
         folders + presets + library + rows + "CREATE INDEX by_name ON presets (name);",
         "it holds an index \"by_name\" that this program does not know."},
        {"the presets' index on other columns",
         folders + presets + library + rows +
             "CREATE INDEX presets_by_folder ON presets (folder_id, name);",
         "it holds an index \"presets_by_folder\" that this program does not know."},
        {"ids in descending order",
         presets + library +
             "CREATE TABLE folders (id INTEGER PRIMARY KEY DESC, name TEXT NOT NULL UNIQUE "
             "COLLATE NOCASE, position INTEGER NOT NULL);",
         "column \"folders.id\" is not the number of the row (INTEGER PRIMARY KEY, in "
         "ascending order)."},
        {"a table without row ids",
         folders + library +
             "CREATE TABLE presets (id INTEGER PRIMARY KEY, folder_id INTEGER NOT NULL REFERENCES "
             "folders(id) ON DELETE CASCADE, name TEXT NOT NULL, location TEXT NOT NULL, "
             "position INTEGER NOT NULL) WITHOUT ROWID;",
         "table \"presets\" is made WITHOUT ROWID."},
        {"a virtual table",
         "CREATE VIRTUAL TABLE folders USING fts5(id, name, position);" + presets + library,
         "\"folders\" is a virtual table, whose rows this program cannot keep."},
        {"names that drop a second preset of the same name",
         folders + library +
             "CREATE TABLE presets (id INTEGER PRIMARY KEY, folder_id INTEGER NOT NULL REFERENCES "
             "folders(id) ON DELETE CASCADE, name TEXT NOT NULL UNIQUE ON CONFLICT IGNORE, "
             "location TEXT NOT NULL, position INTEGER NOT NULL);",
         "table \"presets\" has constraints that this program does not know."},
        {"a generated column",
         folders + library +
             "CREATE TABLE presets (id INTEGER PRIMARY KEY, folder_id INTEGER NOT NULL REFERENCES "
             "folders(id) ON DELETE CASCADE, name TEXT NOT NULL, location TEXT NOT NULL, "
             "position INTEGER NOT NULL, shout TEXT AS (upper(name)));",
         "table \"presets\" has a column \"shout\" that this program does not know."},
        {"a default value",
         presets + library +
             "CREATE TABLE folders (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE "
             "NOCASE, position INTEGER NOT NULL DEFAULT 0);",
         "column \"folders.position\" is hidden, generated or has a default value."},
        {"folder names unique regardless of case but found by exact case",
         presets + library +
             "CREATE TABLE folders (id INTEGER PRIMARY KEY, name TEXT NOT NULL, position "
             "INTEGER NOT NULL, UNIQUE (name COLLATE NOCASE));",
         "column \"folders.name\" compares its texts by BINARY, not NOCASE."},
        {"folders that refer to another table",
         presets + library +
             "CREATE TABLE folders (id INTEGER PRIMARY KEY REFERENCES folders(id), name TEXT NOT "
             "NULL UNIQUE COLLATE NOCASE, position INTEGER NOT NULL);",
         "table \"folders\" refers to other tables in ways this program does not know."},
        {"a preset whose folder is not there",
         folders + presets + library +
             "INSERT INTO presets (folder_id, name, location, position) VALUES (1, 'A', 'a', 1);",
         "it holds presets of folders that are not in it."},
        {"among presets of a folder that is there, one of a folder that is not",
         folders + presets + library + rows +
             "CREATE INDEX presets_by_folder ON presets (folder_id, position);"
             "INSERT INTO presets (folder_id, name, location, position) VALUES (1, 'B', 'b', 2);"
             "INSERT INTO presets (folder_id, name, location, position) VALUES (7, 'C', 'c', 1);"
             "INSERT INTO presets (folder_id, name, location, position) VALUES (1, 'D', 'd', 3);",
         "it holds presets of folders that are not in it."},
        {"another program's database", "CREATE TABLE songs (title TEXT); INSERT INTO songs "
                                       "VALUES ('Mine');",
         "it has no table \"folders\"."},
        {"a library of this version without the presets' lengths",
         folders + presets + library + rows + "CREATE INDEX presets_by_folder ON presets (folder_id, position);" +
             "PRAGMA user_version = " + std::to_string(refhost::kLibraryVersion) + ";",
         "table \"presets\" has no column \"length_ms\"."},
        {"an earlier library with lengths of its own",
         folders + presets + library + rows + "ALTER TABLE presets ADD COLUMN length_ms INTEGER;" +
             "PRAGMA user_version = 2;",
         "table \"presets\" has a column \"length_ms\" that this program does not know."},
        {"lengths as texts",
         folders + presets + library + rows + "ALTER TABLE presets ADD COLUMN length_ms TEXT;" +
             "PRAGMA user_version = " + std::to_string(refhost::kLibraryVersion) + ";",
         "column \"presets.length_ms\" is of type TEXT, not INTEGER."},
        {"lengths that default to zero",
         folders + presets + library + rows +
             "ALTER TABLE presets ADD COLUMN length_ms INTEGER NOT NULL DEFAULT 0;" +
             "PRAGMA user_version = " + std::to_string(refhost::kLibraryVersion) + ";",
         "column \"presets.length_ms\" may not be empty (NOT NULL)."},
        {"a newer version",
         folders + presets + library + rows + "PRAGMA user_version = " +
             std::to_string(refhost::kLibraryVersion + 1) + ";",
         "it was made by a newer version of this program (library version " +
             std::to_string(refhost::kLibraryVersion + 1) + "; this version knows up to " +
             std::to_string(refhost::kLibraryVersion) + ")."},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A file for each case, as the tables of the case before would get in the way of the next
        // CREATE TABLE.
        const std::string path = Path(("foreign" + std::to_string(index++) + ".sqlite").c_str());
        // The temporary has closed its connection by the end of this line, so the bytes read next
        // are the file at rest.
        OtherProgram(path).Exec(c.sql);
        const std::string before = ReadBytes(path);
        // Twice, because a first refusal that stamped or repaired anything could make the second
        // open succeed or give another reason.
        for (int open = 0; open < 2; ++open) {
            PresetDatabase db;
            EXPECT_FALSE(db.Open(path, true)) << c.what;
            EXPECT_FALSE(db.IsOpen()) << c.what;
            EXPECT_EQ(db.LastError(), std::string("This file cannot be used as the preset library: ") +
                                          c.why + " It was left as it is.")
                << c.what;
        }
        // The whole file is compared, so even a changed journal mode in its header would show.
        // EXPECT_TRUE on the comparison prints the message and not two binary files.
        EXPECT_TRUE(ReadBytes(path) == before) << c.what << ": the file changed";
    }
}

TEST_F(PresetLibraryFileTest, ADamagedFileIsRefusedAndLeftAsItWas) {
    {
        PresetDatabase db;
        ASSERT_TRUE(db.Open(Path(), true));
        const int64_t jazz = *db.FindFolder("Jazz");
        // One transaction for the 400 rows spares a commit for each. With over a hundred
        // characters a name they come to more than 40000 bytes, so the file has many pages and
        // half of it is plainly cut off.
        ASSERT_TRUE(db.Begin());
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(db.AddPreset(jazz, "Preset number " + std::to_string(i) + std::string(100, '-'),
                                     "media/" + std::to_string(i) + ".ogg"));
        ASSERT_TRUE(db.Commit());
    }
    // Read after the block has closed the library, when SQLite has folded the log into the file,
    // so the bytes hold the rows and not just a part of them.
    const std::string whole = ReadBytes(Path());
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2), "it is damaged ("},
        {"not a database", "#EXTM3U\n#EXTINF:-1,Mine\nhttp://example.org/mine\n" + std::string(600, '\n'),
         "it is not a SQLite database."},
    };
    // Each case writes its bytes over the same path, so nothing of the case before is left in the
    // file.
    for (const Case& c : cases) {
        WriteBytes(Path(), c.bytes);
        PresetDatabase db;
        EXPECT_FALSE(db.Open(Path(), true)) << c.what;
        // rfind from position 0 finds the text only at the very start, so this asks whether the
        // message begins with it. What follows the bracket for a damaged file is left open, as it
        // depends on how the damage was noticed.
        EXPECT_EQ(db.LastError().rfind(std::string("This file cannot be used as the preset library: ") +
                                           c.why,
                                       0),
                  0u)
            << c.what << ": " << db.LastError();
        EXPECT_TRUE(ReadBytes(Path()) == c.bytes) << c.what << ": the file changed";
    }
}

TEST_F(PresetLibraryFileTest, AWriteWaitsForAShortLockOfAnotherProgram) {
    MakeLibrary(refhost::kLibraryVersion);
    PresetDatabase db;
    ASSERT_TRUE(db.Open(Path(), true)) << db.LastError();
    OtherProgram other(Path());
    // Taken after Open, so that it is the write and not the opening that meets the lock.
    other.Exec("BEGIN EXCLUSIVE");
    // The lock has to go while the main thread is inside EnsureFolder, so another thread commits
    // after 300 ms. Until the join the connection belongs to that thread alone.
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.Exec("COMMIT");
    });
    // Open was given no busy timeout, so this relies on the default being longer than 300 ms. With
    // a shorter one the write would fail as locked.
    const std::optional<int64_t> made = db.EnsureFolder("Made while locked");
    // Joined before anything is checked: destroying a thread that was not joined ends the program,
    // and the thread uses other, which must still exist.
    release.join();
    EXPECT_TRUE(made) << db.LastError();
}

TEST_F(PresetLibraryFileTest, WritesUnderAnotherProgramsLockFailAndSayWhy) {
    MakeLibrary(refhost::kLibraryVersion);
    LibraryOpenSettings impatient;
    // Each refused write waits this long first. Eight writes under two locks make about 16 * 50 =
    // 800 ms, where a patient timeout would hold up the test for far longer.
    impatient.busyTimeoutMilliseconds = 50;
    PresetDatabase db;
    ASSERT_TRUE(db.Open(Path(), true, impatient)) << db.LastError();
    const int64_t mine = *db.FindFolder("Mine");
    const int64_t preset = db.Presets().front().id;
    const std::string locked = "The library is locked by another program. Try again when it is "
                               "done with it. (SQLite: database is locked)";
    // The order matters for the last round, where the writes succeed one after another: the preset
    // is edited before it is deleted, the folder goes after everything that uses it, and Begin is
    // last because it leaves a transaction open.
    const std::function<bool()> writes[] = {
        [&] { return db.EnsureFolder("New").has_value(); },
        [&] { return db.RenameFolder(mine, "Renamed"); },
        [&] { return db.AddPreset(mine, "Added", "media/a.ogg").has_value(); },
        [&] { return db.UpdatePreset(preset, mine, "Edited", "media/e.ogg"); },
        [&] { return db.DeletePreset(preset); },
        [&] { return db.SetValue("current_folder", "Mine"); },
        [&] { return db.DeleteFolder(mine); },
        [&] { return db.Begin(); },
    };
    // Another program in the middle of a write, and one that took the file for itself.
    for (const char* lock : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        // A connection of its own for each kind of lock, closed at the end of the pass, so the
        // second lock does not meet the first.
        OtherProgram other(Path());
        other.Exec(lock);
        int index = 0;
        for (const std::function<bool()>& write : writes) {
            EXPECT_FALSE(write()) << lock << ", write " << index;
            EXPECT_EQ(db.LastError(), locked) << lock << ", write " << index;
            ++index;
        }
        // The library keeps a write-ahead log, so reads go on under either lock.
        EXPECT_FALSE(db.Folders().empty()) << lock;
        // The read that worked has cleared the message of the write that failed before it.
        EXPECT_EQ(db.LastError(), "") << lock;
        other.Exec("ROLLBACK");
    }
    // Nothing was written, and once the other program is done every write works again.
    EXPECT_EQ(OtherProgram(Path()).Number("SELECT count(*) FROM presets"), 1);
    for (const std::function<bool()>& write : writes)
        EXPECT_TRUE(write()) << db.LastError();
    // Closes the transaction that the last of the writes began. Without that Begin there would be
    // nothing to commit.
    EXPECT_TRUE(db.Commit());
    EXPECT_EQ(db.LastError(), "");
}

TEST_F(PresetLibraryFileTest, WritesToAReadOnlyLibraryFailAndSayWhy) {
    MakeLibrary(refhost::kLibraryVersion);
    {
        // A writable open first puts the file in the state a host leaves it in, so the read-only
        // open that follows has nothing to change in it. It also shows that IsReadOnly is false in
        // the ordinary case.
        PresetDatabase writable;
        ASSERT_TRUE(writable.Open(Path(), true));
        EXPECT_FALSE(writable.IsReadOnly());
    }
    const std::string before = ReadBytes(Path());
    LibraryOpenSettings readOnly;
    readOnly.readOnly = true;
    PresetDatabase db;
    ASSERT_TRUE(db.Open(Path(), true, readOnly)) << db.LastError();
    EXPECT_TRUE(db.IsReadOnly());
    ASSERT_EQ(db.Presets().size(), 1u);
    const int64_t mine = *db.FindFolder("Mine");
    const std::string denied =
        "The library is read-only. (SQLite: attempt to write a readonly database)";
    // Each call is a different kind of write, and the message is checked after each one, because
    // the next call replaces it.
    EXPECT_FALSE(db.EnsureFolder("New"));
    EXPECT_EQ(db.LastError(), denied);
    EXPECT_FALSE(db.RenameFolder(mine, "Renamed"));
    EXPECT_EQ(db.LastError(), denied);
    EXPECT_FALSE(db.AddPreset(mine, "Added", "media/a.ogg"));
    EXPECT_EQ(db.LastError(), denied);
    EXPECT_FALSE(db.SetValue("current_folder", "Mine"));
    EXPECT_EQ(db.LastError(), denied);
    EXPECT_TRUE(ReadBytes(Path()) == before);

    // A library that would have to be stamped first is refused untouched.
    const std::string earlier = Path("earlier.sqlite");
    // These tables carry no stamp, so their version is 0 and an upgrade would be due, which a
    // read-only open cannot write.
    OtherProgram(earlier).Exec(std::string(kEarlierSchema) + kUserRows);
    const std::string earlierBytes = ReadBytes(earlier);
    PresetDatabase old;
    EXPECT_FALSE(old.Open(earlier, true, readOnly));
    // The reason is the missing upgrade and not the file's shape, so the message differs from the
    // one for a file that cannot be used.
    EXPECT_EQ(old.LastError(), "The library is read-only, so it cannot be brought up to this version.");
    EXPECT_TRUE(ReadBytes(earlier) == earlierBytes);
}

TEST_F(PresetLibraryFileTest, AWriteProtectedFileOpensForReadingOnly) {
    if (geteuid() == 0)
        GTEST_SKIP() << "the file's mode does not bind the super-user";
    MakeLibrary(refhost::kLibraryVersion);
    // Mode 0444 lets everybody read and nobody write. The folder stays writable, so here it is the
    // file alone that stands in the way.
    ASSERT_EQ(chmod(Path().c_str(), 0444), 0);
    PresetDatabase db;
    // The settings do not ask for read-only: Open finds that the file cannot be written and opens
    // it for reading by itself.
    ASSERT_TRUE(db.Open(Path(), true)) << db.LastError();
    EXPECT_TRUE(db.IsReadOnly());
    EXPECT_EQ(db.Presets().size(), 1u);
    EXPECT_FALSE(db.EnsureFolder("New"));
    EXPECT_EQ(db.LastError(), "The library is read-only. (SQLite: attempt to write a readonly database)");
}

// Another program may change the file after the host accepted it: nothing it adds runs as
// code on the host's writes.
TEST_F(PresetLibraryFileTest, TriggersAddedLaterDoNotRunOnTheHostsWrites) {
    MakeLibrary(refhost::kLibraryVersion);
    PresetDatabase db;
    ASSERT_TRUE(db.Open(Path(), true)) << db.LastError();
    // The second folder gives the trigger something to destroy: an add to Other would delete the
    // user's preset in Mine.
    const int64_t other = *db.EnsureFolder("Other");
    // Comes after Open on purpose. The same triggers in the file beforehand would have the library
    // refused, so the check at opening cannot help here.
    OtherProgram meddler(Path());
    meddler.Exec("CREATE TRIGGER tidy AFTER INSERT ON presets BEGIN "
                 "DELETE FROM presets WHERE folder_id <> NEW.folder_id; END;"
                 "CREATE TRIGGER again AFTER UPDATE ON folders BEGIN "
                 "UPDATE folders SET position = position + 1 WHERE id = NEW.id; END;");
    ASSERT_TRUE(db.AddPreset(other, "Added", "media/added.ogg")) << db.LastError();
    // Two are the user's preset and the added one. Had the trigger run, the preset in Mine would
    // be gone and the count would be 1.
    EXPECT_EQ(meddler.Number("SELECT count(*) FROM presets"), 2) << "the trigger ran";
    // Nor one on a rename.
    EXPECT_TRUE(db.RenameFolder(other, "Others")) << db.LastError();
    // Mine has position 1, so Other was put at 2, one past the highest. A trigger run by the
    // rename would have moved it to 3, and the two sides would differ.
    EXPECT_EQ(meddler.Number("SELECT position FROM folders WHERE name = 'Others'"),
              meddler.Number("SELECT max(position) FROM folders WHERE name <> 'Others'") + 1);
}

// A unique constraint that ignores conflicts drops the row without a failure.
TEST_F(PresetLibraryFileTest, AnAddThatStoredNothingFails) {
    MakeLibrary(refhost::kLibraryVersion);
    PresetDatabase db;
    ASSERT_TRUE(db.Open(Path(), true)) << db.LastError();
    const int64_t mine = *db.FindFolder("Mine");
    ASSERT_TRUE(db.AddPreset(mine, "Kept", "media/kept.ogg"));
    OtherProgram reshaper(Path());
    // The table is built again with the ignoring constraint while the host has the library open.
    // SELECT * copies by place, so fresh has to list its columns in the order of presets,
    // length_ms last. One transaction makes the host see either the old table or the finished new
    // one.
    reshaper.Exec("PRAGMA foreign_keys = OFF; BEGIN;"
                  "CREATE TABLE fresh (id INTEGER PRIMARY KEY, folder_id INTEGER NOT NULL "
                  "REFERENCES folders(id) ON DELETE CASCADE, name TEXT NOT NULL UNIQUE ON "
                  "CONFLICT IGNORE, location TEXT NOT NULL, position INTEGER NOT NULL, "
                  "length_ms INTEGER);"
                  "INSERT INTO fresh SELECT * FROM presets; DROP TABLE presets;"
                  "ALTER TABLE fresh RENAME TO presets; COMMIT;");
    // The name is taken, so SQLite drops the row and still reports success. The add has to notice
    // that no row was stored, or it would give back an id that is not the new preset's.
    EXPECT_FALSE(db.AddPreset(mine, "My Station", "media/again.ogg"));
    EXPECT_EQ(db.LastError(), "The library did not keep the new preset.");
    // My Station and Kept, the two from before the add.
    EXPECT_EQ(reshaper.Number("SELECT count(*) FROM presets"), 2);
}

TEST_F(PresetLibraryFileTest, NoCallKeepsTheLibraryBusyPastItsTimeLimit) {
    MakeLibrary(refhost::kLibraryVersion);
    // Adds 200000 presets in one statement. Their positions run down from 199999 to 0 while the
    // ids go up, so the order of the list is the reverse of the order in which the rows were made.
    OtherProgram(Path()).Exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
        "INSERT INTO presets (folder_id, name, location, position) "
        "SELECT 1, 'Preset ' || i, 'media/' || i || '.ogg', 200000 - i FROM n;");
    LibraryOpenSettings hurried;
    // One millisecond is far too short to read 200001 rows and long enough for the small lookups
    // that follow.
    hurried.statementTimeLimitMilliseconds = 1;
    PresetDatabase db;
    ASSERT_TRUE(db.Open(Path(), true, hurried)) << db.LastError();
    // The rows read before the stop are not handed out as if they were the whole list. An empty
    // result alone does not tell a stopped read from an empty library; LastError does.
    EXPECT_TRUE(db.Presets().empty());
    EXPECT_EQ(db.LastError(), "The library took too long to answer, so what was asked of it "
                              "was stopped. (SQLite: interrupted)");
    // What is quick still works.
    EXPECT_TRUE(db.FindFolder("Mine")) << db.LastError();
}

// The file and the write-ahead log beside it, which another program left there: a refusal
// must not fold the log into the file, or delete it.
TEST_F(PresetLibraryFileTest, ARefusedLibraryKeepsItsWriteAheadLog) {
    // SQLite names the log after the database file with -wal added.
    const std::string wal = Path() + "-wal";
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
        // In this mode commits are appended to the log and reach the database file at a
        // checkpoint, which is what lets the test keep file and log apart.
        sqlite3_exec(other, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(other, kEarlierSchema, nullptr, nullptr, nullptr);
        // Moves the tables into the file and cuts the log to nothing, so that what is written from
        // here on is the log's whole content.
        sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        // What follows lives only in the log, which the other program keeps when it closes.
        sqlite3_exec(other, kUserRows, nullptr, nullptr, nullptr);
        sqlite3_exec(other, "CREATE TRIGGER tidy AFTER INSERT ON presets BEGIN SELECT 1; END;",
                     nullptr, nullptr, nullptr);
        // Closing the last connection would otherwise fold the log into the file and delete it,
        // and there would be no log left to protect.
        sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(other);
    }
    const std::string file = ReadBytes(Path());
    const std::string log = ReadBytes(wal);
    // A missing log also reads as empty, and then the comparisons below would pass without
    // comparing anything.
    ASSERT_FALSE(log.empty());
    for (int open = 0; open < 2; ++open) {
        PresetDatabase db;
        EXPECT_FALSE(db.Open(Path(), true));
        // The trigger is in the log and not in the file, so a refusal that names it shows that the
        // log was read along with the file, and the next two checks show that reading changed
        // neither.
        EXPECT_EQ(db.LastError(), "This file cannot be used as the preset library: it holds a "
                                  "trigger \"tidy\", code that would run on this program's "
                                  "changes. It was left as it is.");
        EXPECT_TRUE(ReadBytes(Path()) == file) << "open " << open << ": the file changed";
        EXPECT_TRUE(ReadBytes(wal) == log) << "open " << open << ": the log changed or went";
    }
}

// A missing file is a new library; an empty one is someone else's, maybe about to be filled.
TEST_F(PresetLibraryFileTest, AnEmptyFileIsNotSeeded) {
    // SQLite itself takes a file of no bytes for a valid empty database, so without a check of its
    // own the library would fill it with tables and samples.
    WriteBytes(Path(), "");
    for (int open = 0; open < 2; ++open) {
        PresetDatabase db;
        EXPECT_FALSE(db.Open(Path(), true));
        EXPECT_EQ(db.LastError(), "This file cannot be used as the preset library: it is empty, "
                                  "so it is not a library of this program. It was left as it is.");
    }
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"library.sqlite"});
    // Still no bytes: not even a database header was written.
    EXPECT_EQ(ReadBytes(Path()), "");
}

// The folder refuses new files, as on a full disk or a read-only medium; the super-user is
// refused by neither, so the refusal is told to the library.
TEST_F(PresetLibraryFileTest, AFolderThatTakesNoNewFileOpensTheLibraryForReadingOnly) {
    MakeLibrary(refhost::kLibraryVersion);
    {
        PresetDatabase writable;  // the library as this host leaves it: in write-ahead mode
        ASSERT_TRUE(writable.Open(Path(), true)) << writable.LastError();
    }
    // Taken after the writable open, which may itself change the file, so a difference later can
    // only come from the read-only opens.
    const std::string before = ReadBytes(Path());
    // The failure is an errno value. EROFS and EACCES lead to the same words, while ENOSPC has its
    // own, since the user can do something different about a full disk.
    struct Case {
        int failure;
        const char* why;
    } cases[] = {{ENOSPC, "the disk is full"}, {EROFS, "it is read-only"}, {EACCES, "it is read-only"}};
    for (const Case& c : cases) {
        LibraryOpenSettings settings;
        // Answers with the error in place of really trying the folder. The reference to c holds
        // because the settings live no longer than this pass of the loop.
        settings.probeFolder = [&c](const std::string&) { return c.failure; };
        {
            PresetDatabase db;
            ASSERT_TRUE(db.Open(Path(), true, settings)) << c.why << ": " << db.LastError();
            // Open worked, so this is a notice and not an error: the user can go on reading but
            // has to learn that changes will be lost.
            EXPECT_EQ(db.OpenNotice(), std::string("The library's folder cannot be written (") +
                                           c.why +
                                           "), so the library is open for reading only: changes "
                                           "will not be saved.");
            EXPECT_TRUE(db.IsReadOnly());
            EXPECT_EQ(db.Presets().size(), 1u) << c.why;
            EXPECT_FALSE(db.EnsureFolder("New")) << c.why;
            // Checked while the library is open, because reading a database in write-ahead mode
            // ordinarily makes -wal and -shm files beside it, which this folder would not take.
            EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"library.sqlite"}) << c.why;
        }
        // Checked again after closing, since files can also be made or left behind then.
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"library.sqlite"}) << c.why;
        EXPECT_TRUE(ReadBytes(Path()) == before) << c.why;
    }
    // Nothing to read yet: no library can be made there.
    LibraryOpenSettings full;
    // Reading only is no way out when there is no file, so the same full disk that gave a notice
    // above makes this Open fail.
    full.probeFolder = [](const std::string&) { return ENOSPC; };
    PresetDatabase none;
    EXPECT_FALSE(none.Open(Path("new.sqlite"), true, full));
    EXPECT_EQ(none.LastError(), "The library cannot be made: its folder cannot be written (the "
                                "disk is full).");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"library.sqlite"});
}

TEST_F(PresetLibraryFileTest, AReadOnlyFolderOpensTheLibraryForReadingOnly) {
    if (geteuid() == 0)
        GTEST_SKIP() << "the folder's mode does not bind the super-user";
    MakeLibrary(refhost::kLibraryVersion);
    {
        PresetDatabase writable;
        ASSERT_TRUE(writable.Open(Path(), true)) << writable.LastError();
    }
    // Mode 0555 lets the folder be listed and entered but takes no new file. Unlike the test
    // before, this goes through the library's own look at the folder.
    ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
    {
        PresetDatabase db;
        // An EXPECT and not an ASSERT: a fatal failure would leave the test before the folder's
        // mode is put back.
        EXPECT_TRUE(db.Open(Path(), true)) << db.LastError();
        EXPECT_TRUE(db.IsReadOnly());
        EXPECT_EQ(db.Presets().size(), 1u);
        EXPECT_NE(db.OpenNotice(), "");
    }
    // Made writable again, or the temporary directory could not delete the files in it.
    chmod(dir.path().toLocal8Bit().constData(), 0755);
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"library.sqlite"});
}

// What a copy of the library file alone holds, without the log beside it: as after a power
// loss, or a backup that takes only the file.
std::vector<std::string> PresetNamesInACopyOf(const std::string& path, const std::string& copy) {
    // Just the database file is copied. Its log stays behind under the old name, so SQLite finds
    // none beside the copy and shows what the file holds by itself.
    WriteBytes(copy, ReadBytes(path));
    std::vector<std::string> names;
    sqlite3* look = nullptr;
    sqlite3_open_v2(copy.c_str(), &look, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // Ordered by id, so the last name is that of the preset added last.
    sqlite3_prepare_v2(look, "SELECT name FROM presets ORDER BY id", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(look);
    return names;
}

TEST_F(PresetLibraryFileTest, ACopyOfTheFileAloneHoldsALargeChangeOnceItIsCommitted) {
    MakeLibrary(refhost::kLibraryVersion);
    PresetDatabase db;
    ASSERT_TRUE(db.Open(Path(), true)) << db.LastError();
    const int64_t mine = *db.FindFolder("Mine");
    // The 10000 adds form one change. The library stays open until the end of the test, so rows
    // found in the copy got there through the commit and not through closing.
    ASSERT_TRUE(db.Begin());
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(db.AddPreset(mine, "Imported " + std::to_string(i), "media/" + std::to_string(i) + ".ogg"));
    ASSERT_TRUE(db.Commit());
    const std::vector<std::string> names = PresetNamesInACopyOf(Path(), Path("copy.sqlite"));
    // The 10000 imported presets and the user's own one.
    ASSERT_EQ(names.size(), 10001u);
    EXPECT_EQ(names.back(), "Imported 9999");

    // A small change waits for the host to be idle.
    ASSERT_TRUE(db.AddPreset(mine, "Added later", "media/later.ogg"));
    // Still without the new preset: a single add stays in the log after it is committed, so a copy
    // of the file alone would lack it until the next checkpoint.
    EXPECT_EQ(PresetNamesInACopyOf(Path(), Path("copy2.sqlite")).size(), 10001u);
    // What a host calls when it is idle: it moves the log's content into the file without closing
    // the library.
    EXPECT_TRUE(db.Checkpoint());
    EXPECT_EQ(PresetNamesInACopyOf(Path(), Path("copy3.sqlite")).back(), "Added later");
}

} // namespace

// Presets lie far apart, so a preset put between two others writes its own row only; the
// folder is numbered again, in the same transaction, only when two neighbours leave no room,
// as in a library numbered one by one before.
TEST_F(PresetLibraryFileTest, APresetPutBetweenTwoWritesItsOwnRowAndRenumbersRarely) {
    // The file is new, so it is seeded as well; the samples are in the same table, and the helpers
    // below have to tell them from the folder's own presets.
    refhost::PresetDatabase db;
    ASSERT_TRUE(db.Open(Path(), true)) << db.LastError();
    const std::optional<int64_t> folder = db.EnsureFolder("Big");
    ASSERT_TRUE(folder);
    std::vector<int64_t> ids;
    for (int i = 0; i < 6; ++i)
        ids.push_back(*db.AddPreset(*folder, "p" + std::to_string(i), "http://example.org/" + std::to_string(i)));
    OtherProgram other(Path());
    const std::string positions =
        "SELECT group_concat(id || ':' || position, ',') FROM (SELECT id, position FROM presets "
        "ORDER BY id)";
    // Returns an "id:position" text for each preset in the library, ordered by id. As no preset is
    // added or deleted between two snapshots, the same index means the same row in both. It reads
    // over a connection of its own, so it sees what was committed.
    auto snapshot = [&]() {
        sqlite3* raw = nullptr;
        sqlite3_open(Path().c_str(), &raw);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw, positions.c_str(), -1, &stmt, nullptr);
        std::string text;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
        std::vector<std::string> parts;
        std::stringstream split(text);
        for (std::string part; std::getline(split, part, ',');)
            parts.push_back(part);
        return parts;
    };
    // Counts the rows whose position differs, which is the number of rows a move has written with
    // a new value.
    auto rowsChanged = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        int changed = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            changed += a[i] != b[i];
        return changed;
    };
    // The order as a caller gets it from Presets, cut down to the one folder.
    auto order = [&]() {
        std::vector<int64_t> found;
        for (const PresetRow& row : db.Presets())
            if (row.folderId == *folder)
                found.push_back(row.id);
        return found;
    };
    // The first preset has a whole gap below it, so something can be put before it without
    // renumbering.
    EXPECT_EQ(other.Number("SELECT min(position) FROM presets WHERE folder_id = " +
                           std::to_string(*folder)),
              refhost::kPositionGap);

    // The last one, again and again right after the first: each time between the first and
    // the one put there the time before, which halves the room.
    std::vector<int64_t> expected = ids;
    int renumbered = 0;
    for (int round = 0; round < 30; ++round) {
        // For six presets 0 to 5 the first round gives 0 5 1 2 3 4 and the second 0 4 5 1 2 3. The
        // moved one always lands at index 1, so its neighbours are then at index 0 and 2.
        const int64_t moving = expected.back();
        expected.pop_back();
        expected.insert(expected.begin() + 1, moving);
        const std::vector<std::string> before = snapshot();
        // Move and renumbering belong in one transaction, so that no reader sees a folder that is
        // half numbered.
        ASSERT_TRUE(db.Begin());
        // The neighbours are named by id, lower one first. The function is asked for the folder's
        // full order, with the moved preset already in its new place, only if no number is free
        // between the two.
        ASSERT_TRUE(db.PlacePreset(moving, *folder, expected[0], expected[2], [&]() {
            ++renumbered;
            return expected;
        })) << db.LastError();
        ASSERT_TRUE(db.Commit());
        ASSERT_EQ(expected, order()) << "round " << round;
        const int changed = rowsChanged(before, snapshot());
        // Checked up to the renumbering only, since that round writes the other rows of the folder
        // too.
        if (renumbered == 0) {
            ASSERT_EQ(1, changed) << "round " << round << ": one row while there is room";
        }
    }
    // The thirty rounds use up the first gap after about twenty halvings. The renumbering opens a
    // new one, and the ten or so rounds left fit into it, so a second renumbering would mean that
    // the first had not spread the presets out.
    EXPECT_EQ(1, renumbered) << "about twenty halvings fit in one gap";

    // To either end, and into another folder between two of its presets.
    ASSERT_TRUE(db.PlacePreset(expected[3], *folder, 0, expected[0], nullptr));
    // The same move in the expected order. A 0 for the lower neighbour means the front, so a b c d
    // e f becomes d a b c e f.
    std::rotate(expected.begin(), expected.begin() + 3, expected.begin() + 4);
    ASSERT_TRUE(db.PlacePreset(expected[1], *folder, expected.back(), 0, nullptr));
    // A 0 for the upper neighbour means the end, so d a b c e f becomes d b c e f a. Both moves
    // pass no renumbering function, as there is room beyond either end.
    std::rotate(expected.begin() + 1, expected.begin() + 2, expected.end());
    EXPECT_EQ(expected, order());

    // Numbered one by one, as an earlier library is: the first move numbers them again.
    other.Exec("UPDATE presets SET position = id WHERE folder_id = " + std::to_string(*folder));
    // The positions now equal the ids, so the ids in ascending order are the folder's order again,
    // whatever the moves above made of it.
    std::sort(ids.begin(), ids.end());
    renumbered = 0;
    // The order wanted after the move: the third preset between the first and the second.
    const std::vector<int64_t> moved = {ids[0], ids[2], ids[1], ids[3], ids[4], ids[5]};
    // The two neighbours were added one after the other, so their ids, and now their positions,
    // differ by 1. No whole number lies between them, and the function has to be called.
    ASSERT_TRUE(db.PlacePreset(ids[2], *folder, ids[0], ids[1], [&]() {
        ++renumbered;
        return moved;
    }));
    EXPECT_EQ(1, renumbered);
    EXPECT_EQ(moved, order());
    const std::vector<std::string> before = snapshot();
    // The renumbering has left room between neighbours, so this move needs no function and writes
    // one row.
    ASSERT_TRUE(db.PlacePreset(ids[5], *folder, ids[0], ids[2], nullptr));
    EXPECT_EQ(1, rowsChanged(before, snapshot()));
    EXPECT_EQ((std::vector<int64_t>{ids[0], ids[5], ids[2], ids[1], ids[3], ids[4]}), order());
    // A neighbour that is not in the folder is refused, and nothing moves.
    EXPECT_FALSE(db.PlacePreset(ids[5], *folder, 999999, 0, nullptr));
    // The refusal gives its reason like any other failed write.
    EXPECT_FALSE(db.LastError().empty());
}
