// SPDX-License-Identifier: MIT
// Organize's model over the real store: each change of the library reaches the view as the
// rows it touched (inserted, removed, moved or changed), never as a reset, with the view's
// expanded folders, selection and current row kept; and the search's folded index, kept up
// with the changes, over a table of folded texts.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <memory>

#include "platform/kernel/kqkernel.h"
#include "refhost/ui/OrganizeDialog.h"
#include "refhost/ui/OrganizeIndex.h"
#include "refhost/ui/OrganizeModel.h"
#include "tests/refhost/store/StoreFixture.h"

using namespace refhosttest;
using Strings = std::vector<std::string>;

namespace {

// Changes the library and checks what the organize model, its dialog and the search index make of
// it. The fixture's tests change the library through the store, or through a second SQLite
// connection, then compare what the model or the dialog's views show with the store's own order.
// Where it matters how a change arrived, signals are recorded as well, since a reset would give
// the right end state too. The index tests need no store: they build records of their own, search
// them in steps and compare the pointers found. Model and dialog refer to the store and must go
// before it.
class OrganizeModelTest : public StoreFixture {
protected:
    void SetUp() override {
        KqSetCodePage(65001);
        StoreFixture::SetUp();
    }
    // Takes things down in the reverse of their making: the dialog and the model were given the
    // store by reference, and the tester listens to the model. The code page changes last, after
    // the base has finished.
    void TearDown() override {
        dialog.reset();
        tester.reset();
        model.reset();
        StoreFixture::TearDown();
        KqSetCodePage(0);
    }
    void MakeModel() {
        // In Fatal mode the tester ends the program at the first signal that breaks Qt's model
        // rules, so the run stops at the change that gave it.
        model = std::make_unique<refhost::OrganizeModel>(*store);
        // Checks every signal against what the model answers before and after it.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // The model's rows in the bar's form: each folder and its presets, in order.
    Strings Rows() const {
        // Reads through index, rowCount and data, as a view would, so these are the model's own
        // answers and not the store's. A filled folder gives "Podcasts: The Science Hour #112;
        // Kitchen Stories;" and an empty one just "Workout:".
        Strings all;
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex folder = model->index(i, 0);
            std::string line = folder.data().toString().toStdString() + ":";
            for (int j = 0; j < model->rowCount(folder); ++j)
                line += " " + model->index(j, 0, folder).data().toString().toStdString() + ";";
            all.push_back(line);
        }
        return all;
    }
    Strings Bar() {
        Strings all;
        for (const std::string& folder : FolderNames()) {
            std::string line = folder + ":";
            for (const std::string& name : Names(List(folder.c_str())))
                line += " " + name + ";";
            all.push_back(line);
        }
        return all;
    }
    // Looks the record up anew at each call, because the tests rename, move and delete in between.
    // A missing name marks the test as failed and gives null; of two presets with one name, the
    // first in the folder is taken.
    PresetRecord* Preset(const char* folder, const char* name) {
        for (PresetRecord* record : List(folder))
            if (std::string(record->name.c_str()) == name)
                return record;
        ADD_FAILURE() << name;
        return nullptr;
    }

    std::unique_ptr<refhost::OrganizeModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<refhost::OrganizeDialog> dialog;
};

// One signal the model gave: its kind, the folder it was under ("" for the folders' level),
// the first and last rows, and for a move the folder and row it went to.
struct Heard {
    std::string kind;
    std::string under;
    int first;
    int last;
    std::string into;
    // Stays -1 for signals other than a move. For a move it is Qt's destination row, counted with
    // the moved row still in place, so it can be one more than the final row.
    int to;
    bool operator==(const Heard& other) const {
        return kind == other.kind && under == other.under && first == other.first &&
               last == other.last && into == other.into && to == other.to;
    }
};

// Lets gtest print a mismatch readably: a preset moved from row 0 to second place in Jazz shows as
// "moved(Jazz 0..0 -> Jazz 2)".
std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << heard.kind << "(" << heard.under << " " << heard.first << ".." << heard.last
               << " -> " << heard.into << " " << heard.to << ")";
}

