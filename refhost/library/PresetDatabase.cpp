// SPDX-License-Identifier: MIT
#include "refhost/library/PresetDatabase.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include <chrono>
#include <functional>
#include <limits>

#include <utility>

#include "refhost/library/Statement.h"

namespace refhost {

using library::Q;
using library::Statement;

PresetDatabase::~PresetDatabase() {
    sqlite3_finalize(addPresetStatement);
    sqlite3_close(db);
}

void PresetDatabase::SetBusyTimeout(int milliseconds) {
    busyTimeout = milliseconds;
    if (db)
        sqlite3_busy_timeout(db, milliseconds);
}

void PresetDatabase::Fail(int code, const char* taken) {
    busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    QString cause;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        cause = tr("The library is locked by another program. Try again when it is done with it.");
        break;
    case SQLITE_READONLY:
        cause = tr("The library is read-only.");
        break;
    case SQLITE_FULL:
        cause = tr("The disk is full: the library cannot grow.");
        break;
    case SQLITE_CANTOPEN:
        cause = tr("The library file, or the journal beside it, cannot be opened.");
        break;
    case SQLITE_IOERR:
        cause = tr("The library file cannot be read or written.");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        cause = tr("The library file is damaged.");
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        cause = tr("The library may not be changed.");
        break;
    case SQLITE_NOMEM:
        cause = tr("There is not enough memory.");
        break;
    case SQLITE_INTERRUPT:
        cause = tr("The library took too long to answer, so what was asked of it was stopped.");
        break;
    case SQLITE_TOOBIG:
        cause = tr("The text is too long for the library.");
        break;
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            cause = taken ? tr(taken) : tr("That name is already taken.");
        else if (code == SQLITE_CONSTRAINT_FOREIGNKEY)
            cause = tr("The folder is no longer in the library.");
        else
            cause = tr("The change does not fit the library.");
        break;
    default:
        cause = tr("The library cannot be changed.");
        break;
    }
    // The connection's text belongs to this failure only when the failure was SQLite's.
    if (db && code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
        //: %1 is the sentence above it; %2 is the database engine's own English words.
        cause = tr("%1 (SQLite: %2)").arg(cause, QString::fromUtf8(sqlite3_errmsg(db)));
    error = cause.toStdString();
}

bool PresetDatabase::Refuse(const std::string& why) {
    //: %1 is one of the reasons below, a clause that starts in lower case.
    error = tr("This file cannot be used as the preset library: %1 It was left as it is.")
                .arg(QString::fromStdString(why))
                .toStdString();
    return false;
}

bool PresetDatabase::Ready() {
    error.clear();
    busy = false;
    Arm();
    if (db)
        return true;
    error = tr("The library is not open.").toStdString();
    return false;
}

void PresetDatabase::Harden(int timeLimitMilliseconds) {
    // A library is data from wherever the user got it: nothing in it may run as code on the
    // host's writes or break the file's own structures. Triggers and views stay off even
    // when another program adds one after the library was accepted.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // Until the file is accepted, closing the connection must not fold another program's
    // write-ahead log into it: a file that is refused is left as it was, log and all.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (timeLimitMilliseconds <= 0)
        return;
    // Every call of a method may run for so long and no more, so nothing in a file can keep
    // the host busy, or hold the write lock, without end.
    sqlite3_progress_handler(
        db, 1000,
        [](void* self) -> int {
            const PresetDatabase* database = static_cast<const PresetDatabase*>(self);
            return std::chrono::steady_clock::now() > database->deadline ? 1 : 0;
        },
        this);
}

void PresetDatabase::Arm() { deadline = std::chrono::steady_clock::now() + timeLimit; }

bool PresetDatabase::Exec(const char* sql) {
    Arm();
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
        return true;
    Fail(code);
    return false;
}

bool PresetDatabase::IsReadOnly() const { return db && sqlite3_db_readonly(db, "main") == 1; }

std::optional<int64_t> PresetDatabase::DataVersion() {
    if (!db)
        return std::nullopt;
    Statement s(db, "PRAGMA data_version");
    if (s.Step() != SQLITE_ROW)
        return std::nullopt;
    return s.Int(0);
}

bool PresetDatabase::Begin() {
    if (!Ready() || !Exec("BEGIN IMMEDIATE"))
        return false;
    changesAtBegin = sqlite3_total_changes64(db);
    return true;
}

bool PresetDatabase::Commit() {
    if (!Ready() || !Exec("COMMIT"))
        return false;
    // A large change (an import, a scan) goes into the file itself at once: until then it
    // lives only in the log, and a copy of the file alone would lack it.
    if (sqlite3_total_changes64(db) - changesAtBegin >= kLargeChangeRows)
        Checkpoint();
    return true;
}

bool PresetDatabase::Checkpoint() {
    if (!db || IsReadOnly() || !sqlite3_get_autocommit(db))
        return false;
    const int64_t changes = sqlite3_total_changes64(db);
    if (changes == changesAtCheckpoint)
        return true;
    // PASSIVE waits for no one: what a reader of another program still needs stays in the
    // log until the next time.
    int logged = 0, copied = 0;
    const int code =
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    if (code != SQLITE_OK || logged != copied)
        return false;
    changesAtCheckpoint = changes;
    return true;
}

void PresetDatabase::Rollback() {
    // SQLite undoes some failed transactions by itself (a full disk, for one).
    if (!db || sqlite3_get_autocommit(db))
        return;
    const std::string kept = error;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    error = kept;
}

bool PresetDatabase::Open(const std::string& path, bool seed) {
    return Open(path, seed, LibraryOpenSettings{});
}

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Whether the folder takes a new file of the size of the log's index and first pages: 0, or
// the errno of the first step that failed. A library whose folder does not can still be read.
int ProbeFolder(const std::string& folder) {
    std::string name = folder + "/.presets-probe-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return errno;
    int failure = 0;
    const std::vector<char> block(64 * 1024, '\0');
    size_t written = 0;
    while (failure == 0 && written < block.size()) {
        const ssize_t n = write(fd, block.data() + written, block.size() - written);
        if (n < 0 && errno != EINTR)
            failure = errno;
        else if (n > 0)
            written += static_cast<size_t>(n);
    }
    // A full disk may tell only when the blocks are really placed.
    if (failure == 0 && fsync(fd) != 0)
        failure = errno;
    if (close(fd) != 0 && failure == 0)
        failure = errno;
    unlink(name.c_str());
    return failure;
}

// A file name as an SQLite URI, every byte that is not plainly safe escaped.
std::string FileUri(const std::string& path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 15];
        }
    }
    return uri;
}

