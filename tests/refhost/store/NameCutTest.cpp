// SPDX-License-Identifier: MIT
// Names cut to the store's limits are cut at whole graphemes, and the user is told.
#include <QFile>

#include "platform/kernel/kqkernel.h"
#include "refhost/HostText.h"
#include "tests/refhost/store/StoreFixture.h"

namespace refhosttest {
namespace {

// Checks cutting by UTF-8 byte limit at two levels. The first test calls the cutting function
// directly with small limits; the second imports a playlist through the store and reads back the
// record's name and the notice shown. Both depend on code page 65001 being in force while text is
// measured, and set it back to 0 afterwards.
const QString kAcute = QString(QChar(0x0301));
// man, zero-width joiner, woman, zero-width joiner, girl: one grapheme of 18 UTF-8 bytes
const QString kFamily = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
// regional indicators D and E: one flag of 8 bytes
const QString kFlag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");

TEST(NameCutTest, ACutNeverSplitsAGrapheme) {
    KqSetCodePage(65001);
    const struct {
        const char* what;
        QString text;
        int bytes;
        // The longest run of whole graphemes within the limit: two accented letters take 3 bytes
        // each, so a limit of 4 keeps one, though the second bare "e" would still fit.
        QString cut;
    } cases[] = {
        {"plain letters", "abcdef", 3, "abc"},
        {"a letter and its combining accent", "e" + kAcute + "e" + kAcute, 4, "e" + kAcute},
        {"two accents on one letter", "ab" + QString("o") + kAcute + QChar(0x0308), 4, "ab"},
        {"a joined emoji sequence", "ab" + kFamily, 12, "ab"},
        {"a joined emoji sequence that fits", "ab" + kFamily, 20, "ab" + kFamily},
        {"a flag", "x" + kFlag + "y", 6, "x"},
        {"a flag that fits", "x" + kFlag + "y", 9, "x" + kFlag},
        {"what fits stays whole", "e" + kAcute, 3, "e" + kAcute},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hosttext::CutToCodePage(c.text, c.bytes), c.cut) << c.what;
    // Reached even after a mismatch, since EXPECT_EQ doesn't leave the test as an ASSERT would.
    KqSetCodePage(0);
}

class NameCutStoreTest : public StoreFixture {
protected:
    void SetUp() override {
        // Set before the fixture opens the store, and reset only after its teardown, so the store
        // never runs under another code page.
        KqSetCodePage(65001);
        StoreFixture::SetUp();
    }
    void TearDown() override {
        StoreFixture::TearDown();
        KqSetCodePage(0);
    }
    std::vector<std::string> Notices() const {
        std::vector<std::string> notices;
        // Asked and Shown run in parallel: the same index gives a dialog's kind and its fields.
        for (qsizetype i = 0; i < answerer.Asked().size(); ++i)
            if (answerer.Asked()[i] == QStringLiteral("notice"))
                notices.push_back(answerer.Shown()[i].value("message").toStdString());
        return notices;
    }
};

TEST_F(NameCutStoreTest, AnImportedTitleOverTheLimitIsCutWholeAndTheUserIsTold) {
    // 253 bytes of letters, then an accented letter of 3: the accent's letter goes with it.
    const QString title = QString(253, QLatin1Char('a')) + "e" + kAcute;
    const QString path = Path("long.m3u8");
    {
        // The inner scope closes the file, flushing it before the import reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\n#EXTINF:-1," + title.toUtf8() + "\nhttp://example.org/long\n"
                   "#EXTINF:-1,Short\nhttp://example.org/short\n");
    }
    // Queued first because the notice comes up during the import call.
    answerer.Queue({"notice", true, {}});
    ASSERT_EQ(store->ImportPlaylist(nullptr, path, "Long"), 2);
    const std::vector<PresetRecord*> listed = List("Long");
    ASSERT_EQ(listed.size(), 2u);
    // The title has 256 bytes; dropping just the accent would leave 254, so 253 proves the "e"
    // went too.
    EXPECT_EQ(std::string(listed[0]->name.c_str()), std::string(253, 'a'));
    const std::vector<std::string> notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("1 name shortened to 255 bytes"), std::string::npos) << notices[0];
}

} // namespace
} // namespace refhosttest
