// SPDX-License-Identifier: MIT
// Two stores, each over its own connection, on one library file: one writes while the other
// still shows what it read before. The second writer's edit either goes on and the library
// ends up holding both, or it is refused with words naming what the first changed, writes
// nothing, and shows the library as it is now.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "refhost/library/PresetDatabase.h"
#include "refhost/store/PresetStore.h"
#include "refhost/store/StoreCommands.h"
#include "refhost/ui/DialogAnswerer.h"
#include "refhost/ui/HostDialogs.h"
#include "tests/refhost/store/StoreFixture.h"

namespace {

using refhost::PresetStore;

// The library's folders in order, each with its presets' names in order.
using Snapshot = std::vector<std::pair<QString, QStringList>>;

// Turns a snapshot into one line, such as "Jazz[Blue,Green,Red] Talk[News] Empty[]". An empty
// folder keeps its brackets, so its loss shows, and since both orders are kept, a preset or folder
// in the wrong place makes the strings differ too.
std::string Show(const Snapshot& snapshot) {
    QStringList parts;
    for (const auto& [folder, presets] : snapshot)
        parts << folder + QStringLiteral("[") + presets.join(QStringLiteral(",")) + QStringLiteral("]");
    return parts.join(QStringLiteral(" ")).toStdString();
}

// The match is exact, case included, and the first folder in order wins. A null string means no
// folder holds the preset; Has is built on that, so a folder with an empty name would count as no
// folder.
QString FolderHolding(const Snapshot& snapshot, const QString& preset) {
    for (const auto& [folder, presets] : snapshot)
        if (presets.contains(preset))
            return folder;
    return QString();
}

bool HasFolder(const Snapshot& snapshot, const QString& name) {
    for (const auto& entry : snapshot)
        if (entry.first == name)
            return true;
    return false;
}

// Counts from 0 and gives -1 for a folder that is not there. The PutsJazzLast intent leans on the
// -1: with "Empty" deleted by the other writer, any place of "Jazz" still compares as greater.
int FolderPlace(const Snapshot& snapshot, const QString& name) {
    for (size_t i = 0; i < snapshot.size(); ++i)
        if (snapshot[i].first == name)
            return static_cast<int>(i);
    return -1;
}

// Whether `first` comes before `second` in the folder that holds both.
bool Before(const Snapshot& snapshot, const QString& first, const QString& second) {
    for (const auto& entry : snapshot) {
        // Both names must be in the same folder for their order to mean anything. If one is gone
        // or sits elsewhere, its index is -1 and the search goes on, ending in false rather than
        // in a comparison with -1.
        const qsizetype a = entry.second.indexOf(first);
        const qsizetype b = entry.second.indexOf(second);
        if (a >= 0 && b >= 0)
            return a < b;
    }
    return false;
}

bool Has(const Snapshot& snapshot, const QString& preset) {
    return !FolderHolding(snapshot, preset).isEmpty();
}

// One writer: a store with its own connection, dialogs and sink.
struct Writer {
    // The store is made even when the library did not open, so a test must look at `opened` before
    // it trusts the store; SetUp does this for both writers.
    explicit Writer(const std::string& path) {
        refhost::LibraryOpenSettings settings;
        // Both connections work on one file, so a writer gets up to two seconds for the other's
        // lock to clear.
        settings.busyTimeoutMilliseconds = 2000;
        opened = db.Open(path, false, settings);
        store = std::make_unique<PresetStore>(db, dialogs);
        store->AddSink(&sink);
    }
    // The sink is taken off while the store still exists: this body runs before any member is
    // destroyed.
    ~Writer() { store->RemoveSink(&sink); }

    // Looks in what this store shows, which may be older than the library. A record belongs to one
    // store, so each writer must look up its own and never be handed the other's. An unknown name
    // fails the test but does not stop it, and the caller gets null.
    PresetRecord* Record(const char* name) const {
        for (PresetRecord* record : store->Records())
            if (store->CopyOfPreset(record)->name == QLatin1String(name))
                return record;
        ADD_FAILURE() << "no preset " << name;
        return nullptr;
    }
    // What the store shows.
    Snapshot Shown() const {
        // Built from the store alone and in the store's own order, in the same form as Library(),
        // so that the two can be compared through Show for names, folders and places at once.
        Snapshot shown;
        for (const QString& folder : store->FolderNames()) {
            QStringList names;
            for (PresetRecord* record : store->RecordsOf(folder))
                names << store->CopyOfPreset(record)->name;
            shown.emplace_back(folder, names);
        }
        return shown;
    }

