// SPDX-License-Identifier: MIT
// The library's order as the organize dialog changes it: folders and presets moved, what a
// delete took put back, and all of it as the bar lists it, before and after reopening.
#include <gtest/gtest.h>

#include "platform/kernel/kqkernel.h"
#include "tests/refhost/store/StoreFixture.h"

using namespace refhosttest;
using refhost::kStoreFoldersChanged;
using Strings = std::vector<std::string>;

namespace {

// Runs the store under code page 1252: it is set before the base SetUp and reset to 0 only after
// the base TearDown, so what the fixture builds and takes apart sees the same page as the test.
// The helpers read the order back through the store's lists and count the notices its sink has
// received.
class StoreOrderTest : public StoreFixture {
protected:
    void SetUp() override {
        KqSetCodePage(1252);
        StoreFixture::SetUp();
    }
    void TearDown() override {
        StoreFixture::TearDown();
        KqSetCodePage(0);
    }

    // Names are compared exactly and the first match wins. A miss is recorded with ADD_FAILURE
    // because FAIL returns without a value and so cannot stand in a function that returns a
    // pointer; the test itself goes on with null.
    PresetRecord* Find(const char* folder, const char* name) {
        for (PresetRecord* record : List(folder))
            if (std::string(record->name.c_str()) == name)
                return record;
        ADD_FAILURE() << "no preset " << name << " in " << folder;
        return nullptr;
    }

    // Everything the bar lists, folder by folder in its folder list's order: each preset's
    // folder (as its record names it) and name.
    Strings Enumeration() {
        // A folder without presets adds no entry, so its place has to be checked through
        // FolderNames. The folder part comes from each record instead of the loop, which makes a
        // record still naming its old folder after a move visible.
        Strings all;
        for (const std::string& folder : FolderNames())
            for (PresetRecord* record : List(folder.c_str()))
                all.push_back(std::string(record->folderName.c_str()) + "/" + record->name.c_str());
        return all;
    }

