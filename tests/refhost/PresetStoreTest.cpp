/*
 * Runs the preset store against a real library, with scripted dialog answers in place of a user
 * and a sink that records the store's notices. A test queues the answers it wants, calls the
 * store, then checks the result, the notice codes and the listed records. A dialog with no queued
 * answer counts as cancelled. Several tests reopen the store afterwards, to tell what reached the
 * library from what was only held in memory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/kernel/kqkernel.h"
#include "refhost/Player.h"
#include "tests/refhost/StoreFixture.h"

using namespace refhosttest;
using refhost::DialogAnswer;
using refhost::kStoreFoldersChanged;
using refhost::kStoreShowPreset;

namespace {

// The marker text makes an export that wrote no file fail differently from one that wrote an empty
// file.
QString ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<missing>");
}

class PresetStoreTest : public StoreFixture {
protected:
    void SetUp() override {
        // Set before the fixture opens the store, since the byte strings expected below, such as
        // "\xe9" for é, hold only under this code page. TearDown resets it last, after the fixture
        // is done.
        KqSetCodePage(1252);
        StoreFixture::SetUp();
    }
    void TearDown() override {
        StoreFixture::TearDown();
        KqSetCodePage(0);
    }
};

TEST_F(PresetStoreTest, FirstRunSeedsTheSampleLibraryAndOnlyOnce) {
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Jazz", "Radio", "Podcasts", "Workout"}));
    EXPECT_EQ(Names(List("Podcasts")),
              (std::vector<std::string>{"The Science Hour #112", "Kitchen Stories"}));
    EXPECT_STREQ(store->GetCurrentFolder(), "Jazz");

    // Radio is a sample folder, so seeding again on the reopen would bring it back.
    ASSERT_TRUE(store->RemoveFolder("Radio"));
    Open(true);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Jazz", "Podcasts", "Workout"}));
}

TEST_F(PresetStoreTest, OneStepTellsWhetherAFolderHoldsAPresetAndTheCursorEnds) {
    struct Case {
        const char* folder;
        int32_t delivered;
    } cases[] = {{"Jazz", 1}, {"Podcasts", 1}, {"radio", 1}, {"Workout", 0}, {"Nowhere", 0}, {"", 0}};
    for (const Case& c : cases) {
        PresetCursor cursor = store->GetFirstPreset();
        ByteString scratch;
        // A non-null start value, so that the null check below proves the call clears the pointer
        // when it delivers nothing.
        PresetRecord* record = reinterpret_cast<PresetRecord*>(1);
        // Folder names match without regard to case, so "radio" delivers. Workout exists but is
        // empty and gives the same answer as the unknown "Nowhere": 0, a null record and a cursor
        // of 0.
        EXPECT_EQ(store->GetNextPreset(&cursor, c.folder, &scratch, &record), c.delivered) << c.folder;
        EXPECT_EQ(record != nullptr, c.delivered == 1) << c.folder;
        if (c.delivered)
            EXPECT_STREQ(scratch.c_str(), record->location.c_str());
        else
            EXPECT_EQ(cursor, 0u) << c.folder;
    }
    size_t total = 0;
    for (const std::string& folder : FolderNames())
        total += List(folder.c_str()).size();
    // The sample folders add up to 4 + 3 + 2 + 0 = 9, so no record is left outside the listed
    // folders.
    EXPECT_EQ(total, store->Records().size());
}

TEST_F(PresetStoreTest, NamesThatLookLikeSqlAreStoredAsTheyAre) {
    const QString folder = QStringLiteral("Rock'n'Roll\"; DROP TABLE presets; --");
    answerer.Queue({"newFolder", true, {{"name", folder}}});
    ASSERT_EQ(store->NewFolder(nullptr, 0), KQ_OK);
    refhost::Player player(0);
    player.Open("It's \"live\"'); DELETE FROM folders; --", "http://example.org/'quoted'", false);
    // Only the folder is answered; the preset's name and location come from what the player has
    // open.
    answerer.Queue({"addPreset", true, {{"folder", folder}}});
    ASSERT_EQ(store->AddPlace(nullptr, &player, 0), KQ_OK);

    // Reopening makes the checks read the texts back from the library instead of from records in
    // memory.
    Open(true);
    const std::string name = folder.toStdString();
    std::vector<std::string> folders = FolderNames();
    EXPECT_EQ(folders.back(), name);
    std::vector<PresetRecord*> listed = List(name.c_str());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_STREQ(listed[0]->name.c_str(), "It's \"live\"'); DELETE FROM folders; --");
    EXPECT_STREQ(listed[0]->location.c_str(), "http://example.org/'quoted'");
    // All four sample presets are still there, so the quoted statements were kept as plain text.
    EXPECT_EQ(List("Jazz").size(), 4u);
}

TEST_F(PresetStoreTest, AddingAPlaceRefreshesTheFoldersThenShowsTheNewPreset) {
    refhost::Player player(0);
    player.Open("  Evening Jazz ", "http://example.org/evening", false);
    answerer.Queue({"addPreset", true, {{"folder", "Jazz"}}});
    ASSERT_EQ(store->AddPlace(nullptr, &player, 0), KQ_OK);

    // The order matters to a listener: it must have refreshed its folders before it is told to
    // show a record that was not there before.
    EXPECT_EQ(Codes(), (std::vector<int32_t>{kStoreFoldersChanged, kStoreShowPreset}));
    ASSERT_NE(sink.notices[1].record, nullptr);
    EXPECT_EQ(sink.notices[1].recordName, "Evening Jazz");
    EXPECT_STREQ(sink.notices[1].record->folderName.c_str(), "Jazz");
    // Compares pointers: the notice carries the very record that the list returns, with the
    // title's outer spaces already trimmed.
    EXPECT_EQ(List("Jazz").back(), sink.notices[1].record);

    // Saving the current place asks nothing and files it under the current folder.
    store->SetCurrentFolder("Podcasts");
    // With 1 as the last argument no dialog opens, so the list of asked dialogs still holds just
    // the first one.
    ASSERT_EQ(store->AddPlace(nullptr, &player, 1), KQ_OK);
    EXPECT_EQ(answerer.Asked(), QStringList{"addPreset"});
    EXPECT_EQ(Names(List("Podcasts")).back(), "Evening Jazz");
}

TEST_F(PresetStoreTest, CancelledDialogsChangeNothing) {
    PresetRecord* first = List("Jazz").front();
    refhost::Player player(0);
    player.Open("Clip", "http://example.org/clip", false);
    // Nothing is queued, so each of these six calls has its dialog cancelled. The folder count and
    // the first record's pointer then show that the store is as it was.
    store->NewFolder(nullptr, 0);
    store->DeleteFolder(nullptr, "Jazz");
    store->DeletePreset(first);
    store->AddPlace(nullptr, &player, 0);
    EXPECT_EQ(store->EditPreset(nullptr, first), 0);
    store->ExportFolder(nullptr, "Jazz");

    EXPECT_TRUE(sink.notices.empty());
    EXPECT_EQ(answerer.Asked(),
              (QStringList{"newFolder (cancelled)", "confirmDelete (cancelled)",
                           "confirmDelete (cancelled)", "addPreset (cancelled)",
                           "editPreset (cancelled)", "exportFile (cancelled)"}));
    EXPECT_EQ(FolderNames().size(), 4u);
    EXPECT_EQ(List("Jazz").front(), first);
}

TEST_F(PresetStoreTest, RecordsStayPutAndADeletedOneLastsThroughItsNotification) {
    std::vector<PresetRecord*> jazz = List("Jazz");
    ASSERT_TRUE(store->AddPreset("Radio", "Harbour FM", "http://example.net/harbour"));
    // Callers keep record pointers, so adding a preset elsewhere must not move the existing
    // records.
    EXPECT_EQ(List("Jazz"), jazz);

    sink.notices.clear();
    // The sink reads the names of the held records while it is being notified, which includes the
    // record being deleted. It must therefore stay readable until the notice has been delivered.
    sink.held = jazz;
    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->DeletePreset(jazz[1]), KQ_OK);
    // Dropped right after the call, because jazz[1] is relied on only up to the end of its
    // notification.
    sink.held.clear();

    EXPECT_EQ(Codes(), std::vector<int32_t>{kStoreFoldersChanged});
    ASSERT_EQ(sink.heldNames.size(), 4u);
    EXPECT_EQ(sink.heldNames[1], "Blue Hour Trio - Live");
    EXPECT_EQ(Names(List("Jazz")), (std::vector<std::string>{
                                       "Late Night Standards", "Cool Jazz Classics",
                                       "Saxophone Sessions, Volume Two (Remastered Anniversary Edition)"}));
}

TEST_F(PresetStoreTest, AnEditShowsAtOnceAndReachesTheLibraryAtCommit) {
    PresetRecord* record = List("Radio").front();
    answerer.Queue({"editPreset", true, {}});
    // Returns 0 just as a cancelled dialog does: a caller learns only whether the record changed.
    EXPECT_EQ(store->EditPreset(nullptr, record), 0) << "accepted without a change";

    answerer.Queue({"editPreset", true, {{"name", " City Talk AM "}, {"folder", "Talk"}}});
    ASSERT_EQ(store->EditPreset(nullptr, record), 1);
    EXPECT_STREQ(record->name.c_str(), "City Talk AM");
    EXPECT_STREQ(record->folderName.c_str(), "Talk");
    // The four Jazz rows come first, so index 4 is the first Radio row. It still has the old name
    // although the record in memory already shows the new one.
    EXPECT_EQ(db->Presets()[4].name, "City Talk FM");

    // Without the commit, reopening would lose the edit. It also creates the folder "Talk", which
    // did not exist before, and keeps the location that the answer left out.
    ASSERT_EQ(store->Commit(), KQ_OK);
    Open(true);
    EXPECT_EQ(FolderNames().back(), "Talk");
    std::vector<PresetRecord*> talk = List("Talk");
    ASSERT_EQ(talk.size(), 1u);
    EXPECT_STREQ(talk[0]->name.c_str(), "City Talk AM");
    EXPECT_STREQ(talk[0]->location.c_str(), "http://stream.example.net/citytalk");
}

TEST_F(PresetStoreTest, DeletingTheCurrentFolderTakesItsPresetsAndMovesOn) {
    store->SetCurrentFolder("Jazz");
    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->DeleteFolder(nullptr, "Jazz"), KQ_OK);
    EXPECT_EQ(Codes(), std::vector<int32_t>{kStoreFoldersChanged});
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Radio", "Podcasts", "Workout"}));
    // The first remaining folder takes over as the current one.
    EXPECT_STREQ(store->GetCurrentFolder(), "Radio");
    EXPECT_TRUE(List("Jazz").empty());
    // The nine sample presets less the four in Jazz.
    EXPECT_EQ(store->Records().size(), 5u);
}

TEST_F(PresetStoreTest, ExportWritesAPlaylistOfTheFolderOrThePreset) {
    answerer.Queue({"exportFile", true, {{"file", Path("podcasts.m3u")}}});
    ASSERT_EQ(store->ExportFolder(nullptr, "Podcasts"), KQ_OK);
    EXPECT_EQ(ReadFile(Path("podcasts.m3u")),
              "#EXTM3U\n"
              "#EXTINF:-1,The Science Hour #112\n"
              "http://podcasts.example.com/science/112.mp3\n"
              "#EXTINF:-1,Kitchen Stories\n"
              "http://podcasts.example.com/kitchen/latest.mp3\n");

    answerer.Queue({"exportFile", true, {{"file", Path("one.m3u")}}});
    // A single preset is written in the same form as a folder, header line included.
    ASSERT_EQ(store->ExportPreset(nullptr, List("Radio")[2]), KQ_OK);
    EXPECT_EQ(ReadFile(Path("one.m3u")),
              "#EXTM3U\n#EXTINF:-1,World Service Relay\nhttp://stream.example.net/world\n");
}

TEST_F(PresetStoreTest, TextsCrossInTheProcessCodePage) {
    answerer.Queue({"newFolder", true, {{"name", QStringLiteral("Caf\u00e9 Noir")}}});
    ASSERT_EQ(store->NewFolder(nullptr, 0), KQ_OK);
    // The dialog's é is one byte, E9, in code page 1252, and the new folder is also made current.
    EXPECT_EQ(FolderNames().back(), "Caf\xe9 Noir");
    EXPECT_STREQ(store->GetCurrentFolder(), "Caf\xe9 Noir");
    ASSERT_TRUE(store->AddPreset(QStringLiteral("Caf\u00e9 Noir"), QStringLiteral("Cr\u00e8me"), "media/c.ogg"));
    std::vector<PresetRecord*> listed = List("Caf\xe9 Noir");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_STREQ(listed[0]->name.c_str(), "Cr\xe8me");

    store->SetCurrentFolder("Caf\xe9 Noir");
    // The current folder survives a reopen, so its name must convert to the library's text and
    // back without loss.
    Open(true);
    EXPECT_STREQ(store->GetCurrentFolder(), "Caf\xe9 Noir");
}

TEST_F(PresetStoreTest, ScanningADirectoryAddsItsMediaFilesByName) {
    QDir(dir.path()).mkdir("music");
    // Created out of order and with an upper-case extension: the scan sorts by name, accepts
    // "b.OGG", skips the text file and drops the extensions from the preset names.
    for (const char* name : {"b.OGG", "a.mp3", "notes.txt", "c.flac"}) {
        QFile file(dir.filePath(QString("music/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(store->ScanDirectory("Scanned", dir.filePath("music")), 3);
    EXPECT_EQ(Names(List("Scanned")), (std::vector<std::string>{"a", "b", "c"}));
    // One notice covers the whole scan, not one for each file.
    EXPECT_EQ(Codes(), std::vector<int32_t>{kStoreFoldersChanged});
    // A missing directory gives -1, which differs from 0 for a scan that finds nothing, and leaves
    // a message to show.
    EXPECT_EQ(store->ScanDirectory("Scanned", dir.filePath("missing")), -1);
    EXPECT_NE(store->LastProblem().indexOf("no directory"), -1) << store->LastProblem().toStdString();
}

TEST_F(PresetStoreTest, OrganizeRenamesAndDeletesWhatIsPicked) {
    answerer.Queue({"organize", true, {{"folder", "Radio"}, {"action", "rename"}, {"newName", "Stations"}}});
    answerer.Queue({"organize", true,
                    {{"folder", "Jazz"}, {"preset", "Cool Jazz Classics"}, {"action", "delete"}}});
    // One call works through both queued answers and sends a notice for each. The renamed folder
    // keeps its place in the order.
    ASSERT_EQ(store->Organize(nullptr), KQ_OK);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Jazz", "Stations", "Podcasts", "Workout"}));
    EXPECT_EQ(List("Jazz").size(), 3u);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{kStoreFoldersChanged, kStoreFoldersChanged}));
}

} // namespace