    // The order of these members matters. The store is made from references to `db` and `dialogs`
    // and holds a pointer to `sink`, so it is declared after them and is destroyed before them;
    // `dialogs` in turn points to `answerer`.
    refhost::PresetDatabase db;
    refhost::DialogAnswerer answerer;
    refhost::HostDialogs dialogs{&answerer};
    refhosttest::RecordingSink sink;
    std::unique_ptr<PresetStore> store;
    bool opened = false;
};

QString Address(const char* name) {
    // Lower case is applied to the name alone, as the call binds tighter than the plus: "Blue"
    // ends up as the path "blue".
    return QStringLiteral("http://127.0.0.1/") + QString::fromLatin1(name).toLower();
}

class TwoWriters : public ::testing::Test {
protected:
    // Fills a library and opens both writers on it before any edit, so each starts from the same
    // content. A failed ASSERT here keeps the test body from running, so the tests may use `a` and
    // `b` without a check.
    void SetUp() override {
        refhosttest::EnsureApplication();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("library.sqlite")).toStdString();
        {
            // The scope ends the seeding connection before the two writers open the file, which
            // leaves them as the only ones on it.
            refhost::PresetDatabase seed;
            ASSERT_TRUE(seed.Open(path, false)) << seed.LastError();
            const std::optional<int64_t> jazz = seed.EnsureFolder("Jazz");
            const std::optional<int64_t> talk = seed.EnsureFolder("Talk");
            ASSERT_TRUE(jazz && talk && seed.EnsureFolder("Empty"));
            // The order of the adds matters: "News" comes last and so has the highest id, 4, which
            // the test of a reused id counts on. It also gives the places Blue 0, Green 1 and Red
            // 2 that the move commands name.
            for (const char* name : {"Blue", "Green", "Red"})
                ASSERT_TRUE(seed.AddPreset(*jazz, name, Address(name).toStdString()));
            ASSERT_TRUE(seed.AddPreset(*talk, "News", Address("News").toStdString()));
        }
        a = std::make_unique<Writer>(path);
        b = std::make_unique<Writer>(path);
        ASSERT_TRUE(a->opened && b->opened);
        ASSERT_EQ(Show(a->Shown()), "Jazz[Blue,Green,Red] Talk[News] Empty[]");
    }

    // The library as a third program reads it.
    Snapshot Library() const {
        // A fresh connection for each call sees what has been written to the file and nothing that
        // a store merely holds in memory, such as an edit waiting for Commit.
        refhost::PresetDatabase reader;
        EXPECT_TRUE(reader.Open(path, false)) << reader.LastError();
        Snapshot library;
        // The folders go in first, so that empty ones are listed and the folder order is the
        // library's; the presets are then sorted into them by folder name, in the order they are
        // read.
        for (const refhost::FolderRow& folder : reader.Folders())
            library.emplace_back(QString::fromStdString(folder.name), QStringList());
        for (const refhost::PresetRow& preset : reader.Presets())
            for (auto& entry : library)
                if (entry.first == QString::fromStdString(preset.folderName))
                    entry.second << QString::fromStdString(preset.name);
        return library;
    }
    std::string CurrentFolderSaved() const {
        refhost::PresetDatabase reader;
        EXPECT_TRUE(reader.Open(path, false)) << reader.LastError();
        return reader.GetValue("current_folder").value_or("(none)");
    }

    // Declared first and so destroyed last: both writers let go of the library file before the
    // directory around it is removed, which matters on systems that refuse to delete an open file.
    QTemporaryDir dir;
    std::string path;
    std::unique_ptr<Writer> a, b;
};

// ---- The table: B writes X while A shows what it read before, then A writes Y ----------

struct Edit {
    // Becomes part of the test's name and is the key that Refusals() looks pairs up by, so it must
    // be unique within its table and hold nothing but letters, digits and underscores.
    const char* name;
    // Takes the writer as an argument and looks its records up when it runs, because every test
    // has new stores. Returns whether the store accepted the edit.
    std::function<bool(Writer&)> make;
    // What the edit meant, as it must still hold in the library when nothing refused it.
    std::function<bool(const Snapshot&)> intent;
};