void RemoveLibraryFiles(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        unlink((path + suffix).c_str());
}

} // namespace

bool PresetDatabase::Open(const std::string& path, bool seed,
                          const LibraryOpenSettings& settings) {
    error.clear();
    notice.clear();
    if (db) {
        error = tr("The library is already open.").toStdString();
        return false;
    }
    if (path.empty() || path == ":memory:" || settings.readOnly)
        return Connect(path, seed, settings, settings.readOnly, false);
    struct stat st;
    const bool exists = stat(path.c_str(), &st) == 0;
    // A file this program made always holds at least its header. An empty one was made by
    // someone else, maybe a moment ago and about to be filled: it is not this program's.
    if (exists && S_ISREG(st.st_mode) && st.st_size == 0)
        return Refuse(tr("it is empty, so it is not a library of this program.").toStdString());
    const std::string folder = FolderOf(path);
    const int probe = settings.probeFolder ? settings.probeFolder(folder) : ProbeFolder(folder);
    if (probe != 0) {
        const QString why = probe == ENOSPC || probe == EDQUOT
                                ? tr("the disk is full")
                                : probe == EROFS || probe == EACCES || probe == EPERM
                                      ? tr("it is read-only")
                                      : QString::fromLocal8Bit(strerror(probe));
        if (!exists) {
            //: %1 is a reason: "the disk is full", "it is read-only".
            error = tr("The library cannot be made: its folder cannot be written (%1).")
                        .arg(why)
                        .toStdString();
            return false;
        }
        // Nothing may be made beside the file, not even the log's index: without a log the
        // file alone is the library and is read as it is; with one, through it.
        if (!Connect(path, seed, settings, true, !Exists(path + "-wal")))
            return false;
        notice = tr("The library's folder cannot be written (%1), so the library is open for "
                    "reading only: changes will not be saved.")
                     .arg(why)
                     .toStdString();
        return true;
    }
    if (!exists && !Create(path, seed, settings))
        return false;
    return Connect(path, seed, settings, false, false);
}

