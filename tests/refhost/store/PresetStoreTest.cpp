// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/kernel/kqkernel.h"
#include "refhost/HostText.h"
#include "refhost/player/Player.h"
#include "tests/foundation/CodePageScope.h"
#include "tests/refhost/store/StoreFixture.h"

using namespace refhosttest;
using refhost::DialogAnswer;
using refhost::kStoreFoldersChanged;
using refhost::kStoreShowPreset;

// The bar reads a folder name back from its list into 128 bytes with the terminator.
std::string BarCut(const std::string& name) { return name.substr(0, 127); }

// The match is by exact bytes and case, so the callers can look for a fragment of a message
// without fixing its whole wording.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

namespace {

// A file that cannot be opened reads as a marker text and not as an empty string, so a failed
// export shows up in the comparison as what it is. The file is opened without text mode, so line
// ends are compared as they were written.
QString ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<missing>");
}

// Runs each test against the store of the base fixture with the process code page fixed at 1252,
// because the narrow strings that the store hands out and takes back depend on that page. Tests
// that need another page switch it themselves.
class PresetStoreTest : public StoreFixture {
protected:
    void SetUp() override {
        // The page is set before the base fixture starts, so text converted during its set-up
        // already goes through 1252 and not through whatever the machine uses.
        KqSetCodePage(1252);
        StoreFixture::SetUp();
    }
    void TearDown() override {
        // The reverse of the order in SetUp: code page 1252 stays in force until the base fixture
        // has finished its own clean-up.
        StoreFixture::TearDown();
        KqSetCodePage(0);
    }
};

// The seeded folders must come back in this exact order, and the first of them, Jazz, is the
// current folder although nothing has picked one.
TEST_F(PresetStoreTest, FirstRunSeedsTheSampleLibraryAndOnlyOnce) {
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Jazz", "Radio", "Podcasts", "Workout"}));
    EXPECT_EQ(Names(List("Podcasts")),
              (std::vector<std::string>{"The Science Hour #112", "Kitchen Stories"}));
    EXPECT_STREQ(store->GetCurrentFolder(), "Jazz");

    // Removing a seeded folder and then opening again tells seeding once from seeding at every
    // open: a second seeding would bring Radio back.
    ASSERT_TRUE(store->RemoveFolder("Radio"));
    Open(true);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Jazz", "Podcasts", "Workout"}));
}

// A single call to GetNextPreset answers whether a folder holds anything: it returns 1 with a
// record or 0 with a null one. The case "radio" finds the folder Radio, so folder names match
// without regard to case. An empty folder, an unknown one and an empty name all give the same 0.
TEST_F(PresetStoreTest, OneStepTellsWhetherAFolderHoldsAPresetAndTheCursorEnds) {
    struct Case {
        const char* folder;
        int32_t delivered;
    } cases[] = {{"Jazz", 1}, {"Podcasts", 1}, {"radio", 1}, {"Workout", 0}, {"Nowhere", 0}, {"", 0}};
    for (const Case& c : cases) {
        PresetCursor cursor = store->GetFirstPreset();
        ByteString scratch;
        // Starts as a non-null pointer that must not be followed, so a null found after a miss can
        // only have been written by the call.
        PresetRecord* record = reinterpret_cast<PresetRecord*>(1);
        EXPECT_EQ(store->GetNextPreset(&cursor, c.folder, &scratch, &record), c.delivered) << c.folder;
        EXPECT_EQ(record != nullptr, c.delivered == 1) << c.folder;
        // The store's to fill, and this store leaves it: the bar has no use for it.
        EXPECT_STREQ(scratch.c_str(), "") << c.folder;
        if (!c.delivered) {
            // A miss also puts the cursor at 0, the value that marks the end of the walk.
            EXPECT_EQ(cursor, 0u) << c.folder;
        }
    }
    // The folders' lists together must be as long as the full record list, so a preset that no
    // folder lists, or one that is listed twice, would upset the sum.
    size_t total = 0;
    for (const std::string& folder : FolderNames())
        total += List(folder.c_str()).size();
    EXPECT_EQ(total, store->Records().size());
}

// Both texts carry quotes, a statement end and a comment mark, so they would break or extend any
// SQL statement they were pasted into. They have to come back unchanged after the library is
// opened again.
TEST_F(PresetStoreTest, NamesThatLookLikeSqlAreStoredAsTheyAre) {
    const QString folder = QStringLiteral("Rock'n'Roll\"; DROP TABLE presets; --");
    answerer.Queue({"newFolder", true, {{"name", folder}}});
    ASSERT_EQ(store->NewFolder(nullptr, 0), KQ_OK);
    refhost::Player player(0);
    player.Open("It's \"live\"'); DELETE FROM folders; --", "http://example.org/'quoted'", false);
    // The answer fills in just the folder; the preset's name and location are those the player was
    // opened with, as the checks after reopening show.
    answerer.Queue({"addPreset", true, {{"folder", folder}}});
    ASSERT_EQ(store->AddPlace(nullptr, &player, 0), KQ_OK);

    Open(true);
    const std::string name = folder.toStdString();
    std::vector<std::string> folders = FolderNames();
    EXPECT_EQ(folders.back(), name);
    std::vector<PresetRecord*> listed = List(name.c_str());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_STREQ(listed[0]->name.c_str(), "It's \"live\"'); DELETE FROM folders; --");
    EXPECT_STREQ(listed[0]->location.c_str(), "http://example.org/'quoted'");
    // Jazz still has its four seeded presets, so the statements inside the names were stored as
    // text and not run.
    EXPECT_EQ(List("Jazz").size(), 4u);
}

