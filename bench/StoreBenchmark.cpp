// SPDX-License-Identifier: MIT
// The preset store at 1,000 to 100,000 presets in one folder, each case beside a plain Qt or
// std baseline that does the least the same job needs: a change should cost a constant, not
// a pass over the library, and the store should hold each preset about once.
// Run: build/release/bin/store_benchmark (offscreen; --benchmark_filter to pick cases).
#include "bench/BenchLibrary.h"
#include "foundation/ByteString.h"
#include "platform/kernel/kqkernel.h"
#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/HostDialogs.h"
#include "refhost/library/PresetDatabase.h"
#include "refhost/app/Preferences.h"
#include "refhost/store/PresetStore.h"

#include <QApplication>
#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kBig = "Big";
const char* const kSmall = "Small";

// A library of one folder of n presets and one of a single preset, made once per size. The
// rows go in through SQLite itself with their positions, so making the library costs the
// same whatever the host does for an add.
std::string Library(int64_t n) {
    static QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("library-%1.sqlite").arg(n)).toStdString();
    if (std::ifstream(path).good())
        return path;
    {
        refhost::PresetDatabase db;
        const std::vector<refhost::SampleFolder> none;
        refhost::LibraryOpenSettings settings;
        settings.samples = &none;
        if (!db.Open(path, true, settings) || !db.EnsureFolder(kBig) || !db.EnsureFolder(kSmall) ||
            !db.SetValue("current_folder", kBig))
            std::abort();
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO presets (folder_id, name, location, position) "
                       "SELECT id, ?1, ?2, ?3 FROM folders WHERE name = ?4",
                       -1, &insert, nullptr);
    const auto add = [insert](const char* folder, const std::string& name,
                              const std::string& location, int64_t position) {
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, location.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, position);
        sqlite3_bind_text(insert, 4, folder, -1, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(insert);
    };
    for (int64_t i = 0; i < n; ++i)
        add(kBig, "Station number " + std::to_string(i),
            "http://radio.example.org/stations/" + std::to_string(i), i + 1);
    add(kSmall, "Only one", "media/one.ogg", 1);
    sqlite3_finalize(insert);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_close(db);
    return path;
}

// A copy of the library, so that what a case adds does not grow the next case's.
std::string Scratch(int64_t n) {
    const std::string copy = Library(n) + ".scratch";
    std::remove((copy + "-wal").c_str());
    std::remove((copy + "-shm").c_str());
    std::ifstream in(Library(n), std::ios::binary);
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << in.rdbuf();
    return copy;
}

using bench::OpenStore;

// The bar's listing of a folder: step until the cursor ends.
size_t List(refhost::PresetStore& store, const char* folder) {
    size_t count = 0;
    PresetCursor cursor = store.GetFirstPreset();
    while (cursor != 0) {
        ByteString scratch;
        PresetRecord* record = nullptr;
        count += store.GetNextPreset(&cursor, folder, &scratch, &record) ? 1 : 0;
    }
    return count;
}

// ---- Add into the shown folder ------------------------------------------------------------

void StoreAddIntoShownFolder(benchmark::State& state) {
    OpenStore open(Scratch(state.range(0)));
    int64_t i = 0;
    for (auto _ : state) {
        PresetRecord* added = open.store->AddPreset(kBig, QStringLiteral("Added %1").arg(++i),
                                                    QStringLiteral("media/added.ogg"));
        benchmark::DoNotOptimize(added);
    }
}