// What B does first. Each intent is checked twice: right after the edit, and again once A has made
// its own, so it has to allow for what A may rightly do. PutsRedFirst, for one, also holds when
// "Blue" is gone, since A may have deleted all of "Jazz". Place 9 in MovesGreenToTalk lies past
// the end of the folder and puts the preset last.
const std::vector<Edit>& OtherEdits() {
    static const std::vector<Edit> edits = {
        {"RenamesGreen", [](Writer& w) { return w.store->RenamePreset(w.Record("Green"), "Lime"); },
         [](const Snapshot& s) { return Has(s, "Lime") && !Has(s, "Green"); }},
        {"MovesGreenToTalk", [](Writer& w) { return w.store->MovePreset(w.Record("Green"), "Talk", 9); },
         [](const Snapshot& s) { return FolderHolding(s, "Green") == "Talk"; }},
        {"DeletesGreen", [](Writer& w) { return w.store->RemovePreset(w.Record("Green")); },
         [](const Snapshot& s) { return !Has(s, "Green"); }},
        {"AddsToJazz",
         [](Writer& w) { return w.store->AddPreset("Jazz", "Violet", Address("Violet")) != nullptr; },
         [](const Snapshot& s) { return Has(s, "Violet"); }},
        {"RenamesJazz", [](Writer& w) { return w.store->RenameFolder("Jazz", "Blues"); },
         [](const Snapshot& s) { return HasFolder(s, "Blues") && !HasFolder(s, "Jazz"); }},
        {"DeletesJazz", [](Writer& w) { return w.store->RemoveFolder("Jazz"); },
         [](const Snapshot& s) { return !HasFolder(s, "Jazz") && !Has(s, "Blue"); }},
        {"CreatesNew", [](Writer& w) { return w.store->CreateFolder("New"); },
         [](const Snapshot& s) { return HasFolder(s, "New"); }},
        {"PutsRedFirst", [](Writer& w) { return w.store->MovePreset(w.Record("Red"), "Jazz", 0); },
         [](const Snapshot& s) { return !Has(s, "Blue") || Before(s, "Red", "Blue"); }},
        {"PutsTalkFirst", [](Writer& w) { return w.store->MoveFolder("Talk", 0); },
         [](const Snapshot& s) { return !s.empty() && s.front().first == "Talk"; }},
        {"DeletesNews", [](Writer& w) { return w.store->RemovePreset(w.Record("News")); },
         [](const Snapshot& s) { return !Has(s, "News"); }},
        // Neighbours of what the other moves go away.
        {"DeletesBlue", [](Writer& w) { return w.store->RemovePreset(w.Record("Blue")); },
         [](const Snapshot& s) { return !Has(s, "Blue"); }},
        {"DeletesEmpty", [](Writer& w) { return w.store->RemoveFolder("Empty"); },
         [](const Snapshot& s) { return !HasFolder(s, "Empty"); }},
    };
    return edits;
}

// What A does second, while it still shows the seeded library. The names given to things differ
// from those in OtherEdits() ("Olive" against "Lime", "Swing" against "Blues"), so the result
// tells whose edit went through. "New" is the same in both on purpose, to make the two creations
// clash.
const std::vector<Edit>& OwnEdits() {
    static const std::vector<Edit> edits = {
        {"RenamesGreen", [](Writer& w) { return w.store->RenamePreset(w.Record("Green"), "Olive"); },
         [](const Snapshot& s) { return Has(s, "Olive") && !Has(s, "Green"); }},
        {"PutsGreenFirst", [](Writer& w) { return w.store->MovePreset(w.Record("Green"), "Jazz", 0); },
         [](const Snapshot& s) {
             // When B has deleted "Blue" there is nothing to compare with, so "Green" must be at
             // place 0 of the first folder. That folder is "Jazz" here, as the edit of B that
             // moves "Talk" to the front leaves "Blue" alone.
             return Has(s, "Blue") ? Before(s, "Green", "Blue") : s.front().second.indexOf("Green") == 0;
         }},
        {"DeletesGreen", [](Writer& w) { return w.store->RemovePreset(w.Record("Green")); },
         [](const Snapshot& s) { return !Has(s, "Green"); }},
        {"AddsToJazz",
         [](Writer& w) { return w.store->AddPreset("Jazz", "Amber", Address("Amber")) != nullptr; },
         [](const Snapshot& s) { return FolderHolding(s, "Amber") == "Jazz"; }},
        {"RenamesJazz", [](Writer& w) { return w.store->RenameFolder("Jazz", "Swing"); },
         [](const Snapshot& s) { return HasFolder(s, "Swing") && !HasFolder(s, "Jazz"); }},
        {"DeletesJazz", [](Writer& w) { return w.store->RemoveFolder("Jazz"); },
         [](const Snapshot& s) { return !HasFolder(s, "Jazz") && !Has(s, "Blue"); }},
        {"CreatesNew", [](Writer& w) { return w.store->CreateFolder("New"); },
         [](const Snapshot& s) { return HasFolder(s, "New"); }},
        {"PutsJazzLast", [](Writer& w) { return w.store->MoveFolder("Jazz", 2); },
         [](const Snapshot& s) { return FolderPlace(s, "Jazz") > FolderPlace(s, "Empty"); }},
        {"RenamesNews", [](Writer& w) { return w.store->RenamePreset(w.Record("News"), "Weather"); },
         [](const Snapshot& s) { return Has(s, "Weather") && !Has(s, "News"); }},
    };
    return edits;
}

// The pairs where A's edit rests on what B changed, and what A is told; every other pair goes on.
struct Refusal {
    // The names of an entry in OtherEdits() and one in OwnEdits(). A name that matches no entry is
    // never found, and its pair is then expected to go on.
    const char* other;
    const char* own;
    const char* message;
};