// The order of the two notices matters: the bar has to reload its folders before it is asked to
// show a preset that it did not know until then.
TEST_F(PresetStoreTest, AddingAPlaceRefreshesTheFoldersThenShowsTheNewPreset) {
    refhost::Player player(0);
    // The blanks around the title are there to be trimmed: the preset is named "Evening Jazz" in
    // the notice and in the list.
    player.Open("  Evening Jazz ", "http://example.org/evening", false);
    answerer.Queue({"addPreset", true, {{"folder", "Jazz"}}});
    ASSERT_EQ(store->AddPlace(nullptr, &player, 0), KQ_OK);

    EXPECT_EQ(Codes(), (std::vector<int32_t>{kStoreFoldersChanged, kStoreShowPreset}));
    // Must stop the test when it fails, because the checks below read through this pointer.
    ASSERT_NE(sink.notices[1].record, nullptr);
    EXPECT_EQ(sink.notices[1].recordName, "Evening Jazz");
    EXPECT_STREQ(sink.notices[1].record->folderName.c_str(), "Jazz");
    // Compares pointers, not texts: the notice carries the very record that the folder lists last,
    // so the bar can use it as it would one from its own walk.
    EXPECT_EQ(List("Jazz").back(), sink.notices[1].record);

    // Saving the current place asks nothing and files it under the current folder.
    store->SetCurrentFolder("Podcasts");
    // With 1 as the last argument no dialog comes up, which is why the list of questions below
    // still holds just the one from the first add.
    ASSERT_EQ(store->AddPlace(nullptr, &player, 1), KQ_OK);
    EXPECT_EQ(answerer.Asked(), QStringList{"addPreset"});
    EXPECT_EQ(Names(List("Podcasts")).back(), "Evening Jazz");
}

// No answer is queued for any of these calls, and the answerer then treats each dialog as
// cancelled and records it so. The list below therefore also proves that every action did ask
// before it gave up.
TEST_F(PresetStoreTest, CancelledDialogsChangeNothing) {
    PresetRecord* first = List("Jazz").front();
    refhost::Player player(0);
    player.Open("Clip", "http://example.org/clip", false);
    store->NewFolder(nullptr, 0);
    store->DeleteFolder(nullptr, "Jazz");
    store->DeletePreset(first);
    store->AddPlace(nullptr, &player, 0);
    // EditPreset reports 0 when nothing was changed, so a caller that commits only on 1 has
    // nothing to write after a cancel.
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

// The bar holds on to record pointers, so adding a preset must not move existing records, and a
// deleted record has to stay readable until the notice about its removal has been handled.
TEST_F(PresetStoreTest, RecordsStayPutAndADeletedOneLastsThroughItsNotification) {
    std::vector<PresetRecord*> jazz = List("Jazz");
    ASSERT_TRUE(store->AddPreset("Radio", "Harbour FM", "http://example.net/harbour"));
    // Compares the pointers taken before the add with those listed after it.
    EXPECT_EQ(List("Jazz"), jazz);

    // Drops the notices collected up to here, so the check below sees just what the deletion
    // sends.
    sink.notices.clear();
    // The sink reads the names of these records while it is being notified. They still include the
    // record being deleted, so freeing it before the notice would make that read invalid.
    sink.held = jazz;
    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->DeletePreset(jazz[1]), KQ_OK);
    // The deleted record is not promised to outlast its notification, so the sink must not look at
    // these pointers again.
    sink.held.clear();

    EXPECT_EQ(Codes(), std::vector<int32_t>{kStoreFoldersChanged});
    ASSERT_EQ(sink.heldNames.size(), 4u);
    EXPECT_EQ(sink.heldNames[1], "Blue Hour Trio - Live");
    EXPECT_EQ(Names(List("Jazz")), (std::vector<std::string>{
                                       "Late Night Standards", "Cool Jazz Classics",
                                       "Saxophone Sessions, Volume Two (Remastered Anniversary Edition)"}));
}