TEST_F(OrganizeModelTest, EachChangeReachesTheViewAsTheRowsItTouched) {
    MakeModel();
    ASSERT_EQ(Rows(), Bar());
    std::vector<Heard> heard;
    // The folders' parent is the invalid index, whose data is an empty QVariant, so it gives ""
    // without a case of its own.
    const auto name = [](const QModelIndex& parent) { return parent.data().toString().toStdString(); };
    QObject::connect(model.get(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex& p, int a, int b) {
        heard.push_back({"inserted", name(p), a, b, "", -1});
    });
    QObject::connect(model.get(), &QAbstractItemModel::rowsRemoved, [&](const QModelIndex& p, int a, int b) {
        heard.push_back({"removed", name(p), a, b, "", -1});
    });
    QObject::connect(model.get(), &QAbstractItemModel::rowsMoved,
                     [&](const QModelIndex& p, int a, int b, const QModelIndex& d, int to) {
                         heard.push_back({"moved", name(p), a, b, name(d), to});
                     });
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b) {
                         heard.push_back({"changed", name(a.parent()), a.row(), b.row(), "", -1});
                     });
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(model.get(), &QAbstractItemModel::layoutChanged);

    // For a move within a folder the store is given the final position, while Qt's signal names
    // the row to land before. Late Night Standards sent to position 1 goes from row 0 to before
    // row 2; from there to position 3 is before row 4; sent back up to 0, both counts agree.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<Heard> expected;
    };
    // Each case starts from what the one before it left, so a new or reordered case shifts the row
    // numbers after it. Moving Workout from row 3 to 0 pushes Podcasts to row 3, where it is
    // renamed; "Empty" then comes in at row 4, and Radio, now at row 2, is deleted there.
    const Case cases[] = {
        {"add", [&] { ASSERT_TRUE(store->AddPreset("Radio", "Night Owl", "http://example.org/owl")); },
         {{"inserted", "Radio", 3, 3, "", -1}}},
        {"rename", [&] { ASSERT_TRUE(store->RenamePreset(Preset("Radio", "Night Owl"), "Early Bird")); },
         {{"changed", "Radio", 3, 3, "", -1}}},
        {"delete", [&] { ASSERT_TRUE(store->RemovePreset(Preset("Radio", "Early Bird"))); },
         {{"removed", "Radio", 3, 3, "", -1}}},
        {"move down within a folder", [&] { ASSERT_TRUE(store->MovePreset(Preset("Jazz", "Late Night Standards"), "Jazz", 1)); },
         {{"moved", "Jazz", 0, 0, "Jazz", 2}}},
        {"move to the end of a folder", [&] { ASSERT_TRUE(store->MovePreset(Preset("Jazz", "Late Night Standards"), "Jazz", 3)); },
         {{"moved", "Jazz", 1, 1, "Jazz", 4}}},
        {"move up within a folder", [&] { ASSERT_TRUE(store->MovePreset(Preset("Jazz", "Late Night Standards"), "Jazz", 0)); },
         {{"moved", "Jazz", 3, 3, "Jazz", 0}}},
        {"move across folders", [&] { ASSERT_TRUE(store->MovePreset(Preset("Jazz", "Cool Jazz Classics"), "Workout", 0)); },
         {{"moved", "Jazz", 2, 2, "Workout", 0}}},
        {"move a folder", [&] { ASSERT_TRUE(store->MoveFolder("Workout", 0)); },
         {{"moved", "", 3, 3, "", 0}}},
        {"rename a folder", [&] { ASSERT_TRUE(store->RenameFolder("Podcasts", "Talks")); },
         {{"changed", "", 3, 3, "", -1}}},
        {"create a folder", [&] { ASSERT_TRUE(store->CreateFolder("Empty")); },
         {{"inserted", "", 4, 4, "", -1}}},
        {"delete a folder", [&] { ASSERT_TRUE(store->RemoveFolder("Radio")); },
         {{"removed", "", 2, 2, "", -1}}},
    };
    for (const Case& c : cases) {
        // Drops what the last case left, so that each expected list holds one change's signals.
        // Deleting Radio with its presets, for instance, has to give the folder's removal alone.
        heard.clear();
        c.change();
        EXPECT_EQ(heard, c.expected) << c.what;
        EXPECT_EQ(Rows(), Bar()) << c.what;
    }
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 0);
}