// Lists 28 of the 108 pairs; a new edit in either table needs its clashes added here. The message
// names what A's edit works on, not always what B did: after B deletes "Jazz", renaming "Green" is
// told that the preset was deleted, while moving "Green" within "Jazz" is told that the folder
// was. Deleting a folder rests on the presets A saw in it, so B's deletion of "Blue" stops it, but
// B's reordering of "Red" does not.
const std::vector<Refusal>& Refusals() {
    static const char* renamedGreen = "Another program renamed the preset \"Green\" to \"Lime\"; nothing was changed.";
    static const char* movedGreen =
        "Another program moved the preset \"Green\" to the folder \"Talk\"; nothing was changed.";
    static const char* deletedGreen = "Another program deleted the preset \"Green\"; nothing was changed.";
    static const char* renamedJazz = "Another program renamed the folder \"Jazz\" to \"Blues\"; nothing was changed.";
    static const char* deletedJazz = "Another program deleted the folder \"Jazz\"; nothing was changed.";
    static const std::vector<Refusal> refusals = {
        {"RenamesGreen", "RenamesGreen", renamedGreen},
        {"MovesGreenToTalk", "RenamesGreen", movedGreen},
        {"DeletesGreen", "RenamesGreen", deletedGreen},
        {"DeletesJazz", "RenamesGreen", deletedGreen},
        {"RenamesGreen", "PutsGreenFirst", renamedGreen},
        {"MovesGreenToTalk", "PutsGreenFirst", movedGreen},
        {"DeletesGreen", "PutsGreenFirst", deletedGreen},
        {"RenamesJazz", "PutsGreenFirst", renamedJazz},
        {"DeletesJazz", "PutsGreenFirst", deletedJazz},
        {"RenamesGreen", "DeletesGreen", renamedGreen},
        {"MovesGreenToTalk", "DeletesGreen", movedGreen},
        {"DeletesGreen", "DeletesGreen", deletedGreen},
        {"DeletesJazz", "DeletesGreen", deletedGreen},
        {"RenamesJazz", "AddsToJazz", renamedJazz},
        {"DeletesJazz", "AddsToJazz", deletedJazz},
        {"RenamesJazz", "RenamesJazz", renamedJazz},
        {"DeletesJazz", "RenamesJazz", deletedJazz},
        {"RenamesGreen", "DeletesJazz", renamedGreen},
        {"MovesGreenToTalk", "DeletesJazz", movedGreen},
        {"DeletesGreen", "DeletesJazz", deletedGreen},
        {"AddsToJazz", "DeletesJazz",
         "Another program added the preset \"Violet\" to the folder \"Jazz\"; nothing was changed."},
        {"RenamesJazz", "DeletesJazz", renamedJazz},
        {"DeletesJazz", "DeletesJazz", deletedJazz},
        {"CreatesNew", "CreatesNew", "Another program made a folder named \"New\"; nothing was changed."},
        {"RenamesJazz", "PutsJazzLast", renamedJazz},
        {"DeletesJazz", "PutsJazzLast", deletedJazz},
        {"DeletesNews", "RenamesNews", "Another program deleted the preset \"News\"; nothing was changed."},
        {"DeletesBlue", "DeletesJazz", "Another program deleted the preset \"Blue\"; nothing was changed."},
    };
    return refusals;
}

// The parameters are places in the tables, first B's edit and then A's. As the fixture is built
// anew for each pair, no pair sees what another left behind.
class Interleaving : public TwoWriters,
                     public ::testing::WithParamInterface<std::tuple<size_t, size_t>> {};

TEST_P(Interleaving, TheLibraryHoldsBothWritersIntentOrTheSecondWasRefusedAndChangedNothing) {
    const Edit& other = OtherEdits()[std::get<0>(GetParam())];
    const Edit& own = OwnEdits()[std::get<1>(GetParam())];
    // Stays null for a pair that is not in the list, which means that A's edit must go on.
    const char* refusal = nullptr;
    for (const Refusal& each : Refusals())
        if (std::string(each.other) == other.name && std::string(each.own) == own.name)
            refusal = each.message;

    ASSERT_TRUE(other.make(*b)) << qPrintable(b->store->LastProblem());
    // The state a refused edit must leave untouched. The intent is checked here as well, because a
    // first edit that did nothing would let the pair pass without any clash.
    const Snapshot afterOther = Library();
    ASSERT_TRUE(other.intent(afterOther)) << Show(afterOther);
    // Forgets what A's sink heard so far, so that a notice found below can come from A's own edit
    // alone.
    a->sink.notices.clear();

    // A has not looked at the library since it read it.
    const bool made = own.make(*a);
    const Snapshot library = Library();
    // Either way A shows the library as it is now, the other program's change with it.
    EXPECT_EQ(Show(a->Shown()), Show(library));
    if (refusal) {
        EXPECT_FALSE(made);
        EXPECT_EQ(a->store->LastProblem().toStdString(), refusal);
        EXPECT_EQ(Show(library), Show(afterOther));
        // The bar is told, so it shows what the other program made of the library.
        EXPECT_FALSE(a->sink.notices.empty());
    } else {
        EXPECT_TRUE(made) << qPrintable(a->store->LastProblem());
        // B's intent is asked again of the final library: an edit of A that wrote its old view
        // back over B's change would pass its own intent and fail this one.
        EXPECT_TRUE(other.intent(library)) << Show(library);
        EXPECT_TRUE(own.intent(library)) << Show(library);
    }
    // And the next edit of either starts from there: nothing is read again for nothing.
    EXPECT_FALSE(a->store->NoticeOtherWriters());
}