// An edit works in two steps: EditPreset changes the record in memory and returns 1, and Commit
// then writes it to the library. The test looks at both sides between the steps.
TEST_F(PresetStoreTest, AnEditShowsAtOnceAndReachesTheLibraryAtCommit) {
    PresetRecord* record = List("Radio").front();
    answerer.Queue({"editPreset", true, {}});
    // Accepting the dialog with the old values counts as no change and gives 0, the same result as
    // a cancel.
    EXPECT_EQ(store->EditPreset(nullptr, record), 0) << "accepted without a change";

    // Neither the blanks around the name nor the missing folder is an obstacle: the name is
    // trimmed, and Talk, which did not exist, is among the folders once the edit is committed.
    answerer.Queue({"editPreset", true, {{"name", " City Talk AM "}, {"folder", "Talk"}}});
    ASSERT_EQ(store->EditPreset(nullptr, record), 1);
    EXPECT_STREQ(record->name.c_str(), "City Talk AM");
    EXPECT_STREQ(record->folderName.c_str(), "Talk");
    // Index 4 is the first Radio preset, as the four Jazz presets come before it at 0 to 3. Its
    // row keeps the old name until Commit.
    EXPECT_EQ(db->Presets()[4].name, "City Talk FM");

    ASSERT_EQ(store->Commit(), KQ_OK);
    // Opening again makes the checks below read what reached the library and not the record that
    // was edited in memory.
    Open(true);
    EXPECT_EQ(FolderNames().back(), "Talk");
    std::vector<PresetRecord*> talk = List("Talk");
    ASSERT_EQ(talk.size(), 1u);
    EXPECT_STREQ(talk[0]->name.c_str(), "City Talk AM");
    EXPECT_STREQ(talk[0]->location.c_str(), "http://stream.example.net/citytalk");
}

// Deleting a folder deletes its presets with it: of the nine seeded ones the four in Jazz go and
// five remain. As Jazz was the current folder, the choice passes to Radio, now the first in the
// list, and the whole operation sends one notice.
TEST_F(PresetStoreTest, DeletingTheCurrentFolderTakesItsPresetsAndMovesOn) {
    store->SetCurrentFolder("Jazz");
    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->DeleteFolder(nullptr, "Jazz"), KQ_OK);
    EXPECT_EQ(Codes(), std::vector<int32_t>{kStoreFoldersChanged});
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Radio", "Podcasts", "Workout"}));
    EXPECT_STREQ(store->GetCurrentFolder(), "Radio");
    EXPECT_TRUE(List("Jazz").empty());
    EXPECT_EQ(store->Records().size(), 5u);
}

// Both exports use one format: the header line, then for each preset a line with its name and a
// line with its location. The -1 stands where the length in seconds goes and says that it is not
// known.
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
    ASSERT_EQ(store->ExportPreset(nullptr, List("Radio")[2]), KQ_OK);
    EXPECT_EQ(ReadFile(Path("one.m3u")),
              "#EXTM3U\n#EXTINF:-1,World Service Relay\nhttp://stream.example.net/world\n");
}

// The library side works in Unicode and the bar side in code page bytes. The letter U+00E9 is the
// single byte E9 in page 1252 but two bytes in UTF-8, so a text passed on without conversion would
// fail these comparisons.
TEST_F(PresetStoreTest, TextsCrossInTheProcessCodePage) {
    answerer.Queue({"newFolder", true, {{"name", QStringLiteral("Caf\u00e9 Noir")}}});
    ASSERT_EQ(store->NewFolder(nullptr, 0), KQ_OK);
    EXPECT_EQ(FolderNames().back(), "Caf\xe9 Noir");
    // A folder that was just created is also the current one.
    EXPECT_STREQ(store->GetCurrentFolder(), "Caf\xe9 Noir");
    ASSERT_TRUE(store->AddPreset(QStringLiteral("Caf\u00e9 Noir"), QStringLiteral("Cr\u00e8me"), "media/c.ogg"));
    std::vector<PresetRecord*> listed = List("Caf\xe9 Noir");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_STREQ(listed[0]->name.c_str(), "Cr\xe8me");

    store->SetCurrentFolder("Caf\xe9 Noir");
    // The current folder was picked by its code page bytes, so it has to survive the way into the
    // library and back out again.
    Open(true);
    EXPECT_STREQ(store->GetCurrentFolder(), "Caf\xe9 Noir");
}

