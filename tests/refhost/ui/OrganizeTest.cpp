// SPDX-License-Identifier: MIT
// The organize dialog driven as a person would: its buttons, Alt+Up / Alt+Down, Ctrl+Z, a
// drop on the tree and the search field, offscreen, with the bar's listing checked after
// each change.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "platform/kernel/kqkernel.h"
#include "refhost/ui/OrganizeDialog.h"
#include "tests/refhost/store/StoreFixture.h"

using namespace refhosttest;
using refhost::kStoreFoldersChanged;
using Strings = std::vector<std::string>;

namespace {

// Works the organize dialog through its widgets and checks the outcome in three places: the
// store's listing, the tree, and the messages handed to the error callback. OpenDialog builds the
// dialog over the store and finds its tree; Click, Key and Type then send it input. Questions the
// dialog asks are answered from a queue, so an answer has to be queued before the action that
// asks. Many tests go on from the order their earlier steps left and end by undoing back to
// kStart. The tree pointer belongs to the dialog and is good until the next reset.
class OrganizeTest : public StoreFixture {
protected:
    void SetUp() override {
        KqSetCodePage(65001);
        StoreFixture::SetUp();
    }
    void TearDown() override {
        dialog.reset();
        StoreFixture::TearDown();
        KqSetCodePage(0);
    }

    void OpenDialog() {
        // Messages go into errors instead of onto the screen, so a refused action does not stop
        // the test, and a test can check both the wording and that nothing was said.
        dialog = std::make_unique<refhost::OrganizeDialog>(
            nullptr, *store, [this](QWidget*, const QString& message) { errors.push_back(message.toStdString()); });
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        tree = dialog->findChild<refhost::OrganizeTree*>("tree");
        ASSERT_NE(tree, nullptr);
    }

    QPushButton* Button(const char* name) { return dialog->findChild<QPushButton*>(name); }
    // A real mouse click, so a disabled button does not react. The ASSERT leaves just this helper
    // when the button is missing; the calling test goes on to its own checks.
    void Click(const char* name) {
        QPushButton* button = Button(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(tree, key, modifiers); }

    // What the bar lists: its folders, and each folder's presets, in its order.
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
    // The dialog's tree, in the same form: it must show what the bar lists.
    Strings Tree() {
        Strings all;
        const QAbstractItemModel* model = tree->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex folder = model->index(i, 0);
            std::string line = folder.data().toString().toStdString() + ":";
            for (int j = 0; j < model->rowCount(folder); ++j)
                line += " " + model->index(j, 0, folder).data().toString().toStdString() + ";";
            all.push_back(line);
        }
        return all;
    }
    std::string CurrentText() const { return tree->currentIndex().siblingAtColumn(0).data().toString().toStdString(); }

    std::unique_ptr<refhost::OrganizeDialog> dialog;
    refhost::OrganizeTree* tree = nullptr;
    Strings errors;
};

// Types the text into the field key by key, whatever its characters (QTest's own typing
// knows ASCII only).
void Type(QWidget* field, const QString& text) {
    // Goes by code point, not by QChar, so a character outside the basic plane is sent as one key
    // press and not as two halves of a surrogate pair.
    for (const uint point : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&point), 1);
        // The key code is 0 because the field takes its input from the event's text. sendEvent
        // delivers before it returns, so the events can live on the stack; posted ones could not.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QCoreApplication::sendEvent(field, &press);
        QCoreApplication::sendEvent(field, &release);
    }
}

// The library as each test finds it. Expected values elsewhere take unchanged folders from here by
// number: 0 Jazz, 1 Radio, 2 Podcasts, 3 Workout.
const Strings kStart = {
    "Jazz: Late Night Standards; Blue Hour Trio - Live; Cool Jazz Classics; "
    "Saxophone Sessions, Volume Two (Remastered Anniversary Edition);",
    "Radio: City Talk FM; Classical Morning; World Service Relay;",
    "Podcasts: The Science Hour #112; Kitchen Stories;",
    "Workout:"};