// Gives names such as OtherDeletesBlue_OwnDeletesJazz, so a failure tells the pair without
// counting through the tables.
std::string PairName(const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
    return std::string("Other") + OtherEdits()[std::get<0>(info.param)].name + "_Own" +
           OwnEdits()[std::get<1>(info.param)].name;
}

// Range leaves out its end, so these are the places 0 to 11 and 0 to 8: 12 times 9, 108 tests. The
// tables are built when first asked for, so their sizes are right whenever they are read, and a
// new edit joins in by itself.
INSTANTIATE_TEST_SUITE_P(TwoWriters, Interleaving,
                         ::testing::Combine(::testing::Range<size_t>(0, OtherEdits().size()),
                                            ::testing::Range<size_t>(0, OwnEdits().size())),
                         PairName);

// ---- Ids, undo and the saved current folder ------------------------------------------------

TEST_F(TwoWriters, ADeleteOfAPresetWhoseIdAnotherProgramGaveToANewOneDeletesNothing) {
    // B deletes the newest preset, and its next preset gets the id that one had.
    PresetRecord* news = b->Record("News");
    ASSERT_TRUE(b->store->RemovePreset(news));
    ASSERT_NE(b->store->AddPreset("Jazz", "Violet", Address("Violet")), nullptr);
    {
        refhost::PresetDatabase reader;
        ASSERT_TRUE(reader.Open(path, false));
        int64_t violet = 0, most = 0;
        for (const refhost::PresetRow& row : reader.Presets()) {
            most = std::max(most, row.id);
            if (row.name == "Violet")
                violet = row.id;
        }
        ASSERT_EQ(violet, most);
        // Checks the ground the test stands on. The seed gave "News" the id 4; unless "Violet" has
        // it now, the delete below could not hit the wrong preset and would prove nothing.
        ASSERT_EQ(violet, 4) << "the new preset is to have the deleted one's id";
    }
    // A's record of "News" still carries the id that is now Violet's. A delete that went by the id
    // alone would take "Violet" and report success.
    EXPECT_FALSE(a->store->RemovePreset(a->Record("News")));
    EXPECT_EQ(a->store->LastProblem().toStdString(),
              "Another program deleted the preset \"News\"; nothing was changed.");
    EXPECT_EQ(Show(Library()), "Jazz[Blue,Green,Red,Violet] Talk[] Empty[]");
    EXPECT_EQ(Show(a->Shown()), Show(Library()));
}

TEST_F(TwoWriters, AnAddThatGetsTheIdOfAPresetAnotherProgramDeletedRetiresTheOldRecord) {
    // Kept from before the change, to ask later whether the store still lists this very record.
    PresetRecord* news = a->Record("News");
    ASSERT_TRUE(b->store->RemovePreset(b->Record("News")));
    PresetRecord* amber = a->store->AddPreset("Jazz", "Amber", Address("Amber"));
    ASSERT_NE(amber, nullptr) << qPrintable(a->store->LastProblem());
    // Place 3 comes after Blue 0, Green 1 and Red 2. The old record must have no place, or two
    // records would stand for one id; four records in all show that it was replaced and not kept
    // beside the new one.
    EXPECT_EQ(a->store->PlaceOfPreset(amber), 3);
    EXPECT_EQ(a->store->PlaceOfPreset(news), -1);
    EXPECT_EQ(a->store->Records().size(), 4u);
    EXPECT_EQ(Show(a->Shown()), "Jazz[Blue,Green,Red,Amber] Talk[] Empty[]");
}

TEST_F(TwoWriters, AFolderPutBackUnderTheIdOfOneAnotherProgramDeletedKeepsItsPresets) {
    // The seed has no folder "Old", so this add makes it as well, and it becomes the newest
    // folder.
    ASSERT_NE(a->store->AddPreset("Old", "Gold", Address("Gold")), nullptr);
    refhost::StoreHistory& history = a->store->History();
    ASSERT_TRUE(history.Push(new refhost::DeleteFolderCommand(history.Context(),
                                                              *a->store->CopyOfFolder("Old"), "Jazz")));
    // B deletes the newest folder left, and the folder put back gets the id it had.
    ASSERT_TRUE(b->store->NoticeOtherWriters());
    ASSERT_TRUE(b->store->RemoveFolder("Empty"));
    // A has not looked since B's delete and still shows "Empty" under the id that "Old" now gets.
    // The undo must drop the one and keep the other, with "Gold" in it.
    ASSERT_TRUE(history.Undo()) << qPrintable(a->store->LastProblem());
    EXPECT_EQ(Show(Library()), "Jazz[Blue,Green,Red] Talk[News] Old[Gold]");
    EXPECT_EQ(Show(a->Shown()), Show(Library()));
    // The record put back is the one the history goes on with.
    ASSERT_TRUE(history.Redo()) << qPrintable(a->store->LastProblem());
    EXPECT_EQ(Show(Library()), "Jazz[Blue,Green,Red] Talk[News]");
    EXPECT_EQ(Show(a->Shown()), Show(Library()));
}

