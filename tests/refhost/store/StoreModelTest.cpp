// SPDX-License-Identifier: MIT
// The store applies each change to what it holds; what it holds must then be what a store
// reading the same library afresh holds. And the small settings it writes after the
// gesture reach the disk.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>

#include "platform/kernel/kqkernel.h"
#include "refhost/app/Preferences.h"
#include "tests/refhost/store/StoreFixture.h"

using namespace refhosttest;

namespace {

// What the bar and the host can see of a store: its folders in order with their whole and
// shown names, each folder's records in order with their texts and the whole texts the store
// plays, and the current folder.
struct Seen {
    // Each line is finished text rather than fields, so equality is a plain vector comparison and
    // a mismatch can be read as a listing.
    std::vector<std::string> lines;
    bool operator==(const Seen& other) const { return lines == other.lines; }
};
// GoogleTest uses this operator to print both sides when an EXPECT_EQ on Seen fails; without it
// the values would come out as raw bytes.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    for (const std::string& line : seen.lines)
        out << "\n  " << line;
    return out;
}

// Look reduces a store to text and Fresh does the same for a second store over the same database.
// Their records live at different addresses, so only texts can be compared between the two;
// whether records keep their addresses is checked separately, within one store.
class StoreModelTest : public StoreFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp because that opens the store. The expected '?' and "\xfc"
        // bytes in these tests hold only when the texts are read under 1252.
        KqSetCodePage(1252);
        StoreFixture::SetUp();
    }
    // The reverse of SetUp: the sink is taken off the store while the code page is still 1252, and
    // only then is the page put back to 0.
    void TearDown() override {
        StoreFixture::TearDown();
        KqSetCodePage(0);
    }

    // Walks the store the way the bar does, by shown folder names and the cursor, and sets the
    // whole texts beside what it finds. It replaces the store's play handler and leaves none, so a
    // test that needs its own handler must set it after the last Look.
    static Seen Look(refhost::PresetStore& s) {
        Seen seen;
        QString played;
        // Playing a record is how its whole title and location come to light. The handler captures
        // the local `played` by reference, so it has to be removed before Look returns.
        s.SetPlayHandler([&](const QString& title, const QString& location) {
            played = title + QStringLiteral(" | ") + location;
        });
        ByteStringList shown;
        s.GetFolderNames(&shown);
        // The shown and whole names are matched by position: entry i of one list must be the same
        // folder as entry i of the other. That is why `index` advances with `pos` in the loop
        // below.
        const QStringList whole = s.FolderNames();
        int index = 0;
        for (ListPosition pos = shown.GetHeadPosition(); pos; ++index) {
            const char* name = reinterpret_cast<ByteString*>(shown.GetNext(pos))->c_str();
            seen.lines.push_back("folder " + whole.value(index).toStdString() + " shown " + name);
            std::vector<PresetRecord*> listed;
            PresetCursor cursor = s.GetFirstPreset();
            // The cursor, not the return value, ends the walk: a step may deliver nothing for this
            // folder and still move on, so a false result only means that there is no record to
            // keep.
            while (cursor != 0) {
                ByteString scratch;
                PresetRecord* record = nullptr;
                if (s.GetNextPreset(&cursor, name, &scratch, &record))
                    listed.push_back(record);
            }
            // The listing asks by shown name and RecordsOf by whole name; both must give the same
            // pointers in the same order. A difference becomes a line of the result and so appears
            // in the printed listing.
            if (listed != s.RecordsOf(whole.value(index)))
                seen.lines.push_back("  the listing and RecordsOf differ");
            for (PresetRecord* record : listed) {
                // Emptied for each record so that one whose play never reaches the handler shows
                // an empty text, not the text of the record before it.
                played.clear();
                s.PlayPreset(record, nullptr, 0);
                seen.lines.push_back(std::string("  ") + record->name.c_str() + " / " +
                                     record->folderName.c_str() + " / " + record->location.c_str() +
                                     " plays " + played.toStdString() + " in " +
                                     s.FolderOf(record).toStdString());
            }
        }
        seen.lines.push_back(std::string("current ") + s.GetCurrentFolder() + " = " +
                             s.CurrentFolderName().toStdString());
        s.SetPlayHandler(nullptr);
        return seen;
    }

    // What a store over the same library sees after opening it.
    Seen Fresh() {
        // The current folder is written some time after it is picked. Unless it is flushed first,
        // the fresh store would read an older pick and differ in the "current" line although
        // nothing is wrong.
        store->FlushSettings();
        refhost::PresetStore fresh(*db, dialogs);
        return Look(fresh);
    }

    PresetRecord* Named(const char* folder, const char* name) {
        for (PresetRecord* record : store->RecordsOf(QString::fromUtf8(folder)))
            if (std::string(record->name.c_str()) == name)
                return record;
        ADD_FAILURE() << "no preset " << name << " in " << folder;
        return nullptr;
    }
};