TEST_F(OrganizeTest, ButtonsAndKeysMoveAndEveryMoveIsTakenBackInTurn) {
    OpenDialog();
    ASSERT_EQ(Bar(), kStart);
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps build on each other, and some do not pick anything: the keys act on the item
    // picked before, and the move to another folder takes City Talk FM, still picked from the step
    // above it. expected[i] is the whole library after step i.
    const Step steps[] = {
        {"preset up by the button", [&] { dialog->Pick("Jazz", "Cool Jazz Classics"); Click("moveUp"); }},
        {"preset up by Alt+Up", [&] { Key(Qt::Key_Up, Qt::AltModifier); }},
        {"preset down by Alt+Down", [&] { Key(Qt::Key_Down, Qt::AltModifier); }},
        {"preset down by the button", [&] { dialog->Pick("Radio", "City Talk FM"); Click("moveDown"); }},
        {"preset to another folder", [&] {
             dialog->findChild<QComboBox*>("moveTarget")->setCurrentText("Workout");
             Click("moveTo");
         }},
        {"folder up by the button", [&] { dialog->Pick("Workout", ""); Click("moveUp"); }},
        {"folder up by Alt+Up", [&] { Key(Qt::Key_Up, Qt::AltModifier); }},
        {"folder down by the button", [&] { dialog->Pick("Jazz", ""); Click("moveDown"); }},
    };
    const Strings expected[] = {
        {"Jazz: Late Night Standards; Cool Jazz Classics; Blue Hour Trio - Live; "
         "Saxophone Sessions, Volume Two (Remastered Anniversary Edition);",
         kStart[1], kStart[2], kStart[3]},
        {"Jazz: Cool Jazz Classics; Late Night Standards; Blue Hour Trio - Live; "
         "Saxophone Sessions, Volume Two (Remastered Anniversary Edition);",
         kStart[1], kStart[2], kStart[3]},
        {"Jazz: Late Night Standards; Cool Jazz Classics; Blue Hour Trio - Live; "
         "Saxophone Sessions, Volume Two (Remastered Anniversary Edition);",
         kStart[1], kStart[2], kStart[3]},
        {"Jazz: Late Night Standards; Cool Jazz Classics; Blue Hour Trio - Live; "
         "Saxophone Sessions, Volume Two (Remastered Anniversary Edition);",
         "Radio: Classical Morning; City Talk FM; World Service Relay;", kStart[2], kStart[3]},
        {"Jazz: Late Night Standards; Cool Jazz Classics; Blue Hour Trio - Live; "
         "Saxophone Sessions, Volume Two (Remastered Anniversary Edition);",
         "Radio: Classical Morning; World Service Relay;", kStart[2], "Workout: City Talk FM;"},
        {"Jazz: Late Night Standards; Cool Jazz Classics; Blue Hour Trio - Live; "
         "Saxophone Sessions, Volume Two (Remastered Anniversary Edition);",
         "Radio: Classical Morning; World Service Relay;", "Workout: City Talk FM;", kStart[2]},
        {"Jazz: Late Night Standards; Cool Jazz Classics; Blue Hour Trio - Live; "
         "Saxophone Sessions, Volume Two (Remastered Anniversary Edition);",
         "Workout: City Talk FM;", "Radio: Classical Morning; World Service Relay;", kStart[2]},
        {"Workout: City Talk FM;",
         "Jazz: Late Night Standards; Cool Jazz Classics; Blue Hour Trio - Live; "
         "Saxophone Sessions, Volume Two (Remastered Anniversary Edition);",
         "Radio: Classical Morning; World Service Relay;", kStart[2]},
    };
    // Starts with the state before any step, so states[i] is what step i began from and what its
    // undo must bring back: nine states for eight steps.
    std::vector<Strings> states{kStart};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const size_t heard = sink.notices.size();
        steps[i].act();
        EXPECT_EQ(Bar(), expected[i]) << steps[i].what;
        EXPECT_EQ(Tree(), expected[i]) << steps[i].what;
        // One step, one notice: a move that told the bar twice, or not at all, fails here. It has
        // to be an ASSERT, as the next line reads the last notice.
        ASSERT_EQ(sink.notices.size(), heard + 1) << steps[i].what;
        EXPECT_EQ(sink.notices.back().code, kStoreFoldersChanged);
        states.push_back(Bar());
    }
    // Back step by step, by Ctrl+Z and by the button in turn, to where the dialog began.
    for (size_t i = std::size(steps); i > 0; --i) {
        // Runs from 8 down to 1, the even ones by the button and the odd ones by the key, so both
        // ways in are shown to share one history.
        if (i % 2)
            Key(Qt::Key_Z, Qt::ControlModifier);
        else
            Click("undo");
        EXPECT_EQ(Bar(), states[i - 1]) << "undo of " << steps[i - 1].what;
        EXPECT_EQ(Tree(), states[i - 1]) << "undo of " << steps[i - 1].what;
    }
    EXPECT_FALSE(Button("undo")->isEnabled());
    EXPECT_TRUE(errors.empty());
    // The order the dialog left is the library's.
    dialog.reset();
    Open(true);
    EXPECT_EQ(Bar(), kStart);
}