TEST_F(TwoWriters, AnUndoneDeletePutsThePresetBackBesideOneAnotherProgramAddedMeanwhile) {
    refhost::StoreHistory& history = a->store->History();
    PresetRecord* red = a->Record("Red");
    // The command is given a copy of the preset taken before the delete, as it has to be able to
    // write the whole preset again on undo. Push carries the delete out at once.
    auto* command = new refhost::DeletePresetCommand(history.Context(), red, "Jazz",
                                                     *a->store->CopyOfPreset(red));
    ASSERT_TRUE(history.Push(command)) << qPrintable(a->store->LastProblem());
    // B sees the delete and adds a preset, which gets the id the deleted one had.
    ASSERT_TRUE(b->store->NoticeOtherWriters());
    ASSERT_NE(b->store->AddPreset("Jazz", "Violet", Address("Violet")), nullptr);

    // "Red" returns to place 2, so "Violet", which B had put there, moves on to place 3.
    ASSERT_TRUE(history.Undo()) << qPrintable(a->store->LastProblem());
    EXPECT_EQ(Show(Library()), "Jazz[Blue,Green,Red,Violet] Talk[News] Empty[]");
    EXPECT_EQ(Show(a->Shown()), Show(Library()));
    // Done again, the delete takes the preset it put back, not the other program's.
    ASSERT_TRUE(history.Redo()) << qPrintable(a->store->LastProblem());
    EXPECT_EQ(Show(Library()), "Jazz[Blue,Green,Violet] Talk[News] Empty[]");
}

// Whether A looked at the library (as the host does four times a second) before the undo:
// either way the undo is refused with words for what changed, and the stack stays put.
class UndoAfterOther : public TwoWriters, public ::testing::WithParamInterface<bool> {
protected:
    // With the parameter false this does nothing, and the undo has to find B's change itself. A
    // failed ASSERT in here leaves this helper and not the test that called it.
    void Look() {
        if (GetParam()) {
            ASSERT_TRUE(a->store->NoticeOtherWriters());
        }
    }
    void ExpectRefusedUndo(const std::string& message, const std::string& library) {
        refhost::StoreHistory& history = a->store->History();
        // The place in the undo stack is noted before the attempt. A refused undo must not move
        // it: otherwise the command would count as taken back while its effect is still in the
        // library.
        const int index = history.Stack().index();
        EXPECT_FALSE(history.Undo());
        EXPECT_EQ(a->store->LastProblem().toStdString(), message);
        EXPECT_EQ(Show(Library()), library);
        EXPECT_EQ(Show(a->Shown()), library);
        EXPECT_EQ(history.Stack().index(), index);
        EXPECT_TRUE(history.Stack().canUndo());
    }
};

TEST_P(UndoAfterOther, ARenameIsNotTakenBackOverAnotherProgramsRename) {
    refhost::StoreHistory& history = a->store->History();
    PresetRecord* green = a->Record("Green");
    ASSERT_TRUE(history.Push(new refhost::RenamePresetCommand(history.Context(), green, "Green", "Olive")));
    // B has to look first, or it would still show "Green" and find no "Olive" to rename.
    ASSERT_TRUE(b->store->NoticeOtherWriters());
    ASSERT_TRUE(b->store->RenamePreset(b->Record("Olive"), "Lime"));
    Look();
    // The words depend on who finds the change. After a look A already shows "Lime", and the
    // command sees that its preset no longer has the name it gave it; without one, the clash turns
    // up when A goes to write.
    ExpectRefusedUndo(GetParam() ? "The preset \"Olive\" has been renamed \"Lime\" since; nothing was changed."
                                 : "Another program renamed the preset \"Olive\" to \"Lime\"; nothing was changed.",
                      "Jazz[Blue,Lime,Red] Talk[News] Empty[]");
}

TEST_P(UndoAfterOther, AReorderIsNotTakenBackOverAPresetAnotherProgramMovedAway) {
    refhost::StoreHistory& history = a->store->History();
    PresetRecord* green = a->Record("Green");
    // Moves "Green" from place 1 to place 0 of "Jazz". Taking that back means place 1 of "Jazz"
    // again, which would pull the preset out of the folder B has since put it in.
    ASSERT_TRUE(history.Push(new refhost::MovePresetCommand(history.Context(), green, "Jazz", 1, "Jazz", 0)));
    ASSERT_TRUE(b->store->NoticeOtherWriters());
    ASSERT_TRUE(b->store->MovePreset(b->Record("Green"), "Talk", 9));
    Look();
    ExpectRefusedUndo(GetParam() ? "The preset \"Green\" has been moved to the folder \"Talk\" since; nothing was changed."
                                 : "Another program moved the preset \"Green\" to the folder \"Talk\"; nothing was changed.",
                      "Jazz[Blue,Red] Talk[News,Green] Empty[]");
}