// The files are created out of order to show that the scan sorts them. An extension counts in
// either case, so b.OGG is taken while notes.txt is not, and the preset's name is the file name
// without its extension. The files may be empty, as these are.
TEST_F(PresetStoreTest, ScanningADirectoryAddsItsMediaFilesByName) {
    QDir(dir.path()).mkdir("music");
    for (const char* name : {"b.OGG", "a.mp3", "notes.txt", "c.flac"}) {
        QFile file(dir.filePath(QString("music/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(store->ScanDirectory("Scanned", dir.filePath("music")), 3);
    EXPECT_EQ(Names(List("Scanned")), (std::vector<std::string>{"a", "b", "c"}));
    // One notice covers the whole scan, not one for each of the three files.
    EXPECT_EQ(Codes(), std::vector<int32_t>{kStoreFoldersChanged});
    // A failed scan gives -1, which a caller can tell from 0 files added; the reason is then in
    // LastProblem.
    EXPECT_EQ(store->ScanDirectory("Scanned", dir.filePath("missing")), -1);
    EXPECT_NE(store->LastProblem().indexOf("no directory"), -1) << store->LastProblem().toStdString();
}

// One call to Organize carries out two picks. The rename needs no confirmation, while the deletion
// asks for one like any other. Each change sends its own notice, and the renamed folder keeps its
// place in the list.
TEST_F(PresetStoreTest, OrganizeRenamesAndDeletesWhatIsPicked) {
    answerer.Queue({"organize", true, {{"folder", "Radio"}, {"action", "rename"}, {"newName", "Stations"}}});
    answerer.Queue({"organize", true,
                    {{"folder", "Jazz"}, {"preset", "Cool Jazz Classics"}, {"action", "delete"}}});
    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->Organize(nullptr), KQ_OK);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Jazz", "Stations", "Podcasts", "Workout"}));
    EXPECT_EQ(List("Jazz").size(), 3u);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{kStoreFoldersChanged, kStoreFoldersChanged}));
}

// ---- Names the bar can give back --------------------------------------------------------

TEST_F(PresetStoreTest, LongFolderNamesAreShortenedOnOpenSoTheBarNamesOneFolderEach) {
    // The second name starts with the whole of the first, so cutting it to 127 bytes alone would
    // give two folders the same name. The third shares its start with neither and just needs
    // cutting.
    const std::string p127(127, 'P');
    const std::string p130 = p127 + "QQQ";
    const std::string r300(300, 'R');
    // The folders are put into the library directly, because the store itself refuses names as
    // long as these.
    Prepare([&](refhost::PresetDatabase& library) {
        for (const auto& [folder, preset] : {std::pair{p127, "First"}, {p130, "Second"}, {r300, "Deep"}}) {
            std::optional<int64_t> id = library.EnsureFolder(folder);
            ASSERT_TRUE(id);
            ASSERT_TRUE(library.AddPreset(*id, preset, std::string("media/") + preset + ".ogg"));
        }
        ASSERT_TRUE(library.SetValue("current_folder", p130));
    });

    // The number has to fit within the limit too: " (2)" takes 4 bytes, so 123 of the name are
    // left and the result is 127 bytes again.
    const std::string second = std::string(123, 'P') + " (2)";
    const std::string deep(127, 'R');
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Jazz", "Radio", "Podcasts", "Workout", p127,
                                                        second, deep}));
    std::vector<std::string> library;
    for (const refhost::FolderRow& row : db->Folders())
        library.push_back(row.name);
    EXPECT_EQ(library, FolderNames()) << "the library keeps the shortened names";
    // Only the two long names are listed as renamed; the one with exactly 127 bytes fits and stays
    // as it is.
    ASSERT_EQ(store->FolderRenames().size(), 2u);
    EXPECT_TRUE(store->FolderRenames()[0].written);
    EXPECT_EQ(store->FolderRenames()[0].to.toStdString(), second);
    const std::string notice = store->FolderRenamesMessage().toStdString();
    EXPECT_TRUE(Contains(notice, "127 bytes") && Contains(notice, second)) << notice;
    EXPECT_STREQ(store->GetCurrentFolder(), second.c_str()) << "the current folder follows its rename";

    // Whatever the bar hands back names the folder it was given for.
    EXPECT_EQ(Names(List(BarCut(deep).c_str())), std::vector<std::string>{"Deep"});
    answerer.Queue({"exportFile", true, {{"file", Path("second.m3u")}}});
    // The wrong folder would be easy to hit here, since the first and the second name share their
    // first 123 bytes. The exported preset shows which of them was found.
    ASSERT_EQ(store->ExportFolder(nullptr, BarCut(second).c_str()), KQ_OK);
    EXPECT_TRUE(Contains(ReadFile(Path("second.m3u")).toStdString(), "Second"));
    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->DeleteFolder(nullptr, BarCut(second).c_str()), KQ_OK);
    EXPECT_EQ(Names(List(p127.c_str())), std::vector<std::string>{"First"});
    EXPECT_EQ(FolderNames().size(), 6u);
}

// Covers a store that opens while the library can be read but not written: the long name cannot be
// replaced there, so the short form exists just in the store.
TEST_F(PresetStoreTest, ALongFolderNameTheLibraryCannotTakeIsShortenedInTheBarOnly) {
    const std::string long130(130, 'L');
    // The store is closed before the long name goes into the library, since shortening happens
    // when a store opens.
    store->RemoveSink(&sink);
    store.reset();
    ASSERT_TRUE(db->EnsureFolder(long130));
    // An immediate transaction holds SQLite's write lock but still lets others read, so the new
    // store can load the folders while its attempt to rename one fails.
    LibraryLock lock(LibraryPath(), "BEGIN IMMEDIATE");
    store = std::make_unique<refhost::PresetStore>(*db, dialogs);
    ASSERT_EQ(store->FolderRenames().size(), 1u);
    EXPECT_FALSE(store->FolderRenames()[0].written);
    EXPECT_EQ(FolderNames().back(), std::string(127, 'L'));
    // The library still has all 130 bytes, while the bar is given the first 127.
    EXPECT_EQ(db->Folders().back().name, long130);
    const std::string notice = store->FolderRenamesMessage().toStdString();
    EXPECT_TRUE(Contains(notice, "only in the bar")) << notice;
}

