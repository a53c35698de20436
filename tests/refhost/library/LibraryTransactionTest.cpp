// SPDX-License-Identifier: MIT
// One gesture's changes, all or none: what a transaction wrote stays only when its Commit
// worked, and a way out of a change without one leaves the library as it was.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

#include "refhost/library/LibraryTransaction.h"
#include "refhost/library/PresetDatabase.h"

namespace {

TEST(LibraryTransactionTest, OnlyACommittedTransactionKeepsItsChanges) {
    refhost::PresetDatabase db;
    ASSERT_TRUE(db.Open(":memory:", false));
    {
        refhost::LibraryTransaction left(db);
        ASSERT_TRUE(left.Begun());
        ASSERT_TRUE(db.EnsureFolder("Gone"));
    }
    EXPECT_FALSE(db.FindFolder("Gone"));
    {
        refhost::LibraryTransaction kept(db);
        ASSERT_TRUE(db.EnsureFolder("Kept"));
        EXPECT_TRUE(kept.Commit());
        // Nothing is left to commit, or to undo when it goes.
        EXPECT_FALSE(kept.Commit());
    }
    EXPECT_TRUE(db.FindFolder("Kept"));
    // The next one begins, so the last one left no write lock behind.
    refhost::LibraryTransaction next(db);
    EXPECT_TRUE(next.Begun());
}

TEST(LibraryTransactionTest, ALibraryLockedByAnotherProgramBeginsNothingAndSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("presets.sqlite").toStdString();
    refhost::LibraryOpenSettings quick;
    quick.busyTimeoutMilliseconds = 50;
    refhost::PresetDatabase holder, waiting;
    ASSERT_TRUE(holder.Open(path, false, quick)) << holder.LastError();
    ASSERT_TRUE(waiting.Open(path, false, quick)) << waiting.LastError();
    refhost::LibraryTransaction held(holder);
    ASSERT_TRUE(held.Begun());
    refhost::LibraryTransaction refused(waiting);
    EXPECT_FALSE(refused.Begun());
    EXPECT_FALSE(refused.Commit());
    EXPECT_FALSE(waiting.LastError().empty());
}

} // namespace