TEST_F(OrganizeTest, ADeleteAsksAndItsUndoPutsEverythingBackForTheBar) {
    OpenDialog();
    // Declined: nothing goes.
    answerer.Queue({"confirmDelete", false, {}});
    // An empty preset name picks the folder itself, so the delete below is about Jazz and what it
    // holds.
    dialog->Pick("Jazz", "");
    Click("delete");
    EXPECT_EQ(Bar(), kStart);
    EXPECT_EQ(ShownField(0, "message").toStdString(), "Delete the folder \"Jazz\" and its 4 presets?");
    // A move, then the folder's delete: the undos put the folder back and then take back the
    // move of a preset that the folder's delete had taken away.
    dialog->Pick("Jazz", "Cool Jazz Classics");
    // Puts Cool Jazz Classics before Blue Hour Trio. The first undo brings back Classical Morning,
    // the second Jazz in this moved order, and the third has to find the preset again and put it
    // back behind Blue Hour Trio, although it was deleted and restored in between.
    Click("moveUp");
    answerer.Queue({"confirmDelete", true, {}});
    dialog->Pick("Jazz", "");
    Click("delete");
    answerer.Queue({"confirmDelete", true, {}});
    dialog->Pick("Radio", "Classical Morning");
    Click("delete");
    // The questions are counted from 0 over the whole test: 0 was the declined delete, 1 the
    // folder's, 2 this one.
    EXPECT_EQ(ShownField(2, "message").toStdString(), "Delete the preset \"Classical Morning\"?");
    EXPECT_EQ(Bar(), (Strings{"Radio: City Talk FM; World Service Relay;", kStart[2], kStart[3]}));
    Click("undo");
    EXPECT_EQ(Bar(), (Strings{kStart[1], kStart[2], kStart[3]}));
    Click("undo");
    EXPECT_EQ(Bar(), (Strings{"Jazz: Late Night Standards; Cool Jazz Classics; Blue Hour Trio - Live; "
                              "Saxophone Sessions, Volume Two (Remastered Anniversary Edition);",
                              kStart[1], kStart[2], kStart[3]}));
    EXPECT_EQ(Tree(), Bar());
    Click("undo");
    EXPECT_EQ(Bar(), kStart);
    // The names are back by now; this checks that a restored preset has its location again too.
    EXPECT_EQ(std::string(List("Jazz")[2]->location.c_str()), "http://radio.example.org/jazz/cool");
    // gtest evaluates what is streamed only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    dialog.reset();
    Open(true);
    EXPECT_EQ(Bar(), kStart);
}