TEST_F(StoreModelTest, AfterEachChangeTheStoreHoldsWhatAFreshLoadReads) {
    QDir(dir.path()).mkdir("music");
    // Empty files are enough for a scan to count them. There are three, which is where the 3 in
    // both scan cases comes from.
    for (const char* file : {"music/b.ogg", "music/a.mp3", "music/Z\xc3\xbcrich.flac"})
        QFile(dir.filePath(QString::fromUtf8(file))).open(QIODevice::WriteOnly);
    const QString music = dir.filePath("music");
    // The cases run in order on one library and build on each other, so moving one changes the
    // counts of later ones. Deleting "Podcasts" removes 3 records because "Moved Trio" was moved
    // there earlier; deleting "Jazz" removes 3 after one preset was added to it, one deleted and
    // one moved away. `removed` and `added` count records of the whole store, so a rename, a move
    // or an edit has 0 for both.
    struct Case {
        const char* what;
        std::function<bool()> change;
        size_t removed;
        size_t added;
        // An edit is not told: the bar refreshes itself after Commit.
        bool told = true;
    } cases[] = {
        {"add into a folder",
         [&] { return store->AddPreset("Radio", "Night Owl", "http://example.org/owl") != nullptr; }, 0, 1},
        {"add with a new folder",
         [&] { return store->AddPreset("Fresh", "First", "media/first.ogg") != nullptr; }, 0, 1},
        // The code page lacks these characters: the record shows '?', the library keeps them.
        {"add texts the code page cannot hold",
         [&] { return store->AddPreset("Jazz", u8"Tokyo \u65e5\u672c", u8"media/\u6771.ogg") != nullptr; }, 0, 1},
        {"rename a preset", [&] { return store->RenamePreset(Named("Jazz", "Cool Jazz Classics"), "Cool"); }, 0, 0},
        {"rename the preset the code page cannot hold",
         [&] { return store->RenamePreset(Named("Jazz", "Tokyo ??"), "Tokyo"); }, 0, 0},
        {"delete a preset", [&] { return store->RemovePreset(Named("Jazz", "Late Night Standards")); }, 1, 0},
        {"move a preset by an edit",
         [&] {
             answerer.Queue({"editPreset", true, {{"folder", "Podcasts"}, {"name", "Moved Trio"}}});
             return store->EditPreset(nullptr, Named("Jazz", "Blue Hour Trio - Live")) == 1 &&
                    store->Commit() == KQ_OK;
         }, 0, 0, false},
        {"edit into a new folder",
         [&] {
             answerer.Queue({"editPreset", true, {{"folder", "Edited Into"}}});
             return store->EditPreset(nullptr, Named("Radio", "City Talk FM")) == 1 &&
                    store->Commit() == KQ_OK;
         }, 0, 0, false},
        {"edit a location in place",
         [&] {
             answerer.Queue({"editPreset", true, {{"location", "http://example.org/relay"}}});
             return store->EditPreset(nullptr, Named("Radio", "World Service Relay")) == 1 &&
                    store->Commit() == KQ_OK;
         }, 0, 0, false},
        {"scan into a folder", [&] { return store->ScanDirectory("Workout", music) == 3; }, 0, 3},
        {"scan into a new folder", [&] { return store->ScanDirectory("Scanned", music) == 3; }, 0, 3},
        {"create a folder", [&] { return store->CreateFolder("Empty One"); }, 0, 0},
        {"rename the current folder", [&] { return store->RenameFolder("Empty One", "Still Empty"); }, 0, 0},
        {"rename a full folder", [&] { return store->RenameFolder("Radio", "Stations"); }, 0, 0},
        {"delete the current folder", [&] { return store->RemoveFolder("Still Empty"); }, 0, 0},
        {"delete a full folder", [&] { return store->RemoveFolder("Podcasts"); }, 3, 0},
        {"delete the first folder", [&] { return store->RemoveFolder("Jazz"); }, 3, 0},
    };
    // Checked before the first change, so that a difference already there after opening is not
    // blamed on the first case.
    ASSERT_EQ(Look(*store), Fresh());
    for (const Case& c : cases) {
        const std::vector<PresetRecord*> before = store->Records();
        std::map<PresetRecord*, std::string> names;
        for (PresetRecord* record : before)
            names[record] = record->name.c_str();
        // Cleared for each case, so that `told` is judged by this change's notices alone.
        sink.notices.clear();
        ASSERT_TRUE(c.change()) << c.what << ": " << store->LastProblem().toStdString();
        EXPECT_EQ(Look(*store), Fresh()) << c.what;
        EXPECT_EQ(!sink.notices.empty(), c.told) << c.what;
        // The records of presets that stay are where they were.
        const std::vector<PresetRecord*> after = store->Records();
        // Records are compared by address. Some pointers in `before` may belong to presets that
        // are gone by now, so they are only looked up here and never followed. For a scan of three
        // files with n records before, `stayed` must be n and `after` must hold n + 3.
        const std::set<PresetRecord*> kept(after.begin(), after.end());
        size_t stayed = 0;
        for (PresetRecord* record : before)
            stayed += kept.count(record);
        EXPECT_EQ(stayed, before.size() - c.removed) << c.what;
        EXPECT_EQ(after.size(), before.size() - c.removed + c.added) << c.what;
    }
    // Several folders are gone by now, but others made on the way, such as "Fresh" and "Scanned",
    // were never deleted, so a reopened store must still list folders.
    Open(true);
    EXPECT_FALSE(FolderNames().empty());
}