bool PresetDatabase::Create(const std::string& path, bool seed, const LibraryOpenSettings& settings) {
    // A new library is set up beside its place and put there whole, so no failure or kill on
    // the way leaves a file that looks like someone else's; one that appeared there meanwhile
    // wins.
    const std::string made = path + ".new-" + std::to_string(getpid());
    RemoveLibraryFiles(made);
    {
        PresetDatabase maker;
        if (!maker.Connect(made, seed, settings, false, false)) {
            error = maker.error;
            RemoveLibraryFiles(made);
            return false;
        }
    }
    int placed = renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (placed != 0 && errno != EEXIST)
        placed = link(made.c_str(), path.c_str());
    const int failure = placed == 0 ? 0 : errno;
    RemoveLibraryFiles(made);
    if (placed == 0 || failure == EEXIST)
        return true;
    error = tr("The library cannot be made: %1.")
                .arg(QString::fromLocal8Bit(strerror(failure)))
                .toStdString();
    return false;
}

bool PresetDatabase::Connect(const std::string& path, bool seed,
                             const LibraryOpenSettings& settings, bool readOnly, bool immutable) {
    // A connection is only ever used by the thread that opened it, so SQLite need not lock
    // it around every call: a read of a million rows makes several calls for each.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX;
    const int code =
        immutable ? sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), &db,
                                    flags | SQLITE_OPEN_URI, nullptr)
                  : sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        SetBusyTimeout(settings.busyTimeoutMilliseconds);
        Harden(settings.statementTimeLimitMilliseconds);
    }
    bool ready = code == SQLITE_OK;
    if (!ready) {
        if (db)
            Fail(sqlite3_extended_errcode(db));
        else
            error = tr("There is not enough memory to open the library.").toStdString();
    }
    if (ready && settings.maxPageCount > 0)
        ready = Exec(("PRAGMA max_page_count = " + std::to_string(settings.maxPageCount)).c_str());
    ready = ready && Exec("PRAGMA foreign_keys = ON") &&
            Prepare(seed, settings.samples ? *settings.samples : SampleLibrary(), readOnly);
    if (!ready) {
        // The seeding may have added presets: a statement left open would keep the
        // connection from closing.
        sqlite3_finalize(addPresetStatement);
        addPresetStatement = nullptr;
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    // The look at a file before it is accepted reads all of it, which takes as long as the
    // file is large; the limit is for what is asked of it afterwards.
    timeLimit = std::chrono::milliseconds(settings.statementTimeLimitMilliseconds);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    UseWriteAheadLog();
    return true;
}

void PresetDatabase::UseWriteAheadLog() {
    if (IsReadOnly())
        return;
    // With a write-ahead log a change is one append and no wait for the disk; NORMAL syncs it
    // at checkpoints, so a crash of the machine (not of the program) can lose the last
    // changes but never damages the file. A library another program holds locked keeps its
    // journal: the host then works as before, only slower.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    error.clear();
}

std::vector<FolderRow> PresetDatabase::Folders() {
    std::vector<FolderRow> rows;
    if (!Ready())
        return rows;
    Statement s(db, "SELECT id, name FROM folders ORDER BY position, id");
    int code;
    while ((code = s.Step()) == SQLITE_ROW)
        rows.push_back({s.Int(0), s.Text(1)});
    if (code != SQLITE_DONE) {
        Fail(code);
        rows.clear();
    }
    return rows;
}

std::vector<PresetRow> PresetDatabase::Presets() {
    std::vector<PresetRow> rows;
    if (!Ready())
        return rows;
    Statement s(db,
                "SELECT p.id, p.folder_id, f.name, p.name, p.location, p.length_ms FROM presets p "
                "JOIN folders f ON f.id = p.folder_id "
                "ORDER BY f.position, f.id, p.position, p.id");
    int code;
    while ((code = s.Step()) == SQLITE_ROW)
        rows.push_back({s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Text(4), s.OptionalInt(5)});
    if (code != SQLITE_DONE) {
        Fail(code);
        rows.clear();
    }
    return rows;
}

std::optional<int64_t> PresetDatabase::FindFolder(const std::string& name) {
    if (!Ready())
        return std::nullopt;
    Statement s(db, "SELECT id FROM folders WHERE name = ?1");
    s.Bind(1, name);
    const int code = s.Step();
    if (code == SQLITE_ROW)
        return s.Int(0);
    if (code != SQLITE_DONE)
        Fail(code);
    return std::nullopt;
}

