// SPDX-License-Identifier: MIT
// The host's one history over the store: the bar's deletes, a scan and an import are taken
// back and made again, with the library following each step, and a record that went by
// another way is never touched by a command that named it.
#include <QDir>
#include <QFile>

#include <functional>

#include "refhost/player/Player.h"
#include "refhost/store/StoreCommands.h"
#include "tests/refhost/store/StoreFixture.h"

namespace refhosttest {
namespace {

using refhost::kStoreFoldersChanged;

class StoreHistoryTest : public StoreFixture {
protected:
    refhost::StoreHistory& History() { return store->History(); }

    // What the library holds for the folder, as a new run of the host would read it.
    std::vector<std::string> InLibrary(const std::string& folder) {
        std::vector<std::string> names;
        for (const refhost::PresetRow& row : db->Presets())
            if (row.folderName == folder)
                names.push_back(row.name);
        return names;
    }
    // Every folder of the library in its order, each with its presets' names and locations.
    std::vector<std::string> Library() {
        std::vector<std::string> lines;
        for (const refhost::FolderRow& folder : db->Folders()) {
            lines.push_back("[" + folder.name + "]");
            for (const refhost::PresetRow& row : db->Presets())
                if (row.folderId == folder.id)
                    lines.push_back(row.name + " @ " + row.location);
        }
        return lines;
    }
    // What the bar lists: the folders and, folder by folder, the records' names.
    std::vector<std::string> Bar() {
        std::vector<std::string> lines;
        for (const std::string& folder : FolderNames()) {
            lines.push_back("[" + folder + "]");
            for (const std::string& name : Names(List(folder.c_str())))
                lines.push_back(name);
        }
        return lines;
    }
};

// The bar's own additions and edits are the user's changes too: each is named on the Edit
// menu, taken back whole (a folder it made with it), and made again.
TEST_F(StoreHistoryTest, AddsNewFoldersAndEditsAreTakenBackAndMadeAgain) {
    refhost::Player player(0);
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* undoName;
    } cases[] = {
        {"a preset added",
         [&] {
             answerer.Queue({"addPreset", true,
                             {{"name", "Harbour"}, {"folder", "Radio"}, {"location", "http://example.org/h"}}});
             ASSERT_EQ(store->AddPlace(nullptr, nullptr, 0), KQ_OK);
         },
         "Add Preset"},
        {"a preset added into a new folder",
         [&] {
             answerer.Queue({"addPreset", true,
                             {{"name", "Harbour"}, {"folder", "Coast"}, {"location", "http://example.org/h"}}});
             ASSERT_EQ(store->AddPlace(nullptr, nullptr, 0), KQ_OK);
         },
         "Add Preset"},
        {"a place saved",
         [&] {
             player.Open("Evening News", "http://news.example.org/live", false);
             store->SetCurrentFolder("Radio");
             ASSERT_EQ(store->AddPlace(nullptr, &player, 1), KQ_OK);
         },
         "Save Place"},
        {"a new folder",
         [&] {
             answerer.Queue({"newFolder", true, {{"name", "  Night  Drive "}}});
             ASSERT_EQ(store->NewFolder(nullptr, 0), KQ_OK);
         },
         "New Folder"},
        {"an edit within the folder",
         [&] {
             PresetRecord* record = List("Radio")[1];
             answerer.Queue({"editPreset", true, {{"name", "Classical Evening"}, {"location", "http://example.org/c"}}});
             ASSERT_EQ(store->EditPreset(nullptr, record), 1);
             ASSERT_EQ(store->Commit(), KQ_OK);
         },
         "Edit Preset"},
        {"an edit into another folder",
         [&] {
             PresetRecord* record = List("Jazz")[1];
             answerer.Queue({"editPreset", true, {{"folder", "Podcasts"}}});
             ASSERT_EQ(store->EditPreset(nullptr, record), 1);
             ASSERT_EQ(store->Commit(), KQ_OK);
         },
         "Edit Preset"},
        {"an edit into a new folder",
         [&] {
             PresetRecord* record = List("Jazz")[0];
             answerer.Queue({"editPreset", true, {{"folder", "Late"}}});
             ASSERT_EQ(store->EditPreset(nullptr, record), 1);
             ASSERT_EQ(store->Commit(), KQ_OK);
         },
         "Edit Preset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = Library(), barBefore = Bar();
        c.act();
        ASSERT_FALSE(answerer.Pending());
        const std::vector<std::string> after = Library(), barAfter = Bar();
        ASSERT_NE(after, before);
        EXPECT_EQ(History().Stack().undoText().toStdString(), c.undoName);

        sink.notices.clear();
        ASSERT_TRUE(History().Undo()) << store->LastProblem().toStdString();
        EXPECT_EQ(Library(), before);
        EXPECT_EQ(Bar(), barBefore);
        EXPECT_FALSE(sink.notices.empty()) << "the bar is told";
        EXPECT_EQ(History().Stack().redoText().toStdString(), c.undoName);

        ASSERT_TRUE(History().Redo()) << store->LastProblem().toStdString();
        EXPECT_EQ(Library(), after);
        EXPECT_EQ(Bar(), barAfter);
        // Back to the sample library for the next case.
        ASSERT_TRUE(History().Undo());
        ASSERT_EQ(Library(), before);
    }
}

// A place saved again over the one the folder keeps of the clip is put back as it was.
TEST_F(StoreHistoryTest, AReplacedPlaceIsPutBack) {
    refhost::Player player(0);
    player.Open("Harbour", "http://example.org/harbour#t=30", false);
    store->SetCurrentFolder("Radio");
    ASSERT_EQ(store->AddPlace(nullptr, &player, 1), KQ_OK);
    store->SetPositionQuery([] { return int64_t{95000}; });
    const std::vector<std::string> before = Library();
    answerer.Queue({"savedPlace", true, {{"choice", "replace"}}});
    ASSERT_EQ(store->AddPlace(nullptr, &player, 1), KQ_OK);
    const std::vector<std::string> after = Library();
    ASSERT_NE(after, before);
    EXPECT_EQ(History().Stack().undoText().toStdString(), "Replace Saved Place");
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(Library(), before);
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(Library(), after);
}

TEST_F(StoreHistoryTest, AFolderDeletedFromTheBarComesBackWithItsPresetsAtItsPlace) {
    const std::vector<std::string> before = FolderNames();
    const std::vector<std::string> jazz = Names(List("Jazz"));
    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->DeleteFolder(nullptr, "Jazz"), KQ_OK);
    ASSERT_TRUE(History().Stack().canUndo());
    EXPECT_TRUE(InLibrary("Jazz").empty());

    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(FolderNames(), before);
    EXPECT_EQ(Names(List("Jazz")), jazz);
    EXPECT_EQ(InLibrary("Jazz"), jazz);

