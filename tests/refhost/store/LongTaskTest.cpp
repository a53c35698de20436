// SPDX-License-Identifier: MIT
// Imports, scans and exports of any size: a playlist of a hundred thousand entries goes in
// whole, and each task can be stopped at any of its stages (reading, checking, writing),
// which leaves the library row for row, the history and the disk as they were; a person sees
// a progress dialog whose Cancel stops the task, a script stops it by its answer.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "refhost/store/StoreCommands.h"
#include "tests/refhost/store/StoreFixture.h"

namespace refhosttest {
namespace {

using Rows = std::vector<std::tuple<std::string, std::string, std::string>>;

QByteArray M3u(int count, const char* prefix = "http://example.org/") {
    QByteArray bytes = "#EXTM3U\n";
    bytes.reserve(count * 48);
    for (int i = 1; i <= count; ++i)
        bytes += "#EXTINF:-1,Entry " + QByteArray::number(i) + "\n" + prefix +
                 QByteArray::number(i) + "\n";
    return bytes;
}

class LongTaskTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        store->SetLibraryDirectory(dir.path());
    }

    QString Write(const char* name, const QByteArray& bytes) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return Path(name);
    }

    // The library as a new run of the host would read it: every folder, every preset.
    Rows Library() {
        Rows rows;
        for (const refhost::FolderRow& folder : db->Folders())
            rows.emplace_back(folder.name, "", "");
        for (const refhost::PresetRow& row : db->Presets())
            rows.emplace_back(row.folderName, row.name, row.location);
        return rows;
    }

    // Where the history stands: how many commands, which is next, and what undo and redo say.
    std::tuple<int, int, std::string, std::string> History() {
        QUndoStack& stack = store->History().Stack();
        return {stack.count(), stack.index(), stack.undoText().toStdString(),
                stack.redoText().toStdString()};
    }

    // A history with something to undo and something to redo, which a task that was stopped
    // must leave as it is.
    void MakeHistory() {
        ASSERT_EQ(store->ImportPlaylist(nullptr, Write("first.m3u8", M3u(3)), "First"), 3);
        ASSERT_EQ(store->ImportPlaylist(nullptr, Write("second.m3u8", M3u(2)), "Second"), 2);
        ASSERT_TRUE(store->History().Undo());
        ASSERT_TRUE(store->History().Stack().canRedo());
    }

    QStringList Files() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

TEST_F(LongTaskTest, AHundredThousandEntryPlaylistImportsWholeAndUndoesAsOne) {
    const QString path = Write("big.m3u8", M3u(100000));
    const auto before = History();
    const size_t presets = db->Presets().size();
    // A script that speaks of the task lets it run with "answer progress".
    answerer.Queue({"progress", true, {}});
    EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Big"), 100000) << testing::PrintToString(Errors());
    EXPECT_FALSE(answerer.Pending());
    EXPECT_EQ(answerer.Asked(), QStringList{"progress"});
    EXPECT_EQ(ShownField(0, "title"), QStringLiteral("Import Playlist"));
    const std::vector<PresetRecord*> records = store->RecordsOf("Big");
    ASSERT_EQ(records.size(), 100000u);
    EXPECT_STREQ(records.front()->name.c_str(), "Entry 1");
    EXPECT_STREQ(records.back()->name.c_str(), "Entry 100000");
    EXPECT_STREQ(records.back()->location.c_str(), "http://example.org/100000");
    EXPECT_EQ(db->Presets().size(), presets + 100000);
    EXPECT_EQ(Codes(), std::vector<int32_t>{refhost::kStoreFoldersChanged});
    EXPECT_EQ(std::get<0>(History()), std::get<0>(before) + 1);
    ASSERT_TRUE(store->History().Undo());
    EXPECT_FALSE(db->FindFolder("Big"));
    EXPECT_EQ(db->Presets().size(), presets);
}