std::optional<int64_t> PresetDatabase::EnsureFolder(const std::string& name, bool* created) {
    if (created)
        *created = false;
    if (std::optional<int64_t> existing = FindFolder(name))
        return existing;
    if (!error.empty())
        return std::nullopt;
    // The position is found in the statement that uses it, so no failure in between can
    // hand it a made-up one.
    Statement s(db,
                "INSERT INTO folders (name, position) "
                "SELECT ?1, COALESCE(MAX(position), 0) + 1 FROM folders");
    s.Bind(1, name);
    const int code = s.Step();
    if (code != SQLITE_DONE) {
        Fail(code, QT_TR_NOOP("A folder of that name is already in the library."));
        return std::nullopt;
    }
    // The row id of the last insert is stale when this one stored nothing.
    if (sqlite3_changes(db) != 1) {
        error = tr("The library did not keep the new folder.").toStdString();
        return std::nullopt;
    }
    if (created)
        *created = true;
    return sqlite3_last_insert_rowid(db);
}

bool PresetDatabase::ChangedOne(int code, const char* gone, const char* taken) {
    if (code != SQLITE_DONE) {
        Fail(code, taken);
        return false;
    }
    if (sqlite3_changes(db) != 1) {
        error = tr(gone).toStdString();
        return false;
    }
    return true;
}

bool PresetDatabase::RenameFolder(int64_t id, const std::string& name) {
    if (!Ready())
        return false;
    Statement s(db, "UPDATE folders SET name = ?1 WHERE id = ?2");
    s.Bind(1, name).Bind(2, id);
    return ChangedOne(s.Step(), QT_TR_NOOP("The folder is no longer in the library."),
                      QT_TR_NOOP("Another folder already has that name."));
}

bool PresetDatabase::DeleteFolder(int64_t id) {
    if (!Ready())
        return false;
    Statement s(db, "DELETE FROM folders WHERE id = ?1");
    s.Bind(1, id);
    return ChangedOne(s.Step(), QT_TR_NOOP("The folder is no longer in the library."));
}

std::optional<int64_t> PresetDatabase::AddPreset(int64_t folderId, const std::string& name,
                                                 const std::string& location,
                                                 std::optional<int64_t> lengthMs) {
    if (!Ready())
        return std::nullopt;
    // A length that is no length (none, or not above zero) is kept as unknown.
    if (lengthMs && *lengthMs <= 0)
        lengthMs.reset();
    // Prepared once for the connection: an import adds its presets one after another in one
    // transaction, and preparing the insert again each time would cost more than the insert.
    if (!addPresetStatement &&
        sqlite3_prepare_v3(db,
                           "INSERT INTO presets (folder_id, name, location, position, length_ms) "
                           "SELECT ?1, ?2, ?3, COALESCE(MAX(position), 0) + ?4, ?5 FROM presets "
                           "WHERE folder_id = ?1",
                           -1, SQLITE_PREPARE_PERSISTENT, &addPresetStatement,
                           nullptr) != SQLITE_OK) {
        Fail(sqlite3_extended_errcode(db));
        sqlite3_finalize(addPresetStatement);
        addPresetStatement = nullptr;
        return std::nullopt;
    }
    sqlite3_stmt* s = addPresetStatement;
    sqlite3_bind_int64(s, 1, folderId);
    sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, location.data(), static_cast<int>(location.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 4, kPositionGap);
    if (lengthMs)
        sqlite3_bind_int64(s, 5, *lengthMs);
    else
        sqlite3_bind_null(s, 5);
    const int code = sqlite3_step(s);
    if (code != SQLITE_DONE)
        Fail(code);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (code != SQLITE_DONE)
        return std::nullopt;
    // The row id of the last insert is stale when this one stored nothing: handing it out
    // would have a later edit or delete of this preset hit another.
    if (sqlite3_changes(db) != 1) {
        error = tr("The library did not keep the new preset.").toStdString();
        return std::nullopt;
    }
    return sqlite3_last_insert_rowid(db);
}

bool PresetDatabase::UpdatePreset(int64_t id, int64_t folderId, const std::string& name,
                                  const std::string& location) {
    if (!Ready())
        return false;
    // A preset that changes folder goes to the end of its new one; one that points at another
    // clip no longer knows how long it plays.
    Statement s(db,
                "UPDATE presets SET name = ?1, location = ?2, "
                "length_ms = CASE WHEN location = ?2 THEN length_ms ELSE NULL END, "
                "position = CASE WHEN folder_id = ?3 THEN position ELSE "
                "(SELECT COALESCE(MAX(p.position), 0) + ?5 FROM presets p "
                "WHERE p.folder_id = ?3) END, "
                "folder_id = ?3 WHERE id = ?4");
    s.Bind(1, name).Bind(2, location).Bind(3, folderId).Bind(4, id).Bind(5, kPositionGap);
    return ChangedOne(s.Step(), QT_TR_NOOP("The preset is no longer in the library."));
}