TEST_F(StoreModelTest, FolderNamesTheBarShowsApartFollowRenamesAndDeletions) {
    // Two folders the code page shows alike: the second is numbered; when the first goes or
    // is renamed the numbering must follow on the records too.
    Prepare([](refhost::PresetDatabase& library) {
        for (const char* name : {u8"\u65e5\u672c", u8"\u4e2d\u6587"}) {
            const std::optional<int64_t> id = library.EnsureFolder(name);
            ASSERT_TRUE(id && library.AddPreset(*id, "Station", "media/s.ogg"));
        }
    });
    EXPECT_EQ(FolderNames().back(), "?? (2)");
    // Found by whole name, since the shown one is about to change. The same record pointer is kept
    // across the rename to prove that the store corrects the record in place.
    const std::vector<PresetRecord*> second = store->RecordsOf(QString::fromUtf8(u8"\u4e2d\u6587"));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_STREQ(second[0]->folderName.c_str(), "?? (2)");
    ASSERT_TRUE(store->RenameFolder(QString::fromUtf8(u8"\u65e5\u672c"), "Japan"));
    EXPECT_STREQ(second[0]->folderName.c_str(), "??");
    EXPECT_EQ(Look(*store), Fresh());
    // Gives the folder a second preset, so that its removal has more than one record to drop while
    // the other folder's shown name must stay right.
    ASSERT_TRUE(store->AddPreset("Japan", "Osaka", "media/o.ogg"));
    ASSERT_TRUE(store->RemoveFolder("Japan"));
    EXPECT_EQ(Look(*store), Fresh());
}

TEST_F(StoreModelTest, TextsTheRecordDoesNotHoldWholeAreKeptWholeBesideIt) {
    // Written by another program: spaces the record trims, characters the code page lacks.
    Prepare([](refhost::PresetDatabase& library) {
        // Prepare opens the library with the sample folders, so "Workout" can be found. It has no
        // presets of its own, which lets the checks below expect exactly the three added here.
        const int64_t id = *library.FindFolder("Workout");
        ASSERT_TRUE(library.AddPreset(id, "  Padded  ", "media/padded.ogg"));
        ASSERT_TRUE(library.AddPreset(id, u8"Z\u00fcrich \u65e5", u8"media/\u65e5.ogg"));
        ASSERT_TRUE(library.AddPreset(id, "Plain", "media/plain.ogg"));
    });
    std::vector<std::string> played;
    store->SetPlayHandler([&](const QString& title, const QString& location) {
        played.push_back((title + " | " + location).toStdString());
    });
    std::vector<std::string> shown;
    for (PresetRecord* record : store->RecordsOf("Workout")) {
        shown.push_back(std::string(record->name.c_str()) + " | " + record->location.c_str());
        store->PlayPreset(record, nullptr, 0);
    }
    // What the record shows: outer spaces trimmed, the u-umlaut as the single byte 0xFC of 1252,
    // and '?' for the character the page lacks. The played texts that follow still have all of it.
    EXPECT_EQ(shown, (std::vector<std::string>{"Padded | media/padded.ogg",
                                               "Z\xfcrich ? | media/?.ogg", "Plain | media/plain.ogg"}));
    EXPECT_EQ(played, (std::vector<std::string>{"  Padded   | media/padded.ogg",
                                                u8"Z\u00fcrich \u65e5 | media/\u65e5.ogg",
                                                "Plain | media/plain.ogg"}));
    // A rename writes the whole location back, not the record's.
    ASSERT_TRUE(store->RenamePreset(store->RecordsOf("Workout")[1], "Zurich"));
    // A value no preset has, so that a rename that never reached the library fails differently
    // from one that wrote a wrong location.
    std::string location = "<none>";
    for (const refhost::PresetRow& row : db->Presets())
        if (row.name == "Zurich")
            location = row.location;
    // Had the rename written back the record's own text, this would be "media/?.ogg" and the
    // file's real name would be lost.
    EXPECT_EQ(location, u8"media/\u65e5.ogg");
}

