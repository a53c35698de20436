// SPDX-License-Identifier: MIT
// A scan looks into subfolders when asked (as an Artist/Album collection needs) and names
// presets from their files' tags. The tagged files are made by ffmpeg at test time.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "platform/kernel/kqkernel.h"
#include "tests/refhost/store/StoreFixture.h"

namespace refhosttest {
namespace {

class ScanTest : public StoreFixture {
protected:
    void SetUp() override {
        KqSetCodePage(65001);
        StoreFixture::SetUp();
    }
    void TearDown() override {
        StoreFixture::TearDown();
        KqSetCodePage(0);
    }
    // Silence at `relative` under the collection, with these tags (none when both are
    // empty), a fifth of a second long unless `seconds` says otherwise.
    bool MakeClip(const QString& relative, const QString& artist, const QString& title,
                  const char* seconds = "0.2") {
        const QString path = Path("collection/") + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QStringList arguments{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                              "anullsrc=r=8000:cl=mono", "-t", seconds};
        if (!artist.isEmpty())
            arguments << "-metadata" << "artist=" + artist;
        if (!title.isEmpty())
            arguments << "-metadata" << "title=" + title;
        arguments << path;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        return ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0;
    }
};

TEST_F(ScanTest, SubfoldersAreLookedIntoAndTagsNameThePresets) {
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed: no tagged files can be made";
    ASSERT_TRUE(MakeClip("Band/First Album/01.ogg", "The Band", "Opening"));
    ASSERT_TRUE(MakeClip("Band/First Album/02.ogg", "", "Only A Title"));
    ASSERT_TRUE(MakeClip("Band/Second Album/01.mp3", "The Band", QString::fromUtf8("Caf\xc3\xa9 Song")));
    ASSERT_TRUE(MakeClip("loose track.ogg", "", ""));

    // Only the top: the loose file, named from its file name as it has no tags.
    EXPECT_EQ(store->ScanDirectory("Top", Path("collection"), nullptr, false), 1);
    EXPECT_EQ(Names(List("Top")), (std::vector<std::string>{"loose track"}));

    EXPECT_EQ(store->ScanDirectory("Deep", Path("collection"), nullptr, true), 4);
    EXPECT_EQ(Names(List("Deep")),
              (std::vector<std::string>{"The Band \xe2\x80\x93 Opening", "Only A Title",
                                        "The Band \xe2\x80\x93 Caf\xc3\xa9 Song", "loose track"}));
}

// A scanned file keeps how long it plays, so that an export of the folder writes it; a file
// whose headers say nothing is kept without one.
TEST_F(ScanTest, ScannedFilesKeepTheirLengths) {
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed: no media can be made";
    ASSERT_TRUE(MakeClip("a.ogg", "", "Three Seconds", "3"));
    ASSERT_TRUE(MakeClip("b.flac", "", "", "1.5"));
    {
        QFile broken(Path("collection/c.mp3"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not audio at all");
    }
    ASSERT_EQ(store->ScanDirectory("Timed", Path("collection"), nullptr, false), 3);
    std::vector<int64_t> lengths;
    for (const refhost::PresetRow& row : db->Presets())
        if (row.folderName == "Timed")
            lengths.push_back(row.lengthMs.value_or(-1));
    ASSERT_EQ(lengths.size(), 3u);
    EXPECT_NEAR(lengths[0], 3000, 100);
    EXPECT_NEAR(lengths[1], 1500, 100);
    EXPECT_EQ(lengths[2], -1);
}

// The bar's scan asks with subfolders on by default; a script's answer turns them off.
TEST_F(ScanTest, TheScanDialogOffersSubfoldersOnAndTheAnswerDecides) {
    QDir().mkpath(Path("collection/inner"));
    for (const char* name : {"collection/top.mp3", "collection/inner/deep.mp3"}) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    answerer.Queue({"scanFolder", true, {{"directory", Path("collection")}}});
    EXPECT_EQ(store->ScanFolder(nullptr, "Workout"), 2);
    EXPECT_EQ(ShownField(0, "subfolders").toStdString(), "1");
    answerer.Queue({"scanFolder", true, {{"directory", Path("collection")}, {"subfolders", "0"}}});
    EXPECT_EQ(store->ScanFolder(nullptr, "Radio"), 1);
    EXPECT_EQ(Names(List("Radio")).back(), "top");
}

} // namespace
} // namespace refhosttest
