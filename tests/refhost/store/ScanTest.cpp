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
    // A second of silence at `relative` under the collection, with these tags (none when
    // both are empty).
    bool MakeClip(const QString& relative, const QString& artist, const QString& title) {
        const QString path = Path("collection/") + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QStringList arguments{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                              "anullsrc=r=8000:cl=mono", "-t", "0.2"};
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