    ASSERT_TRUE(History().Redo());
    EXPECT_TRUE(List("Jazz").empty());
    EXPECT_TRUE(InLibrary("Jazz").empty());
}

TEST_F(StoreHistoryTest, APresetDeletedFromTheBarComesBackAtItsPlace) {
    const std::vector<std::string> radio = Names(List("Radio"));
    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->DeletePreset(List("Radio")[1]), KQ_OK);
    EXPECT_EQ(List("Radio").size(), radio.size() - 1);
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(Names(List("Radio")), radio);
    EXPECT_EQ(InLibrary("Radio"), radio);
}

TEST_F(StoreHistoryTest, ADeleteTheUserDeclinesIsNoChangeToTakeBack) {
    answerer.Queue({"confirmDelete", false, {}});
    ASSERT_EQ(store->DeleteFolder(nullptr, "Jazz"), KQ_OK);
    EXPECT_FALSE(History().Stack().canUndo());
    EXPECT_FALSE(History().Undo());
}

TEST_F(StoreHistoryTest, AScanIsTakenBackWholeWithTheFolderItMade) {
    QDir(dir.path()).mkdir("music");
    for (const char* name : {"a.mp3", "b.ogg"}) {
        QFile file(dir.filePath(QString("music/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const std::vector<std::string> before = FolderNames();
    ASSERT_EQ(store->ScanDirectory("Scanned", dir.filePath("music")), 2);
    sink.notices.clear();
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(FolderNames(), before);
    EXPECT_TRUE(InLibrary("Scanned").empty());
    EXPECT_FALSE(sink.notices.empty());

    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(Names(List("Scanned")), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(InLibrary("Scanned"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StoreHistoryTest, AnImportIntoAFolderThatWasThereTakesBackOnlyWhatItAdded) {
    const QString path = Path("more.m3u");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\n#EXTINF:-1,Extra One\nhttp://example.org/x1\n");
    }
    const std::vector<std::string> radio = Names(List("Radio"));
    ASSERT_EQ(store->ImportPlaylist(nullptr, path, "Radio"), 1);
    EXPECT_EQ(List("Radio").size(), radio.size() + 1);
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(Names(List("Radio")), radio);
    EXPECT_EQ(InLibrary("Radio"), radio);
}

// Undone, an import's folder goes only when nothing else came into it since.
TEST_F(StoreHistoryTest, AnImportsFolderStaysWhenAPresetCameIntoItByAnotherWay) {
    const QString path = Path("trip.m3u");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\n#EXTINF:-1,Stop\nhttp://example.org/stop\n");
    }
    ASSERT_EQ(store->ImportPlaylist(nullptr, path, "Trip"), 1);
    ASSERT_TRUE(store->AddPreset("Trip", "Saved Place", "http://example.org/saved"));
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(Names(List("Trip")), (std::vector<std::string>{"Saved Place"}));
}

// A preset that went without the history (here by another delete of the store's) is let go
// of by the commands that named it: the undo of the import has nothing left to take.
TEST_F(StoreHistoryTest, ACommandNeverReachesARecordThatWentAnotherWay) {
    const QString path = Path("two.m3u");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\n#EXTINF:-1,One\nhttp://example.org/1\n#EXTINF:-1,Two\nhttp://example.org/2\n");
    }
    ASSERT_EQ(store->ImportPlaylist(nullptr, path, "Radio"), 2);
    PresetRecord* two = List("Radio").back();
    refhost::PresetHandles& handles = History().Context().handles;
    const int handle = handles.Handle(two);  // the import's own handle for it
    ASSERT_EQ(handles.Live(handle), two);
    ASSERT_TRUE(store->RemovePreset(two));
    // A new record may take the address of the one that went; the handle names neither.
    EXPECT_EQ(handles.Live(handle), nullptr);
    ASSERT_TRUE(store->AddPreset("Radio", "Newcomer", "http://example.org/new"));
    ASSERT_TRUE(History().Undo());
    const std::vector<std::string> left = Names(List("Radio"));
    EXPECT_EQ(left.back(), "Newcomer");
    EXPECT_EQ(std::count(left.begin(), left.end(), "One"), 0);
}

// The history is the store's, so it is there whatever window made the change, for the run.
TEST_F(StoreHistoryTest, TheStackNamesEachChangeForTheEditMenu) {
    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->DeleteFolder(nullptr, "Jazz"), KQ_OK);
    EXPECT_EQ(History().Stack().undoText().toStdString(), "Delete “Jazz”");
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(History().Stack().redoText().toStdString(), "Delete “Jazz”");
}

} // namespace
} // namespace refhosttest