    // Notices with other codes are skipped. The count runs from the start of the test, so callers
    // compare it with an earlier value or expect the running total.
    size_t ChangesHeard() const {
        size_t n = 0;
        for (const Notice& notice : sink.notices)
            n += notice.code == kStoreFoldersChanged ? 1 : 0;
        return n;
    }
};

// The order Jazz starts in. Entry 3 also serves as shorthand for the long name in later
// expectations.
const Strings kJazz = {"Late Night Standards", "Blue Hour Trio - Live", "Cool Jazz Classics",
                       "Saxophone Sessions, Volume Two (Remastered Anniversary Edition)"};

TEST_F(StoreOrderTest, FoldersTakeTheirNewPlaceInTheBarAndInTheLibrary) {
    // The steps build on each other, and a place counts with the folder already taken out. Moving
    // "workout" to 2 in Workout, Jazz, Radio, Podcasts first leaves Jazz, Radio, Podcasts, then
    // puts it before Podcasts. That step also shows that case is ignored in the lookup but kept in
    // the name, and 99 shows that a place past the end means last.
    struct Step {
        const char* folder;
        size_t place;
        Strings order;
    } steps[] = {
        {"Workout", 0, {"Workout", "Jazz", "Radio", "Podcasts"}},
        {"workout", 2, {"Jazz", "Radio", "Workout", "Podcasts"}},
        {"Jazz", 99, {"Radio", "Workout", "Podcasts", "Jazz"}},
        {"Podcasts", 1, {"Radio", "Podcasts", "Workout", "Jazz"}},
    };
    for (const Step& step : steps) {
        const size_t heard = ChangesHeard();
        ASSERT_TRUE(store->MoveFolder(step.folder, step.place)) << store->LastProblem().toStdString();
        EXPECT_EQ(FolderNames(), step.order) << step.folder;
        // One move is one notice, however many folders shift to make room.
        EXPECT_EQ(ChangesHeard(), heard + 1) << step.folder;
        EXPECT_EQ(store->PlaceOfFolder(QString::fromStdString(step.order[0])), 0);
        // The enumeration walks the folders in the same order.
        Strings firstOfEach;
        // Runs of entries from one folder shrink to a single name. A folder whose presets were
        // split by another's would appear twice and fail the comparison.
        for (const std::string& entry : Enumeration()) {
            const std::string folder = entry.substr(0, entry.find('/'));
            if (firstOfEach.empty() || firstOfEach.back() != folder)
                firstOfEach.push_back(folder);
        }
        // Workout holds no presets, so it is left out of what the enumeration can show.
        Strings withPresets;
        for (const std::string& folder : step.order)
            if (folder != "Workout")
                withPresets.push_back(folder);
        EXPECT_EQ(firstOfEach, withPresets) << step.folder;
    }
    Open(true);
    EXPECT_EQ(FolderNames(), (Strings{"Radio", "Podcasts", "Workout", "Jazz"}));
    // Moving folders about leaves the order of the presets inside them alone.
    EXPECT_EQ(Names(List("Jazz")), kJazz);
}

TEST_F(StoreOrderTest, PresetsMoveWithinAndAcrossFoldersAtTheirPlace) {
    // Both pointers are used through all the moves up to the reopening, since a move keeps the
    // record.
    PresetRecord* cool = Find("Jazz", "Cool Jazz Classics");
    PresetRecord* city = Find("Radio", "City Talk FM");
    ASSERT_TRUE(store->MovePreset(cool, "Jazz", 0));
    EXPECT_EQ(Names(List("Jazz")), (Strings{"Cool Jazz Classics", "Late Night Standards",
                                            "Blue Hour Trio - Live", kJazz[3]}));
    // Place 3 is the end here: with the moved preset taken out, three others remain.
    ASSERT_TRUE(store->MovePreset(cool, "Jazz", 3));
    EXPECT_EQ(Names(List("Jazz")), (Strings{"Late Night Standards", "Blue Hour Trio - Live",
                                            kJazz[3], "Cool Jazz Classics"}));
    // Into another folder at a place, and into an empty one; the record stays the same.
    ASSERT_TRUE(store->MovePreset(city, "Podcasts", 1));
    EXPECT_EQ(Names(List("Podcasts")),
              (Strings{"The Science Hour #112", "City Talk FM", "Kitchen Stories"}));
    EXPECT_EQ(Names(List("Radio")), (Strings{"Classical Morning", "World Service Relay"}));
    EXPECT_EQ(List("Podcasts")[1], city);
    // The record is updated along with the list, so its own folder name follows the move.
    EXPECT_STREQ(city->folderName.c_str(), "Podcasts");
    // In an empty folder place 5 comes down to 0, the only one there is.
    ASSERT_TRUE(store->MovePreset(cool, "Workout", 5));
    EXPECT_EQ(List("Workout"), std::vector<PresetRecord*>{cool});
    EXPECT_EQ(store->PlaceOfPreset(city), 1);
    // Four moves so far, two within Jazz and two across folders, with one notice for each.
    EXPECT_EQ(ChangesHeard(), 4u);
    const Strings enumeration = Enumeration();
    EXPECT_EQ(enumeration, (Strings{"Jazz/Late Night Standards", "Jazz/Blue Hour Trio - Live",
                                    "Jazz/" + kJazz[3], "Radio/Classical Morning",
                                    "Radio/World Service Relay", "Podcasts/The Science Hour #112",
                                    "Podcasts/City Talk FM", "Podcasts/Kitchen Stories",
                                    "Workout/Cool Jazz Classics"}));
    // A move to where it stands changes nothing and tells nobody.
    ASSERT_TRUE(store->MovePreset(city, "Podcasts", 1));
    EXPECT_EQ(ChangesHeard(), 4u);

    Open(true);
    EXPECT_EQ(Enumeration(), enumeration);
    // A preset added later goes after the ones placed.
    ASSERT_NE(store->AddPreset("Podcasts", "New One", "http://example.org/new"), nullptr);
    EXPECT_EQ(Names(List("Podcasts")).back(), "New One");
}

TEST_F(StoreOrderTest, WhatADeleteTookComesBackAtItsPlace) {
    // A folder with its presets, in their order, between the same neighbours.
    ASSERT_TRUE(store->MovePreset(Find("Jazz", "Cool Jazz Classics"), "Jazz", 0));
    const Strings jazz = Names(List("Jazz"));
    std::optional<refhost::PresetStore::FolderCopy> copy = store->CopyOfFolder("Jazz");
    ASSERT_TRUE(copy);
    ASSERT_TRUE(store->MoveFolder("Jazz", 1));
    // Taken again because a copy keeps the place the folder had at that time: the first one dates
    // from when Jazz stood at 0, and the restore below must put it at 1.
    copy = store->CopyOfFolder("Jazz");
    ASSERT_TRUE(store->RemoveFolder("Jazz"));
    EXPECT_EQ(FolderNames(), (Strings{"Radio", "Podcasts", "Workout"}));
    const size_t heard = ChangesHeard();
    std::vector<PresetRecord*> restored;
    ASSERT_TRUE(store->RestoreFolder(*copy, &restored)) << store->LastProblem().toStdString();
    // The folder and its four presets come back under a single notice.
    EXPECT_EQ(ChangesHeard(), heard + 1);
    EXPECT_EQ(FolderNames(), (Strings{"Radio", "Jazz", "Podcasts", "Workout"}));
    EXPECT_EQ(Names(List("Jazz")), jazz);
    EXPECT_EQ(restored, List("Jazz"));
    // Entry 1 is "Late Night Standards", as "Cool Jazz Classics" was moved ahead of it. Its
    // location has to survive the delete as well as its name.
    EXPECT_EQ(std::string(restored[1]->location.c_str()), "http://radio.example.org/jazz/standards");

    // A preset, at its place in its folder.
    PresetRecord* middle = Find("Radio", "Classical Morning");
    std::optional<refhost::PresetStore::PresetCopy> one = store->CopyOfPreset(middle);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->place, 1u);
    // From here on the record to use is the one RestorePreset returns, not the removed one.
    ASSERT_TRUE(store->RemovePreset(middle));
    PresetRecord* back = store->RestorePreset("Radio", *one);
    ASSERT_NE(back, nullptr) << store->LastProblem().toStdString();
    EXPECT_EQ(Names(List("Radio")), (Strings{"City Talk FM", "Classical Morning", "World Service Relay"}));
    EXPECT_EQ(List("Radio")[1], back);