bool PresetDatabase::DeletePreset(int64_t id) {
    if (!Ready())
        return false;
    Statement s(db, "DELETE FROM presets WHERE id = ?1");
    s.Bind(1, id);
    return ChangedOne(s.Step(), QT_TR_NOOP("The preset is no longer in the library."));
}

bool PresetDatabase::SetFolderOrder(const std::vector<int64_t>& ids) {
    if (!Ready())
        return false;
    Statement s(db, "UPDATE folders SET position = ?1 WHERE id = ?2");
    for (size_t i = 0; i < ids.size(); ++i) {
        s.Reset();
        s.Bind(1, static_cast<int64_t>(i) + 1).Bind(2, ids[i]);
        if (!ChangedOne(s.Step(), QT_TR_NOOP("The folder is no longer in the library.")))
            return false;
    }
    return true;
}

bool PresetDatabase::SetPresetOrder(int64_t folderId, const std::vector<int64_t>& ids) {
    if (!Ready())
        return false;
    Statement s(db, "UPDATE presets SET folder_id = ?1, position = ?2 WHERE id = ?3");
    for (size_t i = 0; i < ids.size(); ++i) {
        s.Reset();
        s.Bind(1, folderId).Bind(2, (static_cast<int64_t>(i) + 1) * kPositionGap).Bind(3, ids[i]);
        if (!ChangedOne(s.Step(), QT_TR_NOOP("The preset is no longer in the library.")))
            return false;
    }
    return true;
}

bool PresetDatabase::PlacePreset(int64_t id, int64_t folderId, int64_t afterId, int64_t beforeId,
                                 const std::function<std::vector<int64_t>()>& order) {
    if (!Ready())
        return false;
    auto positionOf = [this, folderId](int64_t presetId, std::optional<int64_t>* position) {
        if (presetId == 0)
            return true;
        Statement s(db, "SELECT position FROM presets WHERE id = ?1 AND folder_id = ?2");
        s.Bind(1, presetId).Bind(2, folderId);
        const int code = s.Step();
        if (code == SQLITE_ROW) {
            *position = s.Int(0);
            return true;
        }
        if (code == SQLITE_DONE)
            error = tr("The preset is no longer in the library.").toStdString();
        else
            Fail(code);
        return false;
    };
    std::optional<int64_t> after, before;
    if (!positionOf(afterId, &after) || !positionOf(beforeId, &before))
        return false;
    // Strictly between the two, so that no other preset shares the place and the order does
    // not rest on the ids; the ends leave a whole gap, and stay far from overflowing.
    std::optional<int64_t> place;
    constexpr int64_t kFarthest = std::numeric_limits<int64_t>::max() / 4;
    if (after && before) {
        if (*before - *after >= 2)
            place = *after + (*before - *after) / 2;
    } else if (after) {
        if (*after < kFarthest)
            place = *after + kPositionGap;
    } else if (before) {
        if (*before > -kFarthest)
            place = *before - kPositionGap;
    } else {
        place = kPositionGap;
    }
    if (!place)
        return SetPresetOrder(folderId, order());
    Statement s(db, "UPDATE presets SET folder_id = ?1, position = ?2 WHERE id = ?3");
    s.Bind(1, folderId).Bind(2, *place).Bind(3, id);
    return ChangedOne(s.Step(), QT_TR_NOOP("The preset is no longer in the library."));
}

std::optional<std::string> PresetDatabase::GetValue(const std::string& key) {
    if (!Ready())
        return std::nullopt;
    Statement s(db, "SELECT value FROM library WHERE key = ?1");
    s.Bind(1, key);
    const int code = s.Step();
    if (code == SQLITE_ROW)
        return s.Text(0);
    if (code != SQLITE_DONE)
        Fail(code);
    return std::nullopt;
}