TEST_P(UndoAfterOther, AnImportIsNotTakenBackOverAPresetAnotherProgramMovedOutOfIt) {
    refhost::StoreHistory& history = a->store->History();
    // One command adds both presets and the folder "Imported", so its undo is all or nothing: with
    // "Two" moved away, "One" must stay where it is as well.
    ASSERT_TRUE(history.Push(new refhost::AddPresetsCommand(
        history.Context(), "Imported",
        {{"One", Address("One"), 0}, {"Two", Address("Two"), 1}}, "The playlist could not be imported: %1.")));
    ASSERT_TRUE(b->store->NoticeOtherWriters());
    ASSERT_TRUE(b->store->MovePreset(b->Record("Two"), "Talk", 0));
    Look();
    ExpectRefusedUndo(GetParam() ? "The preset \"Two\" has been moved to the folder \"Talk\" since; nothing was changed."
                                 : "Another program moved the preset \"Two\" to the folder \"Talk\"; nothing was changed.",
                      "Jazz[Blue,Green,Red] Talk[Two,News] Empty[] Imported[One]");
}

// False gives BeforeAnyLook and true AfterALook, which tells which of the two messages a failed
// test expected.
std::string LookName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "AfterALook" : "BeforeAnyLook";
}

TEST_P(UndoAfterOther, AFolderDeleteIsNotMadeAgainOverAPresetAnotherProgramPutInIt) {
    refhost::StoreHistory& history = a->store->History();
    ASSERT_TRUE(history.Push(new refhost::DeleteFolderCommand(history.Context(),
                                                              *a->store->CopyOfFolder("Talk"), "Jazz")));
    // The delete is taken back first, so that what gets refused below is the redo. "Talk" is back
    // in second place with "News" in it.
    ASSERT_TRUE(history.Undo()) << qPrintable(a->store->LastProblem());
    // The names and places are the same as before A's delete and undo, yet the look must report a
    // change, since the library has been written to in between.
    ASSERT_TRUE(b->store->NoticeOtherWriters());
    ASSERT_NE(b->store->AddPreset("Talk", "Weather", Address("Weather")), nullptr);
    Look();
    // A redo that trusted the first delete would take "Weather" along, a preset the folder did not
    // hold when the user chose to delete it.
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(a->store->LastProblem().toStdString(),
              GetParam() ? "The folder \"Talk\" holds the preset \"Weather\" now; nothing was changed."
                         : "Another program added the preset \"Weather\" to the folder \"Talk\"; nothing was "
                           "changed.");
    EXPECT_EQ(Show(Library()), "Jazz[Blue,Green,Red] Talk[News,Weather] Empty[]");
    EXPECT_EQ(Show(a->Shown()), Show(Library()));
}

INSTANTIATE_TEST_SUITE_P(TwoWriters, UndoAfterOther, ::testing::Bool(), LookName);

TEST_F(TwoWriters, ADeletedFolderPutBackWhereAnotherProgramMadeOneOfItsNameIsRefusedAndShown) {
    refhost::StoreHistory& history = a->store->History();
    ASSERT_TRUE(history.Push(new refhost::DeleteFolderCommand(history.Context(),
                                                              *a->store->CopyOfFolder("Talk"), "Jazz")));
    ASSERT_TRUE(b->store->NoticeOtherWriters());
    // B's new "Talk" is empty and comes after "Empty". The undo must neither make a second folder
    // of that name nor put "News" into B's.
    ASSERT_TRUE(b->store->CreateFolder("Talk"));
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(a->store->LastProblem().toStdString(),
              "Another program made a folder named \"Talk\"; nothing was changed.");
    EXPECT_EQ(Show(Library()), "Jazz[Blue,Green,Red] Empty[] Talk[]");
    EXPECT_EQ(Show(a->Shown()), Show(Library()));
}

// The bar's edit shows at once and is written at Commit: another program may rename the
// preset in between.
TEST_F(TwoWriters, AnEditCommittedAfterAnotherProgramRenamedThePresetIsRefusedAndMayBeMadeAgain) {
    PresetRecord* green = a->Record("Green");
    // Queued answers are used up in order: the dialog they are for, whether it is accepted, and
    // the fields to fill in. They must be queued before the call that opens the dialog.
    a->answerer.Queue({"editPreset", true, {{"name", "Olive"}}});
    ASSERT_EQ(a->store->EditPreset(nullptr, green), 1);
    // B still finds "Green", because A's new name has not been written yet.
    ASSERT_TRUE(b->store->RenamePreset(b->Record("Green"), "Lime"));
    // Told, then asked again with what the user typed, and accepted once more.
    a->answerer.Queue({"error", true, {}});
    // This answer fills in no field, so accepting it takes the form as it was offered. That the
    // library ends up with "Olive" shows that the form kept what the user had typed.
    a->answerer.Queue({"editPreset", true, {}});
    EXPECT_EQ(a->store->Commit(), KQ_OK);
    const QStringList asked = a->answerer.Asked();
    // The lines below read the dialogs by place: 0 is the first form, 1 the error and 2 the form
    // shown again.
    ASSERT_GE(asked.size(), 3);
    EXPECT_EQ(a->answerer.Shown()[1].value("message").toStdString(),
              "Another program renamed the preset \"Green\" to \"Lime\"; nothing was changed.");
    EXPECT_EQ(a->answerer.Shown()[2].value("name"), QStringLiteral("Olive"));
    // The second time the user knew of the other program's name.
    EXPECT_EQ(Show(Library()), "Jazz[Blue,Olive,Red] Talk[News] Empty[]");
    EXPECT_EQ(Show(a->Shown()), Show(Library()));
}