// Each case runs the same round: the name is typed, an error explains the refusal, the dialog
// returns with the input, and declining it ends the call with a failure.
TEST_F(PresetStoreTest, FolderNamesTheBarCouldNotGiveBackAreRefusedAndTheInputStays) {
    struct Case {
        QString typed;
        const char* message;
    } cases[] = {
        {QString(128, QLatin1Char('x')), "at most 127 bytes"},
        {QString(100000, QLatin1Char('x')), "at most 127 bytes"},
        // 64 characters, but two bytes each in the code page.
        {QString(64, QChar(0x3042)), "at most 127 bytes"},
        {QStringLiteral("\u65e5\u672c\u8a9e"), "cannot show"},
        {QStringLiteral("JAZZ"), "already"},
        {QStringLiteral("   "), "needs a name"},
    };
    for (const Case& c : cases) {
        // In page 932 the character U+3042 takes two bytes, so 64 of them make 128, one over the
        // limit. The other cases use 1252, where the three Japanese characters have no form at
        // all.
        KqSetCodePage(c.typed.front() == QChar(0x3042) ? 932 : 1252);
        // Each case has its own answerer and store, so the positions in the lists of questions
        // start at 0 and the store is made under the page just set.
        refhost::DialogAnswerer answers;
        refhost::HostDialogs asking(&answers);
        refhost::PresetStore scoped(*db, asking);
        answers.Queue({"newFolder", true, {{"name", c.typed}}});
        answers.Queue({"error", true, {}});
        answers.Queue({"newFolder", false, {}});
        EXPECT_EQ(scoped.NewFolder(nullptr, 0), KQ_E_FAIL);
        ASSERT_EQ(answers.Asked(), (QStringList{"newFolder", "error", "newFolder"})) << c.message;
        const std::string message = answers.Shown()[1].value("message").toStdString();
        EXPECT_TRUE(Contains(message, c.message)) << message;
        const QString kept = answers.Shown()[2].value("name");
        EXPECT_EQ(kept.size(), c.typed.trimmed().size()) << "the input is kept whole";
        // Compared inside EXPECT_TRUE so that a mismatch does not print a text of 100000
        // characters.
        EXPECT_TRUE(kept == c.typed.trimmed()) << c.message;
        EXPECT_EQ(scoped.FolderNames().size(), 4u);
    }
    KqSetCodePage(1252);
    // The longest name that is allowed: 127 bytes, which with the terminator fill the bar's 128.
    answerer.Queue({"newFolder", true, {{"name", QString(127, QLatin1Char('x'))}}});
    EXPECT_EQ(store->NewFolder(nullptr, 0), KQ_OK);
    EXPECT_EQ(FolderNames().back(), std::string(127, 'x'));
}

// Each field is tried one byte over its limit, with the name also tried far over it. An answer
// sets just the field under test, and the rest keeps what the player supplied, so no other text
// can be the cause of the refusal.
TEST_F(PresetStoreTest, PresetTextsOverTheirLimitsAreRefusedAndTheInputStays) {
    refhost::Player player(0);
    player.Open("Clip", "http://example.org/clip", false);
    struct Case {
        const char* field;
        QString value;
        const char* message;
    } cases[] = {
        {"name", QString(256, QLatin1Char('n')), "at most 255 bytes"},
        {"name", QString(100000, QLatin1Char('n')), "at most 255 bytes"},
        {"location", QString(4096, QLatin1Char('l')), "at most 4095 bytes"},
        {"folder", QString(128, QLatin1Char('f')), "at most 127 bytes"},
    };
    for (const Case& c : cases) {
        refhost::DialogAnswerer answers;
        refhost::HostDialogs asking(&answers);
        refhost::PresetStore scoped(*db, asking);
        answers.Queue({"addPreset", true, {{c.field, c.value}}});
        answers.Queue({"error", true, {}});
        answers.Queue({"addPreset", false, {}});
        EXPECT_EQ(scoped.AddPlace(nullptr, &player, 0), KQ_E_FAIL);
        ASSERT_EQ(answers.Asked(), (QStringList{"addPreset", "error", "addPreset"})) << c.message;
        const std::string message = answers.Shown()[1].value("message").toStdString();
        EXPECT_TRUE(Contains(message, c.message)) << message;
        const QString kept = answers.Shown()[2].value(c.field);
        EXPECT_EQ(kept.size(), c.value.size()) << c.field;
        EXPECT_TRUE(kept == c.value) << c.field;
        // Nine is the number of seeded presets, so the refused one left nothing behind.
        EXPECT_EQ(scoped.Records().size(), 9u);
    }
    // At the limits the preset goes in.
    answerer.Queue({"addPreset", true,
                    {{"name", QString(255, QLatin1Char('n'))}, {"location", QString(4095, QLatin1Char('l'))}}});
    ASSERT_EQ(store->AddPlace(nullptr, &player, 0), KQ_OK);
    EXPECT_EQ(store->Records().size(), 10u);
}