// An undo the library refuses is told, and stays to be taken back once the library lets it.
TEST_F(OrganizeTest, AnUndoTheStoreRefusesStaysToBeTakenBackLater) {
    OpenDialog();
    answerer.Queue({"confirmDelete", true, {}});
    dialog->Pick("Workout", "");
    Click("delete");
    // Another folder takes the name meanwhile: the deleted one cannot come back under it.
    ASSERT_TRUE(store->CreateFolder("Workout"));
    // CreateFolder, called on the store directly, does not go onto the history: this undo is still
    // the one of the delete. It is refused because the name is taken, and it must not be dropped
    // from the history for that. RemoveFolder below frees the name in the same way, unrecorded,
    // and the second try goes through.
    Click("undo");
    EXPECT_EQ(errors, Strings{"There is a folder named \"Workout\" already."});
    EXPECT_TRUE(Button("undo")->isEnabled());
    ASSERT_TRUE(store->RemoveFolder("Workout"));
    Click("undo");
    EXPECT_EQ(Bar(), kStart);
    EXPECT_EQ(Tree(), kStart);
    EXPECT_FALSE(Button("undo")->isEnabled());
}

TEST_F(OrganizeTest, ARefusedRenameSaysWhyAndKeepsWhatWasTyped) {
    OpenDialog();
    auto* newName = dialog->findChild<QLineEdit*>("newName");
    // The three ways a name is refused: taken by another folder, where "radio" counts as the same
    // as "Radio"; empty; and, for the preset, made of a space alone, which counts as no name.
    struct Case {
        const char* folder;
        const char* preset;
        const char* typed;
        std::string problem;
    } cases[] = {
        {"Jazz", "", "radio", "There is a folder named \"Radio\" already."},
        {"Jazz", "", "", "A folder needs a name."},
        {"Jazz", "Cool Jazz Classics", " ", "A preset needs a name and a location."},
    };
    for (const Case& c : cases) {
        errors.clear();
        ASSERT_TRUE(dialog->Pick(c.folder, c.preset));
        newName->setText(c.typed);
        Click("rename");
        ASSERT_EQ(errors, Strings{c.problem}) << c.typed;
        EXPECT_EQ(newName->text().toStdString(), c.typed);
        EXPECT_EQ(Bar(), kStart);
    }
    EXPECT_TRUE(sink.notices.empty());
    EXPECT_FALSE(Button("undo")->isEnabled());
    // Enter in the search field renames nothing; in the name field it renames.
    dialog->Pick("Radio", "");
    newName->setText("Stations");
    // A QDialog hands an Enter that its field leaves over to the default button. A changed name is
    // waiting in the other field here, so a rename set off by mistake would show in the bar's
    // listing.
    QTest::keyClick(dialog->findChild<QLineEdit*>("search"), Qt::Key_Return);
    EXPECT_EQ(Bar(), kStart);
    // Renames that go through are taken back, the folder's and the preset's.
    errors.clear();
    QTest::keyClick(newName, Qt::Key_Return);
    EXPECT_EQ(Bar()[1], "Stations: City Talk FM; Classical Morning; World Service Relay;");
    dialog->Pick("Stations", "City Talk FM");
    newName->setText("City Talk");
    Click("rename");
    EXPECT_EQ(Bar()[1], "Stations: City Talk; Classical Morning; World Service Relay;");
    Click("undo");
    Click("undo");
    EXPECT_EQ(Bar(), kStart);
    EXPECT_TRUE(errors.empty());
}