// Stopped at each stage, and at the last step of the write, just before it would be kept:
// into a new folder (none is made) and into one that is there (nothing is added).
TEST_F(LongTaskTest, AnImportStoppedAtAnyStageLeavesTheLibraryAndTheHistoryAsTheyWere) {
    MakeHistory();
    // 5000 entries: several pieces of reading, five steps of checking, five of writing and
    // the last one before the write is kept.
    const QString path = Write("stopped.m3u8", M3u(5000));
    const struct {
        const char* stage;
        const char* step;
        const char* folder;
    } cases[] = {
        {"reading", "1", "New"},   {"reading", "4", "New"},  {"checking", "2", "New"},
        {"writing", "1", "New"},   {"writing", "3", "Jazz"}, {"writing", "6", "New"},
        {"writing", "6", "Jazz"},  {"", "1", "Jazz"},
    };
    for (const auto& c : cases) {
        const Rows library = Library();
        const auto history = History();
        sink.notices.clear();
        const qsizetype asked = answerer.Asked().size();
        answerer.Queue({"progress", false, {{"stage", c.stage}, {"step", c.step}}});
        EXPECT_EQ(store->ImportPlaylist(nullptr, path, c.folder), -1) << c.stage << " " << c.step;
        EXPECT_EQ(Library(), library) << c.stage << " " << c.step << " " << c.folder;
        EXPECT_EQ(History(), history) << c.stage << " " << c.step;
        EXPECT_TRUE(sink.notices.empty()) << c.stage << " " << c.step;
        EXPECT_TRUE(store->LastProblem().isEmpty()) << store->LastProblem().toStdString();
        // Nothing is told of a cancel: the one question asked was the task's own.
        EXPECT_EQ(answerer.Asked().mid(asked), QStringList{"progress"}) << c.stage << " " << c.step;
    }
    EXPECT_FALSE(db->FindFolder("New"));
    // A step past the last one of the stage stops nothing.
    answerer.Queue({"progress", false, {{"stage", "writing"}, {"step", "7"}}});
    EXPECT_EQ(store->ImportPlaylist(nullptr, path, "New"), 5000);
    EXPECT_EQ(store->History().Stack().undoText(), QStringLiteral("Import Playlist"));
}

TEST_F(LongTaskTest, AScanStoppedAtAnyStageLeavesNoFolderAndNoPresets) {
    MakeHistory();
    ASSERT_TRUE(QDir(dir.path()).mkpath("music/sub"));
    for (int i = 0; i < 150; ++i)
        Write(qPrintable(QStringLiteral("music/%1track %2.mp3").arg(i % 2 ? "sub/" : "").arg(i, 3, 10, QLatin1Char('0'))),
              "x");
    const struct {
        const char* stage;
        const char* step;
    } cases[] = {{"finding", "1"}, {"reading", "3"}, {"checking", "1"}, {"writing", "1"}, {"writing", "2"}};
    for (const auto& c : cases) {
        const Rows library = Library();
        const auto history = History();
        answerer.Queue({"progress", false, {{"stage", c.stage}, {"step", c.step}}});
        EXPECT_EQ(store->ScanDirectory("Scanned", Path("music"), nullptr, true), -1) << c.stage;
        EXPECT_EQ(Library(), library) << c.stage;
        EXPECT_EQ(History(), history) << c.stage;
        EXPECT_TRUE(store->LastProblem().isEmpty()) << c.stage;
        EXPECT_FALSE(answerer.Pending()) << c.stage;
    }
    EXPECT_FALSE(db->FindFolder("Scanned"));
    answerer.Queue({"progress", true, {}});
    EXPECT_EQ(store->ScanDirectory("Scanned", Path("music"), nullptr, true), 150);
    EXPECT_EQ(store->RecordsOf("Scanned").size(), 150u);
    EXPECT_EQ(ShownField(answerer.Asked().size() - 1, "title"), QStringLiteral("Scan Directory"));
}