TEST_F(PresetStoreTest, FoldersTheCodePageCannotShowAreToldApart) {
    const std::string japan = "\xe6\x97\xa5\xe6\x9c\xac";  // two characters code page 1252 lacks
    Prepare([&](refhost::PresetDatabase& library) {
        for (const auto& [folder, preset] : {std::pair{japan, "Tokyo"}, {std::string("??"), "Question"}}) {
            std::optional<int64_t> id = library.EnsureFolder(folder);
            ASSERT_TRUE(id && library.AddPreset(*id, preset, "media/x.ogg"));
        }
    });
    // The folder whose name the code page holds keeps it; the other is numbered.
    std::vector<std::string> names = FolderNames();
    // Skips the four seeded folders. The Japanese folder was added first and still gets the
    // number, so order of creation does not decide who keeps the plain form.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 4, names.end()),
              (std::vector<std::string>{"?? (2)", "??"}));
    EXPECT_EQ(Names(List("?? (2)")), std::vector<std::string>{"Tokyo"});
    EXPECT_EQ(Names(List("??")), std::vector<std::string>{"Question"});

    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->DeleteFolder(nullptr, "?? (2)"), KQ_OK);
    // The question shows the folder's full name, not the question marks, so the user can see which
    // folder is about to go.
    EXPECT_TRUE(Contains(ShownField(0, "message").toStdString(), japan));
    EXPECT_EQ(Names(List("??")), std::vector<std::string>{"Question"});
    // Must hold for the test to go on: the next step looks this folder up and uses the result
    // without checking it.
    ASSERT_EQ(db->Folders().back().name, "??");

    // Alone, the folder is shown as its code-page form and is still itself.
    Prepare([&](refhost::PresetDatabase& library) {
        library.DeleteFolder(*library.FindFolder("??"));
        std::optional<int64_t> id = library.EnsureFolder(japan);
        ASSERT_TRUE(id && library.AddPreset(*id, "Tokyo", "media/tokyo.ogg"));
    });
    EXPECT_EQ(FolderNames().back(), "??");
    answerer.Queue({"exportFile", true, {{"file", Path("japan.m3u")}}});
    ASSERT_EQ(store->ExportFolder(nullptr, "??"), KQ_OK);
    EXPECT_TRUE(Contains(ReadFile(Path("japan.m3u")).toStdString(), "Tokyo"));
    ASSERT_EQ(store->SetCurrentFolder("??"), KQ_OK);
    // Picking a folder does not write it at once; the flush does, and only then can the library be
    // asked for the value.
    ASSERT_TRUE(store->FlushSettings());
    EXPECT_EQ(db->GetValue("current_folder"), japan) << "the library keeps the whole name";
    refhost::Player player(0);
    player.Open("Osaka", "media/osaka.ogg", false);
    answerer.Queue({"addPreset", true, {}});
    ASSERT_EQ(store->AddPlace(nullptr, &player, 0), KQ_OK);
    EXPECT_EQ(Names(List("??")), (std::vector<std::string>{"Tokyo", "Osaka"}));
    EXPECT_EQ(db->Folders().size(), 5u) << "no folder named with question marks";

    // A name the bar does not show names nothing, and the user is told.
    EXPECT_EQ(store->DeleteFolder(nullptr, "Nowhere"), KQ_E_FAIL);
    EXPECT_EQ(store->ExportFolder(nullptr, "?? (2)"), KQ_E_FAIL);
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_TRUE(Contains(Errors().back(), "no folder named"));
}