TEST_F(OrganizeTest, ADropMovesTheDraggedItemWhereItFalls) {
    OpenDialog();
    // Gives a persistent index, since picking the next item or moving rows would leave a plain one
    // out of date.
    auto item = [&](const char* folder, const char* preset) {
        EXPECT_TRUE(dialog->Pick(folder, preset));
        return QPersistentModelIndex(tree->currentIndex());
    };
    // Two item calls in one argument list run in no fixed order, and each leaves its own item
    // current, so the dragged one is made current here. height is the place within the target's
    // row: in a row 20 pixels high, 0.1 is 2 pixels below the top and 0.9 is 18.
    auto drop = [&](const QPersistentModelIndex& dragged, const QPersistentModelIndex& target, double height) {
        tree->setCurrentIndex(dragged);
        const QRect rect = tree->visualRect(target);
        tree->DropAt(QPoint(rect.center().x(), rect.top() + static_cast<int>(rect.height() * height)));
    };
    // Near the top edge of a row means before it, and near the bottom edge, as in the next drop,
    // behind it.
    drop(item("Jazz", "Cool Jazz Classics"), item("Jazz", "Late Night Standards"), 0.1);
    EXPECT_EQ(Names(List("Jazz"))[0], "Cool Jazz Classics");
    drop(item("Jazz", "Cool Jazz Classics"), item("Jazz", "Blue Hour Trio - Live"), 0.9);
    EXPECT_EQ(Names(List("Jazz")), (Strings{"Late Night Standards", "Blue Hour Trio - Live", "Cool Jazz Classics",
                                            "Saxophone Sessions, Volume Two (Remastered Anniversary Edition)"}));
    // The middle of a folder's row means into the folder, at its end.
    drop(item("Jazz", "Cool Jazz Classics"), item("Podcasts", ""), 0.5);
    EXPECT_EQ(Names(List("Podcasts")), (Strings{"The Science Hour #112", "Kitchen Stories", "Cool Jazz Classics"}));
    drop(item("Workout", ""), item("Jazz", ""), 0.1);
    EXPECT_EQ(FolderNames(), (Strings{"Workout", "Jazz", "Radio", "Podcasts"}));
    // A folder cannot go into a folder, so one dropped on a preset lands behind the folder that
    // holds the preset: Workout leaves the front and comes after Radio.
    drop(item("Workout", ""), item("Radio", "City Talk FM"), 0.5);
    EXPECT_EQ(FolderNames(), (Strings{"Jazz", "Radio", "Workout", "Podcasts"}));
    EXPECT_EQ(Tree(), Bar());
    for (int i = 0; i < 5; ++i)
        Click("undo");
    EXPECT_EQ(Bar(), kStart);
}

TEST_F(OrganizeTest, TheSearchFindsAPresetAmongManyAndActsOnIt) {
    // Fills the library before the dialog opens, in one transaction, so that the 20002 presets do
    // not cost a commit each.
    Prepare([](refhost::PresetDatabase& library) {
        ASSERT_TRUE(library.Begin());
        for (int f = 0; f < 8; ++f) {
            std::optional<int64_t> folder = library.EnsureFolder("Bulk " + std::to_string(f));
            ASSERT_TRUE(folder);
            // Names count on over the folders, 0 to 19999, while locations begin again in each
            // one. So "/s/2499" is found eight times, once in each folder, and first as Station
            // 2499 in Bulk 0.
            for (int i = 0; i < 2500; ++i)
                ASSERT_TRUE(library.AddPreset(*folder, "Station " + std::to_string(f * 2500 + i),
                                              "http://example.org/s/" + std::to_string(i)));
        }
        std::optional<int64_t> folder = library.EnsureFolder("Bulk 5");
        ASSERT_TRUE(library.AddPreset(*folder, "Ärger im Revier", "media/a.ogg"));
        ASSERT_TRUE(library.AddPreset(*folder, "ΣΟΦΊΑ Live", "http://example.org/Straße/7"));
        ASSERT_TRUE(library.Commit());
    });
    QString played;
    store->SetPlayHandler([&](const QString& title, const QString&) { played = title; });
    OpenDialog();
    auto* search = dialog->findChild<QLineEdit*>("search");
    auto* found = dialog->findChild<QTreeView*>("found");
    ASSERT_NE(found, nullptr);
    const auto foundText = [found](int row, int column) {
        return found->model()->index(row, column).data().toString().toStdString();
    };
    struct Case {
        const char* typed;
        int count;
        const char* first;
    } cases[] = {
        {"äRGER", 1, "Ärger im Revier"},   // case-insensitive beyond ASCII
        {"σοφία", 1, "ΣΟΦΊΑ Live"},        // a final form and an accent folded alike
        {"straße/7", 1, "ΣΟΦΊΑ Live"},     // by location
        {"station 1999", 11, "Station 1999"},  // and 19990 to 19999
        {"STATION 1999", 11, "Station 1999"},
        {"/s/2499", 8, "Station 2499"},
        {"nowhere at all", 0, nullptr},
    };
    for (const Case& c : cases) {
        // The field is emptied and the text typed key by key, so that the wait before a search is
        // tested too; SearchNow further down skips that wait.
        search->clear();
        Type(search, QString::fromUtf8(c.typed));
        // The search runs once the typing pauses.
        EXPECT_TRUE(dialog->SearchPending());
        QTRY_VERIFY(!dialog->SearchPending());
        EXPECT_EQ(dialog->FoundCount(), c.count) << c.typed;
        ASSERT_EQ(found->model()->rowCount(), c.count) << c.typed;
        if (c.first) {
            EXPECT_EQ(foundText(0, 0), c.first) << c.typed;
        }
    }
    // More than the list shows: all are counted.
    search->setText("station");
    dialog->SearchNow();
    // The count is of all matches, the list stops at 500 rows, and the label has to give the full
    // number. The two presets added last do not contain the word.
    EXPECT_EQ(dialog->FoundCount(), 20000);
    EXPECT_EQ(found->model()->rowCount(), 500);
    EXPECT_NE(dialog->findChild<QLabel*>("foundCount")->text().indexOf("20000"), -1);

    // Picked among the found: played, and moved to another folder, where the bar lists it.
    search->setText(QString::fromUtf8("ärger"));
    dialog->SearchNow();
    // One preset matches, so the empty name can mean no other.
    ASSERT_TRUE(dialog->PickFound(""));
    Click("play");
    EXPECT_EQ(played.toStdString(), "Ärger im Revier");
    dialog->findChild<QComboBox*>("moveTarget")->setCurrentText("Workout");
    Click("moveTo");
    EXPECT_EQ(Names(List("Workout")), Strings{"Ärger im Revier"});
    // The second column is the preset's folder. The found list has to show the new one without
    // another search.
    EXPECT_EQ(foundText(0, 1), "Workout");
    EXPECT_TRUE(errors.empty());
}

} // namespace