    Open(true);
    EXPECT_EQ(FolderNames(), (Strings{"Radio", "Jazz", "Podcasts", "Workout"}));
    EXPECT_EQ(Names(List("Jazz")), jazz);
    EXPECT_EQ(Names(List("Radio")), (Strings{"City Talk FM", "Classical Morning", "World Service Relay"}));
}

// What the library held goes back as it was, even where a user could not have typed it: a
// folder name this code page cannot show, a preset name longer than the list takes.
TEST_F(StoreOrderTest, WhatADeleteTookComesBackWholeBeyondWhatCanBeTyped) {
    const std::string greek = "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac";
    const std::string longName(300, 'n');
    // The folder and preset are written through the database class, not through the store's own
    // calls for adding.
    Prepare([&](refhost::PresetDatabase& library) {
        std::optional<int64_t> folder = library.EnsureFolder(greek);
        ASSERT_TRUE(folder && library.AddPreset(*folder, longName, "media/long.ogg"));
    });
    const QString name = QString::fromStdString(greek);
    std::optional<refhost::PresetStore::FolderCopy> copy = store->CopyOfFolder(name);
    ASSERT_TRUE(copy);
    // Whatever form the Greek name takes in this list, the restored folder must show the same one
    // at the same place.
    const Strings shown = FolderNames();
    ASSERT_TRUE(store->RemoveFolder(name));
    ASSERT_TRUE(store->RestoreFolder(*copy)) << store->LastProblem().toStdString();
    EXPECT_EQ(FolderNames(), shown);
    ASSERT_TRUE(store->RemovePreset(store->RecordsOf(name).at(0)));
    // A preset inside a folder copy can also be restored by itself, into the folder named in the
    // call.
    ASSERT_NE(store->RestorePreset(name, copy->presets[0]), nullptr) << store->LastProblem().toStdString();
    Open(true);
    // The name is checked in a fresh copy after reopening, so all 300 characters must have reached
    // the library and come back.
    std::optional<refhost::PresetStore::FolderCopy> reread = store->CopyOfFolder(name);
    ASSERT_TRUE(reread);
    ASSERT_EQ(reread->presets.size(), 1u);
    EXPECT_EQ(reread->presets[0].name.toStdString(), longName);
    EXPECT_EQ(reread->place, copy->place);
}