TEST_F(StoreModelTest, AFailedWriteLeavesWhatTheStoreHolds) {
    const Seen before = Look(*store);
    PresetRecord* first = store->RecordsOf("Jazz").front();
    {
        // The exclusive transaction makes every write below fail. The fixture opened the library
        // with a busy timeout of 50 ms, so each attempt gives up quickly.
        LibraryLock lock(LibraryPath());
        EXPECT_FALSE(store->AddPreset("Radio", "Locked Out", "media/l.ogg"));
        EXPECT_FALSE(store->AddPreset("New Folder", "Locked Out", "media/l.ogg"));
        EXPECT_FALSE(store->RenamePreset(first, "Locked"));
        EXPECT_FALSE(store->RemovePreset(first));
        EXPECT_FALSE(store->CreateFolder("Locked"));
        EXPECT_FALSE(store->RenameFolder("Radio", "Locked"));
        EXPECT_FALSE(store->RemoveFolder("Radio"));
        // A scan returns the number of presets it added, so failure needs a value that is no
        // count: -1.
        EXPECT_EQ(store->ScanDirectory("Radio", dir.path()), -1);
        // Answers are queued in the order in which the dialogs come: first the edit, then the
        // error box about the write that failed.
        answerer.Queue({"editPreset", true, {{"folder", "Podcasts"}, {"name", "Locked"}}});
        answerer.Queue({"error", true, {}});
        // The edit itself succeeds under the lock, as it only takes the user's answer; the library
        // is written at Commit, and there the failure is reported.
        ASSERT_EQ(store->EditPreset(nullptr, first), 1);
        EXPECT_EQ(store->Commit(), KQ_E_FAIL);
        // Compared while the lock is still held, so the store has to answer from memory. Fresh
        // reads the library and therefore has to wait until the lock is gone.
        EXPECT_EQ(Look(*store), before);
    }
    // The list was not cleared in this test, so it also proves that no failed attempt told the
    // sink of a change that did not happen.
    EXPECT_TRUE(sink.notices.empty());
    EXPECT_EQ(Fresh(), before);
}

// ---- Settings written after the gesture ---------------------------------------------------

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // The deferred writes need a running event loop, and no one else runs it in a test. Each pass
    // handles pending events for up to 20 ms before the condition is asked again.
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so that a condition that came true during the last pass counts even if the
    // time is up.
    return done();
}

TEST_F(StoreModelTest, APickedFolderReachesTheLibraryWithinASecondAtFlushAndAtTheEnd) {
    // Reads the value from the database itself, past the store, which would answer with the new
    // pick before it is written.
    const auto saved = [this] { return db->GetValue("current_folder").value_or("<none>"); };
    // Many picks in a row are one write, after the gesture.
    for (const char* folder : {"Radio", "Podcasts", "Workout"})
        ASSERT_EQ(store->SetCurrentFolder(folder), KQ_OK);
    EXPECT_EQ(saved(), "Jazz") << "not written during the gesture";
    EXPECT_TRUE(store->HasUnsavedSettings());
    EXPECT_TRUE(WaitFor([&] { return saved() == "Workout"; }, 1000)) << saved();
    EXPECT_FALSE(store->HasUnsavedSettings());

    // A pick followed at once by a flush must not have to wait for the delay.
    ASSERT_EQ(store->SetCurrentFolder("Radio"), KQ_OK);
    EXPECT_TRUE(store->FlushSettings());
    EXPECT_EQ(saved(), "Radio");

    // A store that goes (the host's end) writes what is left.
    ASSERT_EQ(store->SetCurrentFolder("Podcasts"), KQ_OK);
    // The sink is taken off before the store goes. The database stays open, so what the store
    // wrote on its way out can still be read through `saved`.
    store->RemoveSink(&sink);
    store.reset();
    EXPECT_EQ(saved(), "Podcasts");
    Open(true);
    EXPECT_STREQ(store->GetCurrentFolder(), "Podcasts");
}

TEST_F(StoreModelTest, AFailedWriteOfThePickIsToldOnceAndWrittenWhenTheLibraryIsFree) {
    {
        LibraryLock lock(LibraryPath());
        ASSERT_EQ(store->SetCurrentFolder("Radio"), KQ_OK);
        // The deferred write runs inside WaitFor, fails after the short busy timeout and brings up
        // the error.
        EXPECT_TRUE(WaitFor([&] { return !Errors().empty(); }, 1000));
        // A second pick that fails as well must not add a second dialog, so the count below is
        // still 1.
        ASSERT_EQ(store->SetCurrentFolder("Podcasts"), KQ_OK);
        EXPECT_FALSE(store->FlushSettings());
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find("could not be saved"), std::string::npos) << Errors()[0];
    }
    // The lock ended with the block. What is written now is the latest pick, "Podcasts"; "Radio",
    // whose write failed first, is never made up for.
    EXPECT_TRUE(store->FlushSettings());
    EXPECT_EQ(db->GetValue("current_folder"), "Podcasts");
}