namespace {

// Picks exactly the named presets of the folder, as Ctrl+click would.
void Select(refhost::OrganizeTree* tree, const QString& folder, const QStringList& names) {
    // Clears the selection but not the current row, which the loop below has to deal with. Names
    // that the folder does not hold are passed over without a failure.
    tree->clearSelection();
    const QAbstractItemModel* model = tree->model();
    QItemSelectionModel* selection = tree->selectionModel();
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex item = model->index(i, 0);
        if (item.data().toString() != folder)
            continue;
        for (int j = 0; j < model->rowCount(item); ++j) {
            const QModelIndex child = model->index(j, 0, item);
            if (!names.contains(child.data().toString()))
                continue;
            // The old current row is no longer selected, so the first match becomes current; later
            // matches find it selected and leave it. NoUpdate keeps that step from touching the
            // selection, and the select call after it adds the row to those already picked. The
            // order of names plays no part.
            if (!tree->currentIndex().isValid() || !selection->isSelected(tree->currentIndex()))
                selection->setCurrentIndex(child, QItemSelectionModel::NoUpdate);
            selection->select(child, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

TEST_F(OrganizeTest, DeleteAndF2WorkOnThePickedItem) {
    OpenDialog();
    answerer.Queue({"confirmDelete", true, {}});
    dialog->Pick("Radio", "Classical Morning");
    Key(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(Bar(), (Strings{kStart[0], "Radio: City Talk FM; World Service Relay;", kStart[2], kStart[3]}));
    EXPECT_FALSE(answerer.Pending());

    // F2 takes the user to the name, picked whole, so that typing replaces it.
    dialog->Pick("Podcasts", "Kitchen Stories");
    auto* name = dialog->findChild<QLineEdit*>("newName");
    // Picking may have left the name selected already; without this the check below could pass
    // with F2 doing nothing.
    name->deselect();
    Key(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(name->selectedText().toStdString(), "Kitchen Stories");
    Type(name, "Pantry Tales");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(Bar()[2], "Podcasts: The Science Hour #112; Pantry Tales;");
    EXPECT_TRUE(errors.empty());
}

TEST_F(OrganizeTest, SeveralPickedPresetsMoveDeleteAndExportTogetherAndUndoAsOne) {
    OpenDialog();
    const QString blue = "Blue Hour Trio - Live";
    const QString sax = "Saxophone Sessions, Volume Two (Remastered Anniversary Edition)";
    // Picked last first: they land in the tree's order all the same.
    Select(tree, "Jazz", {sax, blue});
    dialog->findChild<QComboBox*>("moveTarget")->setCurrentText("Workout");
    Click("moveTo");
    // The list named the saxophone preset first, yet Blue Hour Trio lands first, as it does in the
    // tree. The one undo after this has to bring both back to their old places in Jazz.
    EXPECT_EQ(Bar(), (Strings{"Jazz: Late Night Standards; Cool Jazz Classics;", kStart[1], kStart[2],
                              "Workout: " + blue.toStdString() + "; " + sax.toStdString() + ";"}));
    Click("undo");
    EXPECT_EQ(Bar(), kStart);

    answerer.Queue({"confirmDelete", true, {}});
    Select(tree, "Radio", {"City Talk FM", "World Service Relay"});
    Click("delete");
    EXPECT_EQ(ShownField(0, "message").toStdString(), "Delete the 2 selected presets?");
    EXPECT_EQ(Bar(), (Strings{kStart[0], "Radio: Classical Morning;", kStart[2], kStart[3]}));
    Click("undo");
    EXPECT_EQ(Bar(), kStart);
    EXPECT_EQ(Tree(), kStart);

    answerer.Queue({"exportFile", true, {{"file", Path("two.m3u")}}});
    Select(tree, "Jazz", {"Late Night Standards", "Cool Jazz Classics"});
    Click("export");
    QFile written(Path("two.m3u"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const std::string m3u = written.readAll().toStdString();
    // Presence is checked before order: find gives npos, the largest value, for a missing text.
    // The preset between the two picked ones was not picked and must not be written.
    EXPECT_NE(m3u.find("Late Night Standards"), std::string::npos) << m3u;
    EXPECT_LT(m3u.find("Late Night Standards"), m3u.find("Cool Jazz Classics")) << m3u;
    EXPECT_EQ(m3u.find("Blue Hour"), std::string::npos) << m3u;
    EXPECT_TRUE(errors.empty());
}

// The history is the host's: a change made in one session of the dialog is taken back in the
// next, and a delete from the bar in between is taken back first.
TEST_F(OrganizeTest, TheHistoryOutlivesTheDialogAndHoldsTheBarsChangesToo) {
    OpenDialog();
    answerer.Queue({"confirmDelete", true, {}});
    dialog->Pick("Radio", "Classical Morning");
    Click("delete");
    dialog.reset();
    answerer.Queue({"confirmDelete", true, {}});
    // DeleteFolder asks and goes onto the history, unlike RemoveFolder. No dialog is open at this
    // point, so the next one has to find both deletes waiting, this one on top.
    ASSERT_EQ(store->DeleteFolder(nullptr, "Podcasts"), KQ_OK);
    OpenDialog();
    ASSERT_TRUE(Button("undo")->isEnabled());
    Click("undo");
    EXPECT_EQ(Bar(), (Strings{kStart[0], "Radio: City Talk FM; World Service Relay;", kStart[2], kStart[3]}));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Bar(), kStart);
    EXPECT_EQ(Tree(), kStart);
    // Redo goes the other way round: the older delete, Classical Morning, is made again first,
    // then that of Podcasts. Both queued answers were used up by the deletes themselves, and none
    // is queued for the redos.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Bar(), (Strings{kStart[0], "Radio: City Talk FM; World Service Relay;", kStart[2], kStart[3]}));
    Click("redo");
    EXPECT_EQ(Bar(), (Strings{kStart[0], "Radio: City Talk FM; World Service Relay;", kStart[3]}));
    EXPECT_FALSE(Button("redo")->isEnabled());
}

TEST_F(OrganizeTest, ImportFillsTheChosenFolderAndTheTreeShowsIt) {
    const QString playlist = Path("trip.m3u8");
    {
        // The block closes the file, and so writes it out, before the import reads it.
        QFile file(playlist);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\n#EXTINF:-1,Coast Road\nhttp://example.org/coast\n"
                   "#EXTINF:-1,Harbour\nhttp://example.org/harbour\n");
    }
    OpenDialog();
    answerer.Queue({"importFile", true, {{"file", playlist}}});
    // The answers are taken in the order of the questions: first the file, then the folder. "Road
    // Trip" does not exist yet, so the import has to create it, behind the others, and leave it
    // picked.
    answerer.Queue({"importFolder", true, {{"folder", "Road Trip"}}});
    Click("import");
    EXPECT_FALSE(answerer.Pending());
    const Strings expected = {kStart[0], kStart[1], kStart[2], kStart[3],
                              "Road Trip: Coast Road; Harbour;"};
    EXPECT_EQ(Bar(), expected);
    EXPECT_EQ(Tree(), expected) << "the dialog shows what the import added";
    ASSERT_TRUE(tree->currentIndex().isValid());
    EXPECT_EQ(CurrentText(), "Road Trip");
}

} // namespace

namespace {

// Each step on the history says what it did, and the Undo and Redo buttons say what they
// would take back or make again; several presets at once are counted.
TEST_F(OrganizeTest, EachChangeIsNamedOnTheHistoryAndOnTheUndoAndRedoButtons) {
    OpenDialog();
    auto* name = dialog->findChild<QLineEdit*>("newName");
    struct Step {
        std::function<void()> act;
        std::string named;
    };
    // Each step works on what the earlier ones left. The rename takes the preset still picked from
    // the first move, and its text gives the old name, not the new one. The delete of three has to
    // use "Cool Classics", and the last move takes the two presets then left in Radio.
    const Step steps[] = {
        {[&] { dialog->Pick("Jazz", "Cool Jazz Classics"); Click("moveUp"); }, "Move “Cool Jazz Classics”"},
        {[&] { name->setText("Cool Classics"); Click("rename"); }, "Rename “Cool Jazz Classics”"},
        {[&] { dialog->Pick("Workout", ""); Click("moveUp"); }, "Move “Workout”"},
        {[&] { dialog->Pick("Podcasts", ""); name->setText("Talks"); Click("rename"); }, "Rename “Podcasts”"},
        {[&] {
             answerer.Queue({"confirmDelete", true, {}});
             dialog->Pick("Radio", "Classical Morning");
             Click("delete");
         }, "Delete “Classical Morning”"},
        {[&] {
             answerer.Queue({"confirmDelete", true, {}});
             Select(tree, "Jazz", {"Late Night Standards", "Cool Classics", "Blue Hour Trio - Live"});
             Click("delete");
         }, "Delete 3 presets"},
        {[&] {
             Select(tree, "Radio", {"City Talk FM", "World Service Relay"});
             dialog->findChild<QComboBox*>("moveTarget")->setCurrentText("Workout");
             Click("moveTo");
         }, "Move 2 presets"},
    };
    const QUndoStack& stack = store->History().Stack();
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(stack.undoText().toStdString(), step.named);
        EXPECT_EQ(Button("undo")->toolTip().toStdString(), "Undo " + step.named + " (Ctrl+Z)");
    }
    EXPECT_TRUE(errors.empty());
    // After one undo each button names its own neighbour on the history: redo the move just taken
    // back, undo the delete before it.
    Click("undo");
    EXPECT_EQ(stack.redoText().toStdString(), "Move 2 presets");
    EXPECT_EQ(Button("redo")->toolTip().toStdString(), "Redo Move 2 presets (Ctrl+Shift+Z)");
    EXPECT_EQ(Button("undo")->toolTip().toStdString(), "Undo Delete 3 presets (Ctrl+Z)");
}

} // namespace