// The bar compares names byte by byte and ignores ASCII case. In page 932 these two are 83 41 and
// 83 61, and since 41 and 61 are "A" and "a", it would take them for one folder unless one is
// numbered.
TEST_F(PresetStoreTest, NamesTheBarComparesAlikeAreShownApartInADoubleByteCodePage) {
    // Two katakana whose second bytes differ only as an ASCII letter's case does.
    const std::string a = "\xe3\x82\xa2", dzi = "\xe3\x83\x82";
    Prepare([&](refhost::PresetDatabase& library) {
        for (const std::string& folder : {a, dzi}) {
            std::optional<int64_t> id = library.EnsureFolder(folder);
            ASSERT_TRUE(id && library.AddPreset(*id, folder, "media/x.ogg"));
        }
    });
    const CodePageScope japanese(932);
    // The shown names are worked out when the store opens, so the change of page needs a new open
    // to take effect.
    Open(true);
    std::vector<std::string> names = FolderNames();
    EXPECT_EQ(std::vector<std::string>(names.begin() + 4, names.end()),
              (std::vector<std::string>{"\x83\x41", "\x83\x61 (2)"}));
    ASSERT_EQ(List("\x83\x61 (2)").size(), 1u);
    // The preset has the same text as its folder but no number: only folder names have to be told
    // apart.
    EXPECT_STREQ(List("\x83\x61 (2)")[0]->name.c_str(), "\x83\x61");
    EXPECT_STREQ(List("\x83\x41")[0]->name.c_str(), "\x83\x41");
}

// ---- Writes that fail --------------------------------------------------------------------

TEST_F(PresetStoreTest, AWriteThatFailsSaysWhyChangesNothingAndKeepsTheInput) {
    PresetRecord* first = List("Jazz").front();
    // The state before the failures, kept for comparison at the end. The records are kept as
    // pointers, so replacing one by an equal copy would also be noticed.
    const std::vector<std::string> folders = FolderNames();
    const std::vector<PresetRecord*> records = store->Records();
    refhost::Player player(0);
    player.Open("Clip", "http://example.org/clip", false);
    QDir(dir.path()).mkdir("music");
    QFile(dir.filePath("music/a.ogg")).open(QIODevice::WriteOnly);

    // One user action that has to fail: the call, the answers it will need, the dialogs expected
    // in order, and a part of the error text. Calls that return something other than a result code
    // are mapped to one in their lambda, so the loop can treat all cases alike.
    struct Case {
        const char* what;
        std::function<HRESULT32()> act;
        std::vector<DialogAnswer> answers;
        QStringList asked;
        const char* message;
        // Failure is the usual outcome. Organize overrides it, because it reports each failed pick
        // in a dialog of its own and still ends normally.
        HRESULT32 result = KQ_E_FAIL;
    } cases[] = {
        {"new folder", [&] { return store->NewFolder(nullptr, 0); },
         {{"newFolder", true, {{"name", "Kept Folder"}}}, {"error", true, {}}, {"newFolder", false, {}}},
         {"newFolder", "error", "newFolder"}, "could not be created"},
        {"add", [&] { return store->AddPlace(nullptr, &player, 0); },
         {{"addPreset", true, {{"name", "Kept Name"}}}, {"error", true, {}}, {"addPreset", false, {}}},
         {"addPreset", "error", "addPreset"}, "could not be added"},
        {"current place", [&] { return store->AddPlace(nullptr, &player, 1); }, {{"error", true, {}}},
         {"error"}, "could not be added"},
        {"edit", [&] { return store->EditPreset(nullptr, first) == 1 ? store->Commit() : KQ_OK; },
         {{"editPreset", true, {{"name", "Kept Edit"}}}, {"error", true, {}}, {"editPreset", false, {}}},
         {"editPreset", "error", "editPreset"}, "could not be changed"},
        {"delete folder", [&] { return store->DeleteFolder(nullptr, "Jazz"); },
         {{"confirmDelete", true, {}}, {"error", true, {}}}, {"confirmDelete", "error"},
         "could not be deleted"},
        {"delete preset", [&] { return store->DeletePreset(first); },
         {{"confirmDelete", true, {}}, {"error", true, {}}}, {"confirmDelete", "error"},
         "could not be deleted"},
        {"scan", [&] { return store->ScanFolder(nullptr, "Jazz") < 0 ? KQ_E_FAIL : KQ_OK; },
         {{"scanFolder", true, {{"directory", dir.filePath("music")}}}, {"error", true, {}}},
         {"scanFolder", "error"}, "could not be added"},
        {"organize", [&] { return store->Organize(nullptr); },
         {{"organize", true, {{"folder", "Radio"}, {"action", "rename"}, {"newName", "Stations"}}},
          {"error", true, {}},
          {"organize", true, {{"folder", "Jazz"}, {"preset", "Cool Jazz Classics"}, {"action", "delete"}}},
          {"confirmDelete", true, {}},
          {"error", true, {}}},
         {"organize", "error", "organize", "confirmDelete", "error"}, "could not be", KQ_OK},
        {"current folder",
         [&] {
             // The pick itself goes through; its write, after the gesture, is what fails.
             EXPECT_EQ(store->SetCurrentFolder("Radio"), KQ_OK);
             return store->FlushSettings() ? KQ_OK : KQ_E_FAIL;
         },
         {{"error", true, {}}}, {"error"}, "could not be saved"},
    };
    {
        // Keeps the library locked for all the cases; the block ends before the library is opened
        // again below, so the lock is gone by then.
        LibraryLock lock(LibraryPath());
        for (const Case& c : cases) {
            // The list of questions grows over all the cases, so each case looks only at what came
            // after this position.
            const qsizetype before = answerer.Asked().size();
            for (const DialogAnswer& answer : c.answers)
                answerer.Queue(answer);
            EXPECT_EQ(c.act(), c.result) << c.what;
            EXPECT_EQ(answerer.Asked().mid(before), c.asked) << c.what;
            // An answer left over would be used up by the next case and make that one fail in a
            // confusing place.
            EXPECT_FALSE(answerer.Pending()) << c.what;
            const qsizetype error = answerer.Asked().indexOf("error", before);
            const std::string message = ShownField(error, "message").toStdString();
            EXPECT_TRUE(Contains(message, c.message)) << c.what << ": " << message;
            // A dialog that comes back holds what the user typed.
            if (c.asked.size() == 3) {
                const auto typed = c.answers[0].fields.constBegin();
                EXPECT_EQ(ShownField(before + 2, typed.key().toLatin1().constData()), typed.value()) << c.what;
            }
            if (c.asked.size() == 4) {  // organize: the refused rename's name is still typed
                EXPECT_EQ(ShownField(before + 2, "newName"), "Stations");
            }
        }
        EXPECT_TRUE(Contains(Errors().front(), "locked")) << "the library's own reason is given";
        // The current folder is told once, not at every pick.
        const qsizetype before = answerer.Asked().size();
        EXPECT_EQ(store->SetCurrentFolder("Podcasts"), KQ_OK);
        // The write still fails, but the user has already been told in the last case, so no
        // further dialog may come up.
        EXPECT_FALSE(store->FlushSettings());
        EXPECT_EQ(answerer.Asked().size(), before);
        EXPECT_STREQ(first->name.c_str(), "Late Night Standards") << "the failed edit is undone";
    }
    EXPECT_TRUE(sink.notices.empty());
    EXPECT_EQ(FolderNames(), folders);
    EXPECT_EQ(store->Records(), records);
    Open(true);
    EXPECT_EQ(FolderNames(), folders);
    // Only the count can be compared now, as the newly opened store has made its own records at
    // other addresses.
    EXPECT_EQ(store->Records().size(), records.size());
}