// A change another window makes while the dialog is open (the bar's delete, another order)
// shows in the tree at once, and what the user opened and picked stays so.
TEST_F(OrganizeModelTest, AChangeFromOutsideKeepsTheTreesOpenFoldersPickAndCurrentRow) {
    dialog = std::make_unique<refhost::OrganizeDialog>(nullptr, *store, [](QWidget*, const QString&) {});
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* tree = dialog->findChild<refhost::OrganizeTree*>("tree");
    ASSERT_NE(tree, nullptr);
    const QAbstractItemModel* shown = tree->model();
    const QModelIndex jazz = shown->index(0, 0);
    const QModelIndex podcasts = shown->index(2, 0);
    ASSERT_EQ(podcasts.data().toString(), "Podcasts");
    tree->expand(jazz);
    tree->collapse(podcasts);
    ASSERT_TRUE(dialog->Pick("Radio", "Classical Morning"));
    QSignalSpy resets(shown, &QAbstractItemModel::modelReset);

    // The bar deletes the preset before the picked one, then moves another behind it.
    answerer.Queue({"confirmDelete", true, {}});
    // DeletePreset asks first and takes the queued answer. City Talk FM is the row before the
    // picked one, so Classical Morning goes from row 1 to row 0, where nothing is above it and the
    // button has to turn off.
    ASSERT_EQ(store->DeletePreset(Preset("Radio", "City Talk FM")), KQ_OK);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->currentIndex().row(), 0);
    EXPECT_FALSE(dialog->findChild<QPushButton*>("moveUp")->isEnabled());
    ASSERT_TRUE(store->MovePreset(Preset("Jazz", "Cool Jazz Classics"), "Radio", 0));
    QCoreApplication::processEvents();

    EXPECT_EQ(resets.count(), 0);
    const QModelIndex current = tree->currentIndex();
    EXPECT_EQ(current.data().toString(), "Classical Morning");
    EXPECT_EQ(current.parent().data().toString(), "Radio");
    EXPECT_EQ(current.row(), 1);
    EXPECT_TRUE(tree->selectionModel()->isSelected(current));
    EXPECT_EQ(tree->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(tree->isExpanded(shown->index(0, 0)));
    EXPECT_TRUE(tree->isExpanded(current.parent()));
    EXPECT_FALSE(tree->isExpanded(shown->index(2, 0)));
    // The name field and the buttons follow the picked row's new place.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("newName")->text(), "Classical Morning");
    EXPECT_TRUE(dialog->findChild<QPushButton*>("moveUp")->isEnabled());
}

