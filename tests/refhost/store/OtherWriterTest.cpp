// SPDX-License-Identifier: MIT
// Two writers, one library: what another program (another host over the same file, a sync
// tool) writes is read again by the store, whose records of the presets still there stay
// the ones the bar holds, and whose edits then work on the library as it is.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <optional>

#include "tests/refhost/store/StoreFixture.h"

namespace {

using refhosttest::StoreFixture;

class OtherWriterTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_TRUE(store->CreateFolder(QStringLiteral("Mine")));
        for (const char* name : {"One", "Two", "Three"})
            ASSERT_NE(store->AddPreset(QStringLiteral("Mine"), QString::fromLatin1(name),
                                       QStringLiteral("http://127.0.0.1/") + QString::fromLatin1(name)),
                      nullptr);
        ASSERT_TRUE(other.Open(LibraryPath(), false)) << other.LastError();
        sink.notices.clear();
    }
    int64_t IdOf(const char* name) {
        for (const refhost::PresetRow& row : other.Presets())
            if (row.name == name)
                return row.id;
        ADD_FAILURE() << "no preset " << name;
        return 0;
    }
    QStringList Names(const QString& folder) const {
        QStringList names;
        for (PresetRecord* record : store->RecordsOf(folder))
            names << store->CopyOfPreset(record)->name;
        return names;
    }

    refhost::PresetDatabase other;  // the other program's connection
};

TEST_F(OtherWriterTest, NothingIsReadAgainWhileOnlyTheStoreItselfWrites) {
    ASSERT_TRUE(store->RenameFolder(QStringLiteral("Mine"), QStringLiteral("Ours")));
    sink.notices.clear();
    EXPECT_FALSE(store->NoticeOtherWriters());
    EXPECT_TRUE(sink.notices.empty());
}

TEST_F(OtherWriterTest, AnotherProgramsChangesAreReadAgainAndTheRecordsStillThereStay) {
    const std::vector<PresetRecord*> before = store->RecordsOf(QStringLiteral("Mine"));
    ASSERT_EQ(before.size(), 3u);
    const std::optional<int64_t> mine = other.FindFolder("Mine");
    ASSERT_TRUE(mine);
    // Two goes, Three is renamed and a preset comes; a folder comes beside.
    ASSERT_TRUE(other.DeletePreset(IdOf("Two")));
    ASSERT_TRUE(other.UpdatePreset(IdOf("Three"), *mine, "Third", "http://127.0.0.1/Three"));
    ASSERT_TRUE(other.AddPreset(*mine, "Four", "http://127.0.0.1/Four"));
    ASSERT_TRUE(other.EnsureFolder("Theirs"));

    QStringList changed;
    ASSERT_TRUE(store->NoticeOtherWriters(&changed));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("Mine"), QStringLiteral("Theirs")}));
    EXPECT_EQ(Names(QStringLiteral("Mine")),
              (QStringList{QStringLiteral("One"), QStringLiteral("Third"), QStringLiteral("Four")}));
    EXPECT_TRUE(store->FolderNames().contains(QStringLiteral("Theirs")));
    const std::vector<PresetRecord*> after = store->RecordsOf(QStringLiteral("Mine"));
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_STREQ(after[1]->name.c_str(), "Third");
    EXPECT_EQ(store->PlaceOfPreset(before[1]), -1);
    ASSERT_EQ(sink.notices.size(), 1u);
    EXPECT_EQ(sink.notices[0].code, refhost::kStoreFoldersChanged);
    // Once read, the same change is not read again.
    EXPECT_FALSE(store->NoticeOtherWriters());
}

TEST_F(OtherWriterTest, MovingAPresetAfterAnotherProgramDeletedItsNeighbourMovesIt) {
    const std::vector<PresetRecord*> before = store->RecordsOf(QStringLiteral("Mine"));
    ASSERT_TRUE(other.DeletePreset(IdOf("Two")));
    // The move comes before any timer looked: the store looks itself.
    ASSERT_TRUE(store->MovePreset(before[2], QStringLiteral("Mine"), 0)) << qPrintable(store->LastProblem());
    EXPECT_TRUE(store->LastProblem().isEmpty());
    EXPECT_EQ(Names(QStringLiteral("Mine")), (QStringList{QStringLiteral("Three"), QStringLiteral("One")}));
    // And the library holds what the store shows.
    std::vector<std::string> written;
    for (const refhost::PresetRow& row : other.Presets())
        if (row.folderName == "Mine")
            written.push_back(row.name);
    EXPECT_EQ(written, (std::vector<std::string>{"Three", "One"}));
}

TEST_F(OtherWriterTest, APresetAnotherProgramDeletedIsToldAsGoneWhenMoved) {
    PresetRecord* two = store->RecordsOf(QStringLiteral("Mine"))[1];
    ASSERT_TRUE(other.DeletePreset(IdOf("Two")));
    EXPECT_FALSE(store->MovePreset(two, QStringLiteral("Mine"), 0));
    EXPECT_EQ(store->LastProblem(),
              QStringLiteral("Another program deleted the preset \"Two\"; nothing was changed."));
    EXPECT_EQ(Names(QStringLiteral("Mine")), (QStringList{QStringLiteral("One"), QStringLiteral("Three")}));
}

TEST_F(OtherWriterTest, AFolderAnotherProgramDeletedGoesWithItsRecords) {
    const std::vector<PresetRecord*> before = store->RecordsOf(QStringLiteral("Mine"));
    ASSERT_TRUE(other.DeleteFolder(*other.FindFolder("Mine")));
    QStringList changed;
    ASSERT_TRUE(store->NoticeOtherWriters(&changed));
    EXPECT_EQ(changed, QStringList{QStringLiteral("Mine")});
    EXPECT_FALSE(store->FolderNames().contains(QStringLiteral("Mine")));
    for (PresetRecord* record : before)
        EXPECT_EQ(store->PlaceOfPreset(record), -1);
}

} // namespace
