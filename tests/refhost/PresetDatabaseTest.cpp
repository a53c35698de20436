/*
 * Exercises the preset library directly on in-memory databases, one for each test, so no rows
 * carry over between tests. The second argument of Open decides whether the sample folders and
 * presets are there at the start. Folders are found by name and then handled by id, which is also
 * what ties a preset row to its folder.
 */
#include <gtest/gtest.h>

#include "refhost/PresetDatabase.h"

namespace {

using refhost::PresetRow;

TEST(PresetDatabaseTest, FolderNamesAreUniqueWithoutRegardToCase) {
    refhost::PresetDatabase db;
    ASSERT_TRUE(db.Open(":memory:", false));
    EXPECT_TRUE(db.Folders().empty());
    bool created = false;
    std::optional<int64_t> jazz = db.EnsureFolder("Jazz", &created);
    ASSERT_TRUE(jazz && created);
    // The flag is still true from the first call, so the check after this one proves that finding
    // an existing folder writes false.
    EXPECT_EQ(db.EnsureFolder("JAZZ", &created), jazz);
    EXPECT_FALSE(created);
    EXPECT_EQ(db.FindFolder("jazz"), jazz);
}

TEST(PresetDatabaseTest, DeletingAFolderDeletesItsPresetsOnly) {
    refhost::PresetDatabase db;
    ASSERT_TRUE(db.Open(":memory:", true));
    const size_t before = db.Presets().size();
    std::optional<int64_t> radio = db.FindFolder("Radio");
    ASSERT_TRUE(radio);
    ASSERT_TRUE(db.DeleteFolder(*radio));
    // The sample Radio folder holds three presets.
    EXPECT_EQ(db.Presets().size(), before - 3);
    for (const PresetRow& row : db.Presets())
        EXPECT_NE(row.folderId, *radio);
}

TEST(PresetDatabaseTest, AMovedPresetGoesToTheEndOfItsNewFolder) {
    refhost::PresetDatabase db;
    ASSERT_TRUE(db.Open(":memory:", true));
    std::vector<PresetRow> rows = db.Presets();
    // A copy, because rows is reassigned below while the old values are still needed.
    const PresetRow first = rows.front();  // Jazz
    std::optional<int64_t> podcasts = db.FindFolder("Podcasts");
    ASSERT_TRUE(db.UpdatePreset(first.id, *podcasts, first.name, first.location));
    rows = db.Presets();
    std::vector<std::string> podcastNames;
    for (const PresetRow& row : rows)
        if (row.folderId == *podcasts)
            podcastNames.push_back(row.name);
    EXPECT_EQ(podcastNames.back(), first.name);
    // Two sample presets and the moved one.
    EXPECT_EQ(podcastNames.size(), 3u);
}

} // namespace