// Another program's changes to the library, read when the store next looks, reach the model
// as the rows they touched too.
TEST_F(OrganizeModelTest, AnotherProgramsChangesReachTheModelWhenTheStoreReadsThem) {
    MakeModel();
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(LibraryPath().c_str(), &other), SQLITE_OK);
    // The rename keeps its row and should give one dataChanged. The insert takes the folder's
    // highest position plus one, so it lands last in Jazz and should give one rowsInserted. Both
    // statements go straight to SQLite, past the store, so the model hears nothing of them yet.
    ASSERT_EQ(sqlite3_exec(other,
                           "UPDATE presets SET name = 'City Talk' WHERE name = 'City Talk FM';"
                           "INSERT INTO presets (folder_id, name, location, position) "
                           "SELECT folder_id, 'Evening Jazz', 'http://example.org/evening', "
                           "MAX(position) + 1 FROM presets WHERE folder_id = "
                           "(SELECT id FROM folders WHERE name = 'Jazz');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(store->NoticeOtherWriters());
    EXPECT_EQ(Rows(), Bar());
    // Spelled out, because Rows and Bar would also agree if the store had missed the change and
    // both still gave the old name.
    EXPECT_EQ(Rows()[1], "Radio: City Talk; Classical Morning; World Service Relay;");
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

// The tree opens with the folder the bar shows open and picked, the others closed.
TEST_F(OrganizeModelTest, TheTreeOpensWithTheBarsFolderOpenAlone) {
    // Set before the dialog is made, as the tree takes its first state from it. Radio is the
    // second folder, so the second flag alone is true below.
    store->SetCurrentFolder("Radio");
    dialog = std::make_unique<refhost::OrganizeDialog>(nullptr, *store, [](QWidget*, const QString&) {});
    auto* tree = dialog->findChild<refhost::OrganizeTree*>("tree");
    ASSERT_NE(tree, nullptr);
    const QAbstractItemModel* shown = tree->model();
    std::vector<bool> open;
    for (int row = 0; row < shown->rowCount(); ++row)
        open.push_back(tree->isExpanded(shown->index(row, 0)));
    EXPECT_EQ(open, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(tree->currentIndex().data().toString(), "Radio");
}

// The found list follows the library too: a preset the bar deletes leaves it, one renamed to
// match comes into it.
TEST_F(OrganizeModelTest, TheFoundListFollowsChangesMadeWhileItIsShown) {
    dialog = std::make_unique<refhost::OrganizeDialog>(nullptr, *store, [](QWidget*, const QString&) {});
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* found = dialog->findChild<QTreeView*>("found");
    ASSERT_NE(found, nullptr);
    const auto names = [found] {
        Strings all;
        for (int row = 0; row < found->model()->rowCount(); ++row)
            all.push_back(found->model()->index(row, 0).data().toString().toStdString());
        return all;
    };
    dialog->findChild<QLineEdit*>("search")->setText("jazz");
    dialog->SearchNow();
    // Of these four, just Cool Jazz Classics has the word in its name. The search looks in
    // locations too, so a find need not show the text in its first column.
    ASSERT_EQ(names(), (Strings{"Late Night Standards", "Blue Hour Trio - Live", "Cool Jazz Classics",
                                "Saxophone Sessions, Volume Two (Remastered Anniversary Edition)"}));
    answerer.Queue({"confirmDelete", true, {}});
    ASSERT_EQ(store->DeletePreset(Preset("Jazz", "Blue Hour Trio - Live")), KQ_OK);
    // City Talk FM did not match before and does under its new name. It lies in Radio, so it comes
    // after the finds from Jazz rather than where the deleted one stood.
    ASSERT_TRUE(store->RenamePreset(Preset("Radio", "City Talk FM"), "City Jazz FM"));
    while (dialog->SearchPending())
        QCoreApplication::processEvents();
    found->viewport()->repaint();
    EXPECT_EQ(names(), (Strings{"Late Night Standards", "Cool Jazz Classics",
                                "Saxophone Sessions, Volume Two (Remastered Anniversary Edition)",
                                "City Jazz FM"}));
    EXPECT_EQ(dialog->FoundCount(), 4);
}

// ---- The search's folded index ------------------------------------------------------------

class Records {
public:
    // The vector holds pointers, so records handed out earlier stay where they are while it grows.
    // The default location contains none of the texts the tests look for by name, so it cannot
    // cause a find.
    PresetRecord* Make(const QString& name, const QString& location = QStringLiteral("media/a.ogg")) {
        auto record = std::make_unique<PresetRecord>();
        record->SetName(name.toUtf8().constData());
        record->SetLocation(location.toUtf8().constData());
        all.push_back(std::move(record));
        return all.back().get();
    }
    std::vector<PresetRecord*> All() const {
        std::vector<PresetRecord*> out;
        for (const auto& record : all)
            out.push_back(record.get());
        return out;
    }

private:
    std::vector<std::unique_ptr<PresetRecord>> all;
};

std::vector<PresetRecord*> Find(const refhost::OrganizeIndex& index, const QString& text,
                                refhost::OrganizeIndex::Search* last = nullptr,
                                int64_t budget = 1000000) {
    // An earlier search passed in last lets the index look among that one's finds; null starts
    // afresh. It is overwritten with this search at the end, so calls with the same object build
    // on each other.
    refhost::OrganizeIndex::Search search = index.Start(text, last);
    while (!search.Done())
        index.Step(search, budget);
    std::vector<PresetRecord*> found = index.Found(search, 0, search.Count());
    if (last)
        *last = search;
    return found;
}

class OrganizeIndexTest : public ::testing::Test {
protected:
    void SetUp() override { KqSetCodePage(65001); }
    void TearDown() override { KqSetCodePage(0); }
};

TEST_F(OrganizeIndexTest, FoldedTextsFindEachOtherWhateverTheirCaseAccentsAndForms) {
    const QString decomposedCafe = QStringLiteral("Cafe\u0301 del Mar");
    struct Case {
        QString name;
        QString typed;
        bool found;
        const char* why;
    } cases[] = {
        {QStringLiteral("Café del Mar"), QStringLiteral("cafe"), true, "an accent typed without"},
        {QStringLiteral("Cafe del Mar"), QStringLiteral("café"), true, "an accent typed where there is none"},
        {decomposedCafe, QStringLiteral("café"), true, "a decomposed name, typed composed"},
        {decomposedCafe, QStringLiteral("cafe"), true, "a decomposed name, typed plain"},
        {QStringLiteral("Café del Mar"), QStringLiteral("CAFE\u0301"), true, "typed decomposed, in capitals"},
        {QStringLiteral("ÉCOLE Normale"), QStringLiteral("école"), true, "capitals with accents"},
        {QStringLiteral("Crème Brûlée Radio"), QStringLiteral("creme brulee"), true, "several accents"},
        {QStringLiteral("ΣΟΦΊΑ Live"), QStringLiteral("σοφια"), true, "Greek, its tonos and final sigma"},
        {QStringLiteral("Ｒａｄｉｏ Ｏｎｅ"), QStringLiteral("radio one"), true, "full-width letters"},
        {QStringLiteral("東京ラジオ"), QStringLiteral("東京"), true, "CJK as it is"},
        {QStringLiteral("がっこう放送"), QStringLiteral("がっこう"), true, "kana with voicing marks"},
        {QStringLiteral("がっこう放送"), QStringLiteral("かっこう"), false, "a voicing mark is not an accent"},
        {QStringLiteral("한국 방송"), QStringLiteral("한국"), true, "Hangul syllables whole"},
        {QStringLiteral("Cafe del Mar"), QStringLiteral("cafes"), false, "more than the name holds"},
    };
    for (const Case& c : cases) {
        Records records;
        PresetRecord* record = records.Make(c.name);
        // A second record that matches none of the typed texts catches a search that returns
        // everything: a true case has to find the first record and nothing else.
        records.Make(QStringLiteral("Unrelated"));
        refhost::OrganizeIndex index;
        index.Build(records.All());
        const std::vector<PresetRecord*> found = Find(index, c.typed);
        EXPECT_EQ(found == std::vector<PresetRecord*>{record}, c.found) << c.why;
        // Checks the folding by itself: the folded name should contain the folded typed text just
        // when the index finds it. When both checks fail, the folding is the place to look first.
        EXPECT_EQ(refhost::FoldForSearch(c.name).contains(refhost::FoldForSearch(c.typed)), c.found) << c.why;
    }
}

TEST_F(OrganizeIndexTest, TheIndexFollowsAddsDeletesAndRenamesAndFindsByLocation) {
    Records records;
    PresetRecord* jazz = records.Make(QStringLiteral("Jazz Night"), QStringLiteral("http://example.org/jazz"));
    PresetRecord* talk = records.Make(QStringLiteral("Talk"), QStringLiteral("http://example.org/Zürich/talk"));
    refhost::OrganizeIndex index;
    index.Build(records.All());
    EXPECT_EQ(Find(index, QStringLiteral("zurich")), std::vector<PresetRecord*>{talk});
    EXPECT_EQ(Find(index, QStringLiteral("example.org")), (std::vector<PresetRecord*>{jazz, talk}));

    PresetRecord* blues = records.Make(QStringLiteral("Blues Night"));
    index.Add(blues);
    EXPECT_EQ(Find(index, QStringLiteral("night")), (std::vector<PresetRecord*>{jazz, blues}));
    index.Remove(jazz);
    EXPECT_EQ(Find(index, QStringLiteral("night")), std::vector<PresetRecord*>{blues});
    blues->SetName("Blues Morning");
    // Comes after SetName, as the index takes the new text from the record. Both halves are
    // checked: the old word has to stop finding it and the new one has to start.
    index.Retext(blues);
    EXPECT_TRUE(Find(index, QStringLiteral("night")).empty());
    EXPECT_EQ(Find(index, QStringLiteral("morning")), std::vector<PresetRecord*>{blues});
    EXPECT_EQ(index.Size(), 2u);
}

// A search in many small steps finds what one long step does, and a longer text looks among
// the last one's finds only as long as the index did not change.
TEST_F(OrganizeIndexTest, ASteppedOrNarrowedSearchFindsWhatAWholeOneDoes) {
    Records records;
    for (int i = 0; i < 30000; ++i)
        records.Make(QStringLiteral("Station %1").arg(i), QStringLiteral("http://example.org/s/%1").arg(i));
    refhost::OrganizeIndex index;
    index.Build(records.All());
    const std::vector<PresetRecord*> whole = Find(index, QStringLiteral("station 12"));
    ASSERT_EQ(whole.size(), 1111u);  // 12, 120-129, 1200-1299, 12000-12999
    refhost::OrganizeIndex::Search stepped = index.Start(QStringLiteral("station 12"));
    int steps = 0;
    while (!stepped.Done()) {
        // Even with a budget of 0 each call has to get some way, or this loop would not end. The
        // count of steps then shows that the search really was split.
        index.Step(stepped, 0);
        ++steps;
    }
    EXPECT_GT(steps, 1);
    EXPECT_EQ(index.Found(stepped, 0, stepped.Count()), whole);

    refhost::OrganizeIndex::Search last;
    // Leaves its finds in last. "station 12" extends that text, so the index may look among those
    // finds alone and still has to give the whole result.
    Find(index, QStringLiteral("station 1"), &last);
    EXPECT_EQ(Find(index, QStringLiteral("station 12"), &last), whole);
    // A record that came after the last search is found by the next one all the same.
    PresetRecord* late = records.Make(QStringLiteral("Station 12 Late"));
    index.Add(late);
    // last now holds the finds of "station 12", made before this record came. Looking among those
    // alone would give nothing, since the numbered names have no text after their digits.
    const std::vector<PresetRecord*> after = Find(index, QStringLiteral("station 12 l"), &last);
    EXPECT_EQ(after, std::vector<PresetRecord*>{late});
}

} // namespace