// The host's own wait for a lock is long; the write after a pick must not make the window
// wait that long at every pick.
TEST_F(StoreModelTest, APickUnderAnotherProgramsLockKeepsTheWindowAnsweringAndIsWrittenLater) {
    // Replaces the fixture's 50 ms with the host's own wait. With the short one, a write that
    // blocks the window would pass unnoticed here.
    db->SetBusyTimeout(refhost::kBusyTimeoutMilliseconds);
    {
        LibraryLock lock(LibraryPath());
        ASSERT_EQ(store->SetCurrentFolder("Radio"), KQ_OK);
        // `clock` measures the whole stay under the lock, `gap` the time from one pass of the
        // event loop to the next.
        QElapsedTimer clock, gap;
        clock.start();
        gap.start();
        qint64 longest = 0;
        while (clock.elapsed() < 2500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // restart() returns the time since the last restart, so `longest` ends as the longest
            // single pass. A write that blocked for 1200 ms inside one pass would make it at least
            // 1200 and fail the limit of 1000.
            longest = std::max(longest, gap.restart());
        }
        EXPECT_LT(longest, 1000) << "the window stopped answering while the pick was written";
        EXPECT_TRUE(Errors().empty()) << "told before the library's own wait is over";
        EXPECT_TRUE(store->HasUnsavedSettings());
    }
    // With the lock gone, the store must retry by itself: no new pick and no flush is made here.
    EXPECT_TRUE(WaitFor([&] { return !store->HasUnsavedSettings(); }, 3000));
    EXPECT_EQ(db->GetValue("current_folder"), "Radio");
    EXPECT_TRUE(Errors().empty());
}

// The status line says the library is read-only from the start; a pick adds no dialog.
TEST_F(StoreModelTest, APickInAReadOnlyLibraryAsksNothing) {
    // Open has no way to ask for read-only, so its steps are repeated by hand. The order counts:
    // the sink comes off first, then the store goes, and only then is the database it refers to
    // replaced.
    store->RemoveSink(&sink);
    store.reset();
    db = std::make_unique<refhost::PresetDatabase>();
    refhost::LibraryOpenSettings readOnly;
    readOnly.readOnly = true;
    ASSERT_TRUE(db->Open(LibraryPath(), true, readOnly)) << db->LastError();
    store = std::make_unique<refhost::PresetStore>(*db, dialogs);
    store->AddSink(&sink);
    // The pick still takes effect for the run; only saving it is impossible.
    ASSERT_EQ(store->SetCurrentFolder("Radio"), KQ_OK);
    EXPECT_STREQ(store->GetCurrentFolder(), "Radio");
    // The condition is never true, so this simply runs the event loop for 800 ms and gives a
    // deferred write the chance to bring up a dialog.
    WaitFor([] { return false; }, 800);
    EXPECT_FALSE(store->FlushSettings());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST(DeferredPreferencesTest, AWriteReachesTheFileWithinASecondAtFlushAndAtTheEnd) {
    // No fixture here, so the application that the event loop needs and the code page are set up
    // by hand.
    EnsureApplication();
    KqSetCodePage(1252);
    QTemporaryDir dir;
    const QString file = dir.filePath("preferences.ini");
    // Makes a new QSettings for each question instead of asking the Preferences object. An entry
    // that is not there yet reads as an empty string, which is what the check before the first
    // write expects.
    const auto onDisk = [&] {
        return QSettings(file, QSettings::IniFormat).value("preferences/70").toString().toStdString();
    };
    char buffer[128] = "";
    {
        // The block ends the object's life on purpose: "Workout" is neither waited for nor
        // flushed, so only the destructor can have written it.
        refhost::Preferences preferences(file);
        for (const char* folder : {"Radio", "Podcasts"})
            ASSERT_EQ(preferences.WriteString(refhost::kPreferenceLastFolder, folder, 0), KQ_OK);
        EXPECT_EQ(preferences.ReadString(refhost::kPreferenceLastFolder, buffer, 128, 0), KQ_OK);
        EXPECT_STREQ(buffer, "Podcasts") << "read back before it is written";
        EXPECT_EQ(onDisk(), "") << "not written during the gesture";
        EXPECT_TRUE(WaitFor([&] { return onDisk() == "Podcasts"; }, 1000));
        EXPECT_FALSE(preferences.HasUnsavedChanges());

        preferences.WriteString(refhost::kPreferenceLastFolder, "Jazz", 0);
        EXPECT_TRUE(preferences.Flush());
        EXPECT_EQ(onDisk(), "Jazz");
        preferences.WriteString(refhost::kPreferenceLastFolder, "Workout", 0);
    }
    EXPECT_EQ(onDisk(), "Workout") << "written when the preferences go";

    // A file that cannot be written is told once.
    QFile(dir.filePath("blocked")).open(QIODevice::WriteOnly);
    // "blocked" is a plain file, so a path that uses it as a folder can never be created and every
    // flush fails.
    refhost::Preferences blocked(dir.filePath("blocked/preferences.ini"));
    std::vector<QString> told;
    blocked.SetProblemHandler([&](const QString& message) { told.push_back(message); });
    blocked.WriteString(refhost::kPreferenceLastFolder, "Radio", 0);
    EXPECT_FALSE(blocked.Flush());
    // A new value after the failure, to show that a second failed flush still returns false but
    // stays silent.
    blocked.WriteString(refhost::kPreferenceLastFolder, "Jazz", 0);
    EXPECT_FALSE(blocked.Flush());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains("could not be saved")) << told[0].toStdString();
    KqSetCodePage(0);
}

} // namespace