TEST_F(StoreOrderTest, RefusedChangesSayWhyAndChangeNothing) {
    ASSERT_TRUE(store->CopyOfFolder("Radio"));
    const refhost::PresetStore::FolderCopy radio = *store->CopyOfFolder("Radio");
    PresetRecord* cool = Find("Jazz", "Cool Jazz Classics");
    // The changes are lambdas, so each runs in the loop below and not while the table is built.
    // The expected texts quote the stored spelling: renaming to "radio" is refused with "Radio". A
    // name of blanks alone counts as no name.
    struct Case {
        const char* what;
        std::function<bool()> change;
        std::string problem;
    } cases[] = {
        {"folder renamed to a taken name", [&] { return store->RenameFolder("Jazz", "radio"); },
         "There is a folder named \"Radio\" already."},
        {"folder renamed to nothing", [&] { return store->RenameFolder("Jazz", "  "); },
         "A folder needs a name."},
        {"preset renamed to nothing", [&] { return store->RenamePreset(cool, ""); },
         "A preset needs a name and a location."},
        {"moved to no folder", [&] { return store->MovePreset(cool, "Nowhere", 0); },
         "There is no folder named \"Nowhere\" in the library."},
        {"folder put back over one of its name", [&] { return store->RestoreFolder(radio); },
         "There is a folder named \"Radio\" already."},
        {"folder moved that is not there", [&] { return store->MoveFolder("Nowhere", 0); },
         "There is no folder named \"Nowhere\" in the library."},
    };
    // Taken once before all the cases, so a change left by one of them also fails those after it.
    const Strings folders = FolderNames();
    const Strings enumeration = Enumeration();
    for (const Case& c : cases) {
        // Counts notices of every code, not just folder changes, as a refusal must send none at
        // all.
        const size_t heard = sink.notices.size();
        EXPECT_FALSE(c.change()) << c.what;
        EXPECT_EQ(store->LastProblem().toStdString(), c.problem) << c.what;
        EXPECT_EQ(sink.notices.size(), heard) << c.what;
        EXPECT_EQ(FolderNames(), folders) << c.what;
        EXPECT_EQ(Enumeration(), enumeration) << c.what;
    }
}

TEST_F(StoreOrderTest, AMoveTheLibraryCannotTakeLeavesTheOrderAsItWas) {
    PresetRecord* cool = Find("Jazz", "Cool Jazz Classics");
    const Strings folders = FolderNames();
    const Strings enumeration = Enumeration();
    {
        // Holds the library for this block only; the reopening further down happens after it has
        // gone out of scope.
        LibraryLock lock(LibraryPath());
        EXPECT_FALSE(store->MoveFolder("Workout", 0));
        EXPECT_NE(store->LastProblem().indexOf("locked by another program"), -1)
            << store->LastProblem().toStdString();
        EXPECT_FALSE(store->MovePreset(cool, "Radio", 0));
        EXPECT_NE(store->LastProblem().indexOf("The preset could not be moved"), -1);
        EXPECT_EQ(store->RestorePreset("Radio", {"X", "http://example.org/x", 0}), nullptr);
        std::optional<refhost::PresetStore::FolderCopy> copy = store->CopyOfFolder("Radio");
        // Under its own name the folder would be refused as already there, and the lock would not
        // be what stops it.
        copy->name = "Radio 2";
        EXPECT_FALSE(store->RestoreFolder(*copy));
    }
    EXPECT_TRUE(sink.notices.empty());
    EXPECT_EQ(FolderNames(), folders);
    EXPECT_EQ(Enumeration(), enumeration);
    // The failed move must leave the record in memory alone too, not just the lists.
    EXPECT_STREQ(cool->folderName.c_str(), "Jazz");
    // Reopening compares against what the library itself holds, where a half-written move would
    // show.
    Open(true);
    EXPECT_EQ(FolderNames(), folders);
    EXPECT_EQ(Enumeration(), enumeration);
}

TEST_F(StoreOrderTest, TheOrganizersDeleteAsksTheBarsQuestions) {
    PresetRecord* cool = Find("Jazz", "Cool Jazz Classics");
    // Six refusals, one for each call below: a delete and a bare confirmation for each of three
    // subjects.
    for (int i = 0; i < 6; ++i)
        answerer.Queue({"confirmDelete", false, {}});
    // Declining is not an error: the delete reports KQ_OK though nothing was removed, while the
    // confirm call returns false.
    ASSERT_EQ(store->DeleteFolder(nullptr, "Jazz"), KQ_OK);
    EXPECT_FALSE(store->ConfirmFolderDelete(nullptr, "Jazz"));
    ASSERT_EQ(store->DeleteFolder(nullptr, "Workout"), KQ_OK);
    EXPECT_FALSE(store->ConfirmFolderDelete(nullptr, "Workout"));
    ASSERT_EQ(store->DeletePreset(cool), KQ_OK);
    EXPECT_FALSE(store->ConfirmPresetDelete(nullptr, cool));
    ASSERT_EQ(answerer.Asked().size(), 6);
    // The count of presets is part of the question only for a folder that has some, so the empty
    // Workout gets the shorter text.
    const char* questions[] = {"Delete the folder \"Jazz\" and its 4 presets?",
                               "Delete the folder \"Workout\"?",
                               "Delete the preset \"Cool Jazz Classics\"?"};
    // The calls come in pairs, so i / 2 picks the text: questions 0 and 1 are about Jazz, 2 and 3
    // about Workout, 4 and 5 about the preset.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ShownField(i, "message").toStdString(), questions[i / 2]) << i;
    EXPECT_EQ(FolderNames().size(), 4u);
}

} // namespace