// An export is written beside its file and takes its name at the end: stopped, it leaves no
// file, no temporary one, and a file of that name as it was.
TEST_F(LongTaskTest, AnExportStoppedWhileWritingLeavesNoFileAndTheOldOneAsItWas) {
    ASSERT_EQ(store->ImportPlaylist(nullptr, Write("source.m3u8", M3u(5000)), "Source"), 5000);
    const QStringList files = Files();
    for (const char* type : {"m3u8", "pls", "xspf"}) {
        answerer.Queue({"exportFile", true, {{"file", Path("out")}, {"type", type}}});
        answerer.Queue({"progress", false, {{"stage", "writing"}, {"step", "3"}}});
        EXPECT_EQ(store->ExportFolder(nullptr, "Source"), KQ_E_FAIL) << type;
        EXPECT_EQ(Files(), files) << type;
        EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    }
    const QByteArray kept = "#EXTM3U\nhttp://example.org/kept\n";
    Write("kept.m3u8", kept);
    const QStringList withKept = Files();
    // At the last step, when all is written but the file has not taken its name yet.
    answerer.Queue({"exportFile", true, {{"file", Path("kept.m3u8")}}});
    answerer.Queue({"progress", false, {{"stage", "writing"}, {"step", "5"}}});
    EXPECT_EQ(store->ExportFolder(nullptr, "Source"), KQ_E_FAIL);
    EXPECT_EQ(Files(), withKept);
    QFile file(Path("kept.m3u8"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kept);
    file.close();
    // Let run, it replaces the file with the whole folder.
    answerer.Queue({"exportFile", true, {{"file", Path("kept.m3u8")}}});
    EXPECT_EQ(store->ExportFolder(nullptr, "Source"), KQ_OK);
    EXPECT_EQ(Files(), withKept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("http://example.org/5000\n"));
}

// A person: the dialog comes after the delay, with the task's title and a Cancel button that
// stops it; before the delay nothing is shown.
class PersonTaskTest : public LongTaskTest {
protected:
    void SetUp() override {
        LongTaskTest::SetUp();
        person = std::make_unique<refhost::HostDialogs>();
        store->RemoveSink(&sink);
        store = std::make_unique<refhost::PresetStore>(*db, *person);
        store->SetLibraryDirectory(dir.path());
        store->AddSink(&sink);
    }
    void TearDown() override {
        LongTaskTest::TearDown();
        store.reset();
    }

    // Watches the screen while the task runs: what progress dialog it showed, and clicks its
    // Cancel when asked to. Any other dialog is closed, so that the test never waits on one.
    struct Watch {
        QTimer timer;
        QStringList shown;
        QStringList others;
        explicit Watch(bool cancel) {
            timer.setInterval(5);
            QObject::connect(&timer, &QTimer::timeout, [this, cancel] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (!top->isVisible())
                        continue;
                    if (auto* progress = qobject_cast<QProgressDialog*>(top)) {
                        if (!shown.contains(progress->windowTitle()))
                            shown << progress->windowTitle();
                        if (cancel)
                            if (auto* button = progress->findChild<QPushButton*>())
                                button->click();
                    } else if (auto* dialog = qobject_cast<QDialog*>(top)) {
                        others << dialog->objectName();
                        dialog->reject();
                    }
                }
            });
            timer.start();
        }
    };
    std::unique_ptr<refhost::HostDialogs> person;
};

TEST_F(PersonTaskTest, ThePersonsCancelStopsTheImportAndLeavesNothing) {
    person->SetTaskDelay(0);
    const QString path = Write("big.m3u8", M3u(100000));
    const Rows library = Library();
    const auto history = History();
    Watch watch(true);
    EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Big"), -1);
    EXPECT_EQ(watch.shown, QStringList{"Import Playlist"});
    EXPECT_TRUE(watch.others.isEmpty()) << watch.others.join(' ').toStdString();
    EXPECT_EQ(Library(), library);
    EXPECT_EQ(History(), history);
    // Gone with the task.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(top) && top->isVisible());
}

TEST_F(PersonTaskTest, NothingIsShownBeforeTheDelay) {
    // Longer than the import could ever take.
    person->SetTaskDelay(24 * 3600 * 1000);
    const QString path = Write("big.m3u8", M3u(20000));
    Watch watch(true);
    EXPECT_EQ(store->ImportPlaylist(nullptr, path, "Big"), 20000);
    EXPECT_TRUE(watch.shown.isEmpty());
    EXPECT_TRUE(watch.others.isEmpty()) << watch.others.join(' ').toStdString();
}

} // namespace
} // namespace refhosttest