// The least a kept add can cost: one bound insert of the row into the same library (its
// folder 1 is the big one), as the host keeps it: indexed, write-ahead log, NORMAL sync.
void SqliteInsertBaseline(benchmark::State& state) {
    const std::string path = Scratch(state.range(0));
    { refhost::PresetDatabase upgrade; upgrade.Open(path, true); }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO presets (folder_id, name, location, position) "
                       "SELECT 1, ?1, 'media/added.ogg', COALESCE(MAX(position), 0) + 1 "
                       "FROM presets WHERE folder_id = 1",
                       -1, &insert, nullptr);
    int64_t i = 0;
    for (auto _ : state) {
        const std::string name = "Added " + std::to_string(++i);
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// ---- Listing the shown folder again after a change ------------------------------------------

void StoreListBigFolder(benchmark::State& state) {
    OpenStore open(Library(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(List(*open.store, kBig));
}

void VectorWalkBaseline(benchmark::State& state) {
    std::vector<PresetRecord*> records(static_cast<size_t>(state.range(0)), nullptr);
    for (auto _ : state) {
        size_t count = 0;
        for (PresetRecord* record : records) {
            benchmark::DoNotOptimize(record);
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}

// ---- Picking a folder and leaving the big one -------------------------------------------------

// What a pick asks of the store and the preferences: is there a preset, the listing, the
// current folder, and preference 70.
void StorePickFolder(benchmark::State& state) {
    OpenStore open(Scratch(state.range(0)));
    QTemporaryDir dir;
    refhost::Preferences preferences(dir.filePath("preferences.ini"));
    bool big = false;
    int64_t picks = 0;
    for (auto _ : state) {
        const char* folder = (big = !big) ? kSmall : kBig;
        preferences.WriteString(refhost::kPreferenceLastFolder, folder, 0);
        open.store->SetCurrentFolder(folder);
        if (folder == kSmall)
            benchmark::DoNotOptimize(List(*open.store, folder));
        // The writes of a pick wait for the idle moment; letting them run here counts them.
        if (++picks % 64 == 0) {
            open.store->FlushSettings();
            preferences.Flush();
        }
    }
}

void QSettingsValueBaseline(benchmark::State& state) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("baseline.ini"), QSettings::IniFormat);
    bool big = false;
    for (auto _ : state)
        settings.setValue(QStringLiteral("preferences/70"), (big = !big) ? kSmall : kBig);
}

// Leaving the big folder for the small one: the store's half is the small folder's listing.
void StoreLeaveBigFolder(benchmark::State& state) {
    OpenStore open(Scratch(state.range(0)));
    for (auto _ : state) {
        open.store->SetCurrentFolder(kSmall);
        benchmark::DoNotOptimize(List(*open.store, kSmall));
        state.PauseTiming();
        open.store->SetCurrentFolder(kBig);
        open.store->FlushSettings();
        state.ResumeTiming();
    }
}

// The bar's own half of leaving: its parallel list of the big folder's records emptied.
void QListClearBaseline(benchmark::State& state) {
    const QList<PresetRecord*> full(state.range(0), nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        QList<PresetRecord*> records = full;
        records.detach();
        state.ResumeTiming();
        records.clear();
        benchmark::DoNotOptimize(records);
    }
}

// ---- Load at startup ---------------------------------------------------------------------------

void StoreLoad(benchmark::State& state) {
    const std::string path = Library(state.range(0));
    for (auto _ : state) {
        OpenStore open(path);
        benchmark::DoNotOptimize(open.store.get());
    }
}

// Reading the same rows into Qt's strings and nothing more.
void SqliteReadBaseline(benchmark::State& state) {
    const std::string path = Library(state.range(0));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, location FROM presets ORDER BY folder_id, position",
                           -1, &select, nullptr);
        QStringList texts;
        while (sqlite3_step(select) == SQLITE_ROW) {
            texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
            texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        benchmark::DoNotOptimize(texts);
    }
}

// ---- Memory ------------------------------------------------------------------------------------

// What the heap holds, in bytes: the resident size of what a case keeps, without the pages
// the allocator keeps from earlier cases.
int64_t HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

void Report(benchmark::State& state, int64_t held) {
    state.counters["held_KiB"] = static_cast<double>(held) / 1024.0;
    state.counters["held_per_preset"] = static_cast<double>(held) / static_cast<double>(state.range(0));
}

// The heap the store holds over the library, SQLite's page cache included.
void StoreMemory(benchmark::State& state) {
    const std::string path = Library(state.range(0));
    for (auto _ : state) {
        const int64_t before = HeapBytes();
        OpenStore open(path);
        const int64_t held = HeapBytes() - before;
        Report(state, held);
        benchmark::DoNotOptimize(open.store.get());
    }
}

// Qt's bare list of the presets' texts: a name and a location for each.
void QtListMemoryBaseline(benchmark::State& state) {
    for (auto _ : state) {
        const int64_t before = HeapBytes();
        QStringList texts;
        for (int64_t i = 0; i < state.range(0); ++i) {
            texts << QStringLiteral("Station number %1").arg(i);
            texts << QStringLiteral("http://radio.example.org/stations/%1").arg(i);
        }
        const int64_t held = HeapBytes() - before;
        Report(state, held);
        benchmark::DoNotOptimize(texts);
    }
}

#define STORE_CASE(name) \
    BENCHMARK(name)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond)

STORE_CASE(StoreAddIntoShownFolder);
STORE_CASE(SqliteInsertBaseline);
STORE_CASE(StoreListBigFolder);
STORE_CASE(VectorWalkBaseline);
STORE_CASE(StorePickFolder);
STORE_CASE(QSettingsValueBaseline);
STORE_CASE(StoreLeaveBigFolder);
STORE_CASE(QListClearBaseline);
STORE_CASE(StoreLoad)->Unit(benchmark::kMillisecond);
STORE_CASE(SqliteReadBaseline)->Unit(benchmark::kMillisecond);
STORE_CASE(StoreMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
STORE_CASE(QtListMemoryBaseline)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    KqSetCodePage(1252);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