// The store's table of its records answers for every pointer exactly as a plain set would,
// through growth and many removals, and never for a pointer it was not given.
TEST(RecordSetTest, AnswersAsAPlainSetThroughGrowthAndRemovals) {
    // The vector is never resized, because the addresses of its elements are the keys under test.
    std::vector<PresetRecord> records(3000);
    refhost::RecordSet table;
    // The model: every operation is done on both sets, and any difference in result, size or
    // membership is a fault of the table.
    std::set<const PresetRecord*> plain;
    // A fixed start makes every run the same, so a step number in a failure can be reached again.
    uint32_t state = 7;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after very few calls, so they are dropped. From
        // 7 the state becomes 3429651764 (the product wraps at 32 bits), the first call returns
        // 13397077, and modulo 3000 that picks records[2077].
        return state >> 8;
    };
    for (int step = 0; step < 40000; ++step) {
        const PresetRecord* record = &records[next() % records.size()];
        // Two steps in three insert and one erases, so the set levels off near two thirds of the
        // records, about 2000. Inserting what is there and erasing what is not therefore both
        // happen often.
        if (next() % 3 != 0) {
            EXPECT_EQ(plain.insert(record).second, table.insert(record)) << "step " << step;
        } else {
            table.erase(record);
            plain.erase(record);
        }
        ASSERT_EQ(plain.size(), table.size()) << "step " << step;
        const PresetRecord* asked = &records[next() % records.size()];
        ASSERT_EQ(plain.count(asked), table.count(asked)) << "step " << step;
    }
    for (const PresetRecord& record : records)
        ASSERT_EQ(plain.count(&record), table.count(&record));
    EXPECT_EQ(0u, table.count(nullptr));
    const PresetRecord stranger;
    EXPECT_EQ(0u, table.count(&stranger));
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(0u, table.count(&records[0]));
}