// The duplicate check keeps each folder's location keys between adds; whatever changes a
// folder's presets (an add, a removal, a move, the directory relative locations are read in)
// gives the answer the presets give.
TEST_F(PresetStoreTest, TheDuplicateCheckFollowsEveryChangeOfTheFolder) {
    const QString one = "http://example.org/one";
    const QString two = "http://example.org/two";
    // The first question makes the keys for Jazz while the location is not there yet, so the add
    // that follows has to bring them up to date.
    EXPECT_FALSE(store->HoldsLocation("Jazz", one));
    ASSERT_NE(store->AddPreset("Jazz", "One", one), nullptr);
    EXPECT_TRUE(store->HoldsLocation("Jazz", one)) << "added after the keys were made";
    EXPECT_TRUE(store->HoldsLocation("jazz", "  " + one + " ")) << "as the folder and key compare";
    EXPECT_FALSE(store->HoldsLocation("Radio", one));
    // AddPreset itself accepts a location that the folder already holds; finding duplicates is
    // left to whoever asks HoldsLocation first.
    PresetRecord* second = store->AddPreset("Jazz", "One again", one);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(store->RemovePreset(second));
    EXPECT_TRUE(store->HoldsLocation("Jazz", one)) << "another preset still holds it";
    PresetRecord* moving = store->AddPreset("Jazz", "Two", two);
    ASSERT_NE(moving, nullptr);
    EXPECT_TRUE(store->HoldsLocation("Jazz", two));
    // A move touches two folders: the key has to leave Jazz and appear in Radio, and the record
    // pointer stays valid for the removal below.
    ASSERT_TRUE(store->MovePreset(moving, "Radio", 0));
    EXPECT_FALSE(store->HoldsLocation("Jazz", two)) << "moved away";
    EXPECT_TRUE(store->HoldsLocation("Radio", two));
    ASSERT_TRUE(store->RemovePreset(moving));
    EXPECT_FALSE(store->HoldsLocation("Radio", two)) << "removed";

    store->SetLibraryDirectory("/music");
    // The preset keeps a relative location, and the check compares full paths: "tracks/local.ogg"
    // read in "/music" is "/music/tracks/local.ogg".
    ASSERT_NE(store->AddPreset("Jazz", "Local", "tracks/local.ogg"), nullptr);
    EXPECT_TRUE(store->HoldsLocation("Jazz", "/music/tracks/local.ogg"));
    // No preset changes here, yet the answers must: keys made with the old directory would still
    // match the old path and miss the new one.
    store->SetLibraryDirectory("/elsewhere");
    EXPECT_FALSE(store->HoldsLocation("Jazz", "/music/tracks/local.ogg"));
    EXPECT_TRUE(store->HoldsLocation("Jazz", "/elsewhere/tracks/local.ogg"));
}

} // namespace