bool PresetDatabase::SetValue(const std::string& key, const std::string& value) {
    if (!Ready())
        return false;
    Statement s(db,
                "INSERT INTO library (key, value) VALUES (?1, ?2) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    s.Bind(1, key).Bind(2, value);
    const int code = s.Step();
    if (code != SQLITE_DONE) {
        Fail(code);
        return false;
    }
    if (sqlite3_changes(db) != 1) {
        error = tr("The library did not keep the value.").toStdString();
        return false;
    }
    return true;
}

bool PresetDatabase::ReadFolders(std::vector<FolderRow>& rows) {
    Arm();
    std::vector<FolderRow> read;
    Statement s(db, "SELECT id, name FROM folders ORDER BY position, id");
    int step = s.Step();
    for (; step == SQLITE_ROW; step = s.Step())
        read.push_back({s.Int(0), s.Text(1)});
    if (step != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    rows = std::move(read);
    return true;
}

bool PresetDatabase::ReadPresets(std::vector<PresetRow>& rows) {
    std::vector<PresetRow> read;
    if (!ReadPresets([&read](const PresetRow& row) { read.push_back(row); }))
        return false;
    rows = std::move(read);
    return true;
}

bool PresetDatabase::ReadPresets(const std::function<void(const PresetRow&)>& each) {
    struct Rows final : PresetReceiver {
        explicit Rows(const std::function<void(const PresetRow&)>& call) : each(call) {}
        void Take(const PresetColumns& preset) override {
            row.id = preset.id;
            if (folder != preset.folderName) {
                folder = preset.folderName;
                row.folderName = *folder;
            }
            row.folderId = preset.folderId;
            row.name.assign(preset.name, preset.nameBytes);
            row.location.assign(preset.location, preset.locationBytes);
            row.lengthMs = preset.lengthMs;
            each(row);
        }
        const std::function<void(const PresetRow&)>& each;
        PresetRow row{};
        const std::string* folder = nullptr;
    } rows(each);
    return ReadPresets(rows);
}

bool PresetDatabase::ReadPresets(PresetReceiver& receiver) {
    Arm();
    // Folder by folder, each through the index of its presets, which keeps them in order:
    // one statement over all presets would sort the whole library first. The savepoint
    // makes it one read, so a write of another program between two folders is not half seen.
    if (sqlite3_exec(db, "SAVEPOINT read_presets", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    std::vector<FolderRow> folders;
    bool read = ReadFolders(folders);
    Statement s(db, "SELECT id, name, location, length_ms FROM presets WHERE folder_id = ?1 "
                    "ORDER BY position, id");
    PresetColumns preset;
    for (size_t i = 0; read && i < folders.size(); ++i) {
        preset.folderId = folders[i].id;
        preset.folderName = &folders[i].name;
        s.Bind(1, preset.folderId);
        int step = s.Step();
        for (; step == SQLITE_ROW; step = s.Step()) {
            preset.id = s.Int(0);
            preset.name = s.TextInPlace(1, &preset.nameBytes);
            preset.location = s.TextInPlace(2, &preset.locationBytes);
            preset.lengthMs = s.OptionalInt(3);
            receiver.Take(preset);
        }
        if (step != SQLITE_DONE) {
            error = sqlite3_errmsg(db);
            read = false;
        }
        s.Reset();
    }
    const std::string kept = error;
    sqlite3_exec(db, "RELEASE read_presets", nullptr, nullptr, nullptr);
    error = kept;
    return read;
}

bool PresetDatabase::ReadFolder(int64_t id, std::optional<FolderRow>& row) {
    row.reset();
    if (!Ready())
        return false;
    Statement s(db, "SELECT name FROM folders WHERE id = ?1");
    s.Bind(1, id);
    const int code = s.Step();
    if (code == SQLITE_ROW)
        row = FolderRow{id, s.Text(0)};
    else if (code != SQLITE_DONE)
        Fail(code);
    return code == SQLITE_ROW || code == SQLITE_DONE;
}

bool PresetDatabase::ReadPreset(int64_t id, std::optional<PresetRow>& row) {
    row.reset();
    if (!Ready())
        return false;
    Statement s(db,
                "SELECT p.folder_id, f.name, p.name, p.location, p.length_ms FROM presets p "
                "JOIN folders f ON f.id = p.folder_id WHERE p.id = ?1");
    s.Bind(1, id);
    const int code = s.Step();
    if (code == SQLITE_ROW)
        row = PresetRow{id, s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.OptionalInt(4)};
    else if (code != SQLITE_DONE)
        Fail(code);
    return code == SQLITE_ROW || code == SQLITE_DONE;
}

bool PresetDatabase::ReadPresetIds(int64_t folderId, std::vector<int64_t>& ids) {
    ids.clear();
    if (!Ready())
        return false;
    Statement s(db, "SELECT id FROM presets WHERE folder_id = ?1 ORDER BY position, id");
    s.Bind(1, folderId);
    int code;
    while ((code = s.Step()) == SQLITE_ROW)
        ids.push_back(s.Int(0));
    if (code == SQLITE_DONE)
        return true;
    Fail(code);
    ids.clear();
    return false;
}

} // namespace refhost