TEST_F(TwoWriters, AnEditGivenUpAfterTheRefusalShowsTheOtherProgramsName) {
    PresetRecord* green = a->Record("Green");
    a->answerer.Queue({"editPreset", true, {{"name", "Olive"}}});
    ASSERT_EQ(a->store->EditPreset(nullptr, green), 1);
    ASSERT_TRUE(b->store->RenamePreset(b->Record("Green"), "Lime"));
    // No answer is queued for the form that would follow the error, and Commit ends as failed.
    a->answerer.Queue({"error", true, {}});
    EXPECT_EQ(a->store->Commit(), KQ_E_FAIL);
    // The record had shown "Olive" since the edit. Once that is given up it must hold the
    // library's name, in the same record the caller already has.
    EXPECT_STREQ(green->name.c_str(), "Lime");
    EXPECT_EQ(Show(Library()), "Jazz[Blue,Lime,Red] Talk[News] Empty[]");
    EXPECT_EQ(Show(a->Shown()), Show(Library()));
}

// The bar goes on reading the record it edited once Commit returns, and reads the store
// again itself: the sinks hear of what was read at the next look, not inside Commit.
TEST_F(TwoWriters, ACommitForAPresetAnotherProgramDeletedLeavesTheRecordReadableUntilTheNextLook) {
    PresetRecord* green = a->Record("Green");
    a->answerer.Queue({"editPreset", true, {{"name", "Olive"}}});
    ASSERT_EQ(a->store->EditPreset(nullptr, green), 1);
    ASSERT_TRUE(b->store->RemovePreset(b->Record("Green")));
    a->answerer.Queue({"error", true, {}});
    // Drops whatever the edit itself sent, so the empty list after Commit speaks for Commit alone.
    a->sink.notices.clear();
    EXPECT_EQ(a->store->Commit(), KQ_E_FAIL);
    EXPECT_EQ(a->answerer.Shown().back().value("message").toStdString(),
              "Another program deleted the preset \"Green\"; nothing was changed.");
    EXPECT_TRUE(a->sink.notices.empty());
    // The store no longer lists the record, yet its fields can still be read on the next line.
    // Freeing it inside Commit would leave the caller with a dangling pointer.
    EXPECT_EQ(a->store->PlaceOfPreset(green), -1);
    EXPECT_STREQ(green->folderName.c_str(), "Jazz");
    EXPECT_EQ(Show(a->Shown()), "Jazz[Blue,Red] Talk[News] Empty[]");
    // Nothing new to read, but what was read is told now.
    EXPECT_FALSE(a->store->NoticeOtherWriters());
    EXPECT_EQ(a->sink.notices.size(), 1u);
}

TEST_F(TwoWriters, TheCurrentFolderIsSavedUnderTheNameAnotherProgramGaveIt) {
    ASSERT_EQ(a->store->SetCurrentFolder("Jazz"), KQ_OK);
    // A's pick is still unsaved and holds the old name. Saved as it stands, it would name a folder
    // the library no longer has.
    ASSERT_TRUE(b->store->RenameFolder("Jazz", "Blues"));
    ASSERT_TRUE(a->store->FlushSettings()) << qPrintable(a->store->LastProblem());
    EXPECT_EQ(CurrentFolderSaved(), "Blues");
    EXPECT_EQ(a->store->CurrentFolderName(), QStringLiteral("Blues"));
}

TEST_F(TwoWriters, APickOfAFolderAnotherProgramDeletedIsNotSaved) {
    // B saves a pick of its own first, so that there is a known value the flush of A must leave in
    // place.
    ASSERT_EQ(b->store->SetCurrentFolder("Empty"), KQ_OK);
    ASSERT_TRUE(b->store->FlushSettings());
    ASSERT_EQ(a->store->SetCurrentFolder("Talk"), KQ_OK);
    ASSERT_TRUE(b->store->RemoveFolder("Talk"));
    // Having nothing left to save counts as success, and the pick is dropped: were it still marked
    // as unsaved, each later flush would try the deleted folder again. A is then left with no
    // current folder and does not take over B's "Empty".
    EXPECT_TRUE(a->store->FlushSettings()) << qPrintable(a->store->LastProblem());
    EXPECT_FALSE(a->store->HasUnsavedSettings());
    EXPECT_EQ(CurrentFolderSaved(), "Empty");
    EXPECT_TRUE(a->store->CurrentFolderName().isEmpty());
    EXPECT_EQ(Show(a->Shown()), "Jazz[Blue,Green,Red] Empty[]");
}

} // namespace