// Records put in at once, as a read of the library does: after them the table answers as one
// filled an insert at a time, and grows past the room it was given.
TEST(RecordSetTest, RecordsPutInAtOnceAnswerAsThoseInsertedOneByOne) {
    std::vector<PresetRecord> records(5000);
    refhost::RecordSet table;
    // One insert and erase first, so that Reserve meets a table already used, not a new one;
    // records[0] is absent again when InsertNew puts it in.
    ASSERT_TRUE(table.insert(&records[0]));
    table.erase(&records[0]);
    table.Reserve(3000);
    for (size_t i = 0; i < 3000; ++i) {
        // Looks eight records ahead and stops at the end of the batch: the last one prefetched is
        // 2999, at i = 2991. The first eight are put in without it, so the answers must not depend
        // on it.
        if (i + 8 < 3000)
            table.Prefetch(&records[i + 8]);
        table.InsertNew(&records[i]);
    }
    EXPECT_EQ(3000u, table.size());
    for (size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(i < 3000 ? 1u : 0u, table.count(&records[i])) << i;
    // An ordinary insert must recognise a record that came in through InsertNew.
    EXPECT_FALSE(table.insert(&records[10]));
    // Another 2000, beyond the 3000 that were reserved, so the table has to grow with its entries
    // intact.
    for (size_t i = 3000; i < records.size(); ++i)
        ASSERT_TRUE(table.insert(&records[i])) << i;
    for (size_t i = 0; i < records.size(); i += 2)
        table.erase(&records[i]);
    EXPECT_EQ(records.size() / 2, table.size());
    // The even ones were erased, so i % 2 is itself the expected count: 0 for an even index, 1 for
    // an odd one.
    for (size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(i % 2, table.count(&records[i])) << i;
}

// Records in a pool's cells are kept as bits, any other pointer in the table: asked and
// changed in any mix, the set answers as a plain one, also for an address inside a cell.
TEST(RecordSetTest, RecordsInAPoolsCellsAnswerAsAPlainSetBesideOthers) {
    refhost::RecordPool pool(136, 8);
    // Three kinds of pointer: 5000 cells of the pool, 500 records outside it and 50 addresses
    // inside cells. No PresetRecord is ever constructed in the cells, so these pointers may be
    // compared but not followed.
    std::vector<const PresetRecord*> candidates;
    std::vector<void*> taken;
    for (int i = 0; i < 5000; ++i) {
        taken.push_back(pool.Take());
        candidates.push_back(static_cast<const PresetRecord*>(taken.back()));
    }
    std::vector<PresetRecord> others(500);
    for (const PresetRecord& other : others)
        candidates.push_back(&other);
    // Eight bytes into every seventh cell, up to cell 343. Such an address lies in the pool but is
    // not the start of a cell, so it must count as a member of its own and not be confused with
    // the cell around it.
    for (int i = 0; i < 50; ++i)
        candidates.push_back(reinterpret_cast<const PresetRecord*>(static_cast<char*>(taken[i * 7]) + 8));
    refhost::RecordSet table;
    // Named before the first insert, so that every pointer is sorted into bits or table from the
    // start. The pool is declared first and so outlives the set that refers to it.
    table.UseCells(&pool);
    std::set<const PresetRecord*> plain;
    uint32_t state = 11;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int step = 0; step < 40000; ++step) {
        const PresetRecord* record = candidates[next() % candidates.size()];
        if (next() % 3 != 0) {
            ASSERT_EQ(plain.insert(record).second, table.insert(record)) << "step " << step;
        } else {
            table.erase(record);
            plain.erase(record);
        }
        ASSERT_EQ(plain.size(), table.size()) << "step " << step;
        const PresetRecord* asked = candidates[next() % candidates.size()];
        ASSERT_EQ(plain.count(asked), table.count(asked)) << "step " << step;
    }
    for (const PresetRecord* candidate : candidates)
        ASSERT_EQ(plain.count(candidate), table.count(candidate));
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(0u, table.count(candidates[0]));
    // `taken` has only the starts of cells, each once, so every cell goes back exactly once and
    // before the pool itself goes.
    for (void* cell : taken)
        refhost::RecordPool::Give(cell);
}

// The presets of one folder point at one copy of its name; a preset moved, or a text changed
// on the record itself, takes its own without touching the others'.
TEST_F(StoreModelTest, PresetsOfAFolderShareOneCopyOfItsName) {
    ASSERT_NE(nullptr, store->AddPreset("Radio", "Night Owl", "http://example.org/owl"));
    ASSERT_NE(nullptr, store->AddPreset("Radio", "Day Owl", "http://example.org/day"));
    std::vector<PresetRecord*> radio = store->RecordsOf(QStringLiteral("Radio"));
    ASSERT_GE(radio.size(), 2u);
    for (PresetRecord* record : radio) {
        EXPECT_STREQ("Radio", record->folderName.c_str());
        // Compares the two pointers, not the characters: equal addresses mean one shared buffer.
        // EXPECT_STREQ above compares the text.
        EXPECT_EQ(radio[0]->folderName.c_str(), record->folderName.c_str());
    }
    // A change in place must first give this record a buffer of its own, or every preset of the
    // folder would show the longer name.
    radio[0]->folderName.Append(" and more");
    EXPECT_STREQ("Radio and more", radio[0]->folderName.c_str());
    EXPECT_STREQ("Radio", radio[1]->folderName.c_str());
    radio[1]->SetFolderName("  Jazz ");
    EXPECT_STREQ("Jazz", radio[1]->folderName.c_str());
    std::vector<PresetRecord*> jazz = store->RecordsOf(QStringLiteral("Jazz"));
    ASSERT_FALSE(jazz.empty());
    // The trimmed name is found among the names already held, so the record points at the copy the
    // presets of "Jazz" share.
    EXPECT_EQ(jazz[0]->folderName.c_str(), radio[1]->folderName.c_str());
    // Changing the text on a record does not move the preset: the store still lists the folder,
    // and the presets not touched here still show its name.
    EXPECT_STREQ("Radio", store->RecordsOf(QStringLiteral("Radio")).back()->folderName.c_str());
}

// Texts as another program may have written them: the record shows each name trimmed, the
// whole name is what plays, and the location is kept exactly, whichever way the store read it.
TEST_F(StoreModelTest, ReadTextsAreTrimmedOnTheRecordAndKeptWholeForPlaying) {
    struct Case {
        const char* name;
        const char* location;
        const char* shown;
    } cases[] = {
        {"Plain", "media/plain.ogg", "Plain"},
        {" Lead", "media/lead.ogg", "Lead"},
        {"Trail\t", "media/trail.ogg", "Trail"},
        {"\n Both \r", " media/both.ogg ", "Both"},
        {"In  side", "media/inside.ogg", "In  side"},
        {"x", "m", "x"},
        {"", "media/unnamed.ogg", ""},
        {"   ", "media/blank.ogg", ""},
    };
    Prepare([&](refhost::PresetDatabase& library) {
        const int64_t id = *library.FindFolder("Workout");
        for (const Case& c : cases)
            ASSERT_TRUE(library.AddPreset(id, c.name, c.location)) << library.LastError();
    });
    std::vector<std::string> played;
    store->SetPlayHandler([&](const QString& title, const QString& location) {
        played.push_back((title + "|" + location).toStdString());
    });
    const std::vector<PresetRecord*> records = store->RecordsOf("Workout");
    // "Workout" starts empty, so record i belongs to case i; the loop relies on that.
    ASSERT_EQ(std::size(cases), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_STREQ(c.shown, records[i]->name.c_str()) << i;
        // The length must be that of the trimmed text: 4 for "Both", though 8 characters were
        // stored.
        EXPECT_EQ(std::strlen(c.shown), static_cast<size_t>(records[i]->name.GetLength())) << i;
        EXPECT_STREQ(c.location, records[i]->location.c_str()) << i;
        EXPECT_STREQ("Workout", records[i]->folderName.c_str()) << i;
        played.clear();
        store->PlayPreset(records[i], nullptr, 0);
        // Compared as a whole list, so the handler must also have been called exactly once.
        EXPECT_EQ(std::vector<std::string>{std::string(c.name) + "|" + c.location}, played) << i;
    }
    // A record's texts changed in place take buffers of their own; its neighbours keep theirs.
    records[0]->name.Append(" and more");
    records[1]->location = "elsewhere";
    EXPECT_STREQ("Plain and more", records[0]->name.c_str());
    EXPECT_STREQ("elsewhere", records[1]->location.c_str());
    EXPECT_STREQ("Lead", records[1]->name.c_str());
    EXPECT_STREQ("media/trail.ogg", records[2]->location.c_str());
    EXPECT_STREQ("media/inside.ogg", records[4]->location.c_str());
}

// The texts of many presets read from the library: renames and deletes leave the others'
// texts as they were, and the blocks that held them go back once their presets went.
TEST_F(StoreModelTest, TextsReadInBulkOutliveEditsAndGoWithTheirPresets) {
    constexpr int kCount = 20000;
    // Adds 0 to 22 tildes so that the lengths vary: 25 gives "Preset 25~~".
    auto name = [](int i) { return "Preset " + std::to_string(i) + std::string(i % 23, '~'); };
    auto location = [](int i) { return "http://example.org/stations/" + std::to_string(i); };
    Prepare([&](refhost::PresetDatabase& library) {
        const int64_t id = *library.FindFolder("Workout");
        // One transaction around all the inserts, as a commit for each of 20000 would be very
        // slow.
        ASSERT_TRUE(library.Begin());
        for (int i = 0; i < kCount; ++i)
            ASSERT_TRUE(library.AddPreset(id, name(i), location(i)));
        ASSERT_TRUE(library.Commit());
    });
    EXPECT_GE(store->TextBlocks(), 4u);
    std::vector<PresetRecord*> records = store->RecordsOf("Workout");
    ASSERT_EQ(static_cast<size_t>(kCount), records.size());
    for (int i = 0; i < kCount; i += 7)
        ASSERT_TRUE(store->RenamePreset(records[i], QStringLiteral("Renamed %1").arg(i)));
    for (int i = 3; i < kCount; i += 101)
        ASSERT_TRUE(store->RemovePreset(records[i]));
    // Read again because the old list still has pointers to the removed presets.
    records = store->RecordsOf("Workout");
    int index = 0;
    for (PresetRecord* record : records) {
        // `index` is the number a preset had when it was added. Numbers 3, 104, 205 and so on were
        // removed, so they are stepped over: the record after 2 is 4.
        while (index % 101 == 3)
            ++index;
        const std::string expected = index % 7 == 0 ? "Renamed " + std::to_string(index) : name(index);
        ASSERT_EQ(expected, record->name.c_str()) << index;
        ASSERT_EQ(location(index), record->location.c_str()) << index;
        ++index;
    }
    // Proves that none is missing at the end. It works because the last preset, 19999, was not
    // removed (19999 % 101 is 1), so the final step brings the index to exactly 20000.
    EXPECT_EQ(kCount, index);
    // Left: the block with the sample folders' texts, read first, and the one being filled.
    ASSERT_TRUE(store->RemoveFolder("Workout"));
    EXPECT_LE(store->TextBlocks(), 2u);
}

// A preset whose whole texts are kept beside its record goes, and the next preset takes its
// place in memory: the newcomer plays its own texts.
TEST_F(StoreModelTest, APresetInTheCellOfOneThatWentPlaysItsOwnTexts) {
    Prepare([](refhost::PresetDatabase& library) {
        ASSERT_TRUE(library.AddPreset(*library.FindFolder("Workout"), "  Padded  ", "media/padded.ogg"));
    });
    std::vector<std::string> played;
    store->SetPlayHandler([&](const QString& title, const QString& location) {
        played.push_back((title + "|" + location).toStdString());
    });
    PresetRecord* padded = store->RecordsOf("Workout").at(0);
    // Played once before it goes, to show that its whole name, spaces included, was kept beside
    // the record.
    store->PlayPreset(padded, nullptr, 0);
    ASSERT_TRUE(store->RemovePreset(padded));
    // Read from the library as another program added it.
    {
        // A second connection to the same file, closed at the end of the block, before the store
        // is asked to look for changes.
        refhost::PresetDatabase other;
        ASSERT_TRUE(other.Open(LibraryPath(), false)) << other.LastError();
        ASSERT_TRUE(other.AddPreset(*other.FindFolder("Workout"), "Plain", "media/plain.ogg"));
    }
    ASSERT_TRUE(store->NoticeOtherWriters());
    ASSERT_EQ(1u, store->RecordsOf("Workout").size());
    PresetRecord* added = store->RecordsOf("Workout").at(0);
    // `padded` is gone, so only its address is used. The test means something only if the new
    // preset has the same address: whole texts left behind for the old one would then be played
    // for the newcomer.
    ASSERT_EQ(static_cast<void*>(padded), static_cast<void*>(added)) << "the cell was not taken again";
    store->PlayPreset(added, nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"  Padded  |media/padded.ogg", "Plain|media/plain.ogg"}), played);
}
