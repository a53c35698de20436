// SPDX-License-Identifier: MIT
// A list box emptied and filled again: the model sees only the lines that differ from what it
// shows, and everything read from the list is what a list emptied and filled anew would give.
#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/toolkit/CKQListBox.h"
#include "platform/toolkit/QtBridge.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace {

using kqtest::ToolkitTest;
using Lines = std::vector<std::string>;

// Fills a list box, empties it and fills it again, then checks both sides of the result: what the
// list's own calls answer and what the Qt model behind its widget holds. A fixture creates the
// list and supplies the refill and comparison helpers, while a set of signal spies records what
// the model announces. Most cases follow one path: fill, settle the lines into the model by
// reading them, attach the spies, refill, compare the lines, then count the rows announced. The
// spies must come after the first fill has been read, or its rows would count as part of the
// refill.
Lines Numbered(int count, const std::string& name = "Preset ") {
    Lines lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(name + std::to_string(1000 + i));
    return lines;
}

// Rows the model was told of, by kind.
struct ModelSpy {
    // The spies hear only what the model emits after this point, so build one after the starting
    // lines have reached the model.
    explicit ModelSpy(QAbstractItemModel* model)
        : removed(model, &QAbstractItemModel::rowsRemoved),
          inserted(model, &QAbstractItemModel::rowsInserted),
          changed(model, &QAbstractItemModel::dataChanged),
          reset(model, &QAbstractItemModel::modelReset) {}
    // Sums rows, not signals, so the total is the same however the model groups them. The
    // arguments are parent, first and last with last included, so a removal of rows 150 to 199
    // counts 199 - 150 + 1 = 50.
    static int Rows(const QSignalSpy& spy) {
        int rows = 0;
        for (const QList<QVariant>& args : spy)
            rows += args.at(2).toInt() - args.at(1).toInt() + 1;
        return rows;
    }
    // dataChanged carries the top left and bottom right indexes instead of row numbers, so the
    // span is taken from those, again with both ends included.
    static int ChangedRows(const QSignalSpy& spy) {
        int rows = 0;
        for (const QList<QVariant>& args : spy)
            rows += args.at(1).toModelIndex().row() - args.at(0).toModelIndex().row() + 1;
        return rows;
    }
    QSignalSpy removed, inserted, changed, reset;
};

class ListBoxRefillTest : public ToolkitTest {
protected:
    // The base fixture has to be set up first because the list is created on the host. If creation
    // fails, the fatal assertion keeps the test body from running.
    void SetUp() override {
        ToolkitTest::SetUp();
        ASSERT_EQ(1, list.Create(5301, &host, 10, 20, 200, 150, 0x15008300u));
    }
    void TearDown() override {
        list.Destroy();
        ToolkitTest::TearDown();
    }
    // The module's own steps: empty the list, then add each line.
    void Refill(const Lines& lines) {
        // AddString returns the index of the new line, so expecting i also proves that no old line
        // is still counted. It holds only for an unsorted list.
        list.RemoveAll();
        for (size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(static_cast<int32_t>(i), list.AddString(lines[i].c_str()));
    }
    QListView* Widget() { return static_cast<QListView*>(KqWidgetOf(&list)); }
    // Every line as the list box and as the widget shows it.
    void ExpectShows(const Lines& lines, const std::string& when) {
        // The fatal assertions need a void function and leave only this helper, so the calling
        // test carries on after a failure here.
        ASSERT_EQ(static_cast<int32_t>(lines.size()), list.GetCount()) << when;
        QListView* widget = Widget();
        ASSERT_EQ(static_cast<int>(lines.size()), widget->model()->rowCount()) << when;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Lines compared here must be under 64 bytes, since GetString cuts a longer one to the
            // buffer.
            char buffer[64] = {0};
            ASSERT_EQ(1, list.GetString(buffer, sizeof buffer, static_cast<int32_t>(i))) << when;
            ASSERT_EQ(lines[i], buffer) << when << ", row " << i;
            // fromStdString reads UTF-8, so this comparison suits ASCII lines; text in another
            // code page has to be compared by hand.
            ASSERT_EQ(QString::fromStdString(lines[i]), widget->model()->index(static_cast<int>(i), 0).data().toString())
                << when << ", row " << i;
        }
    }

    CKQListBox list;
};

TEST_F(ListBoxRefillTest, TheSameLinesAgainReachNoRowOfTheModel) {
    const Lines lines = Numbered(300);
    Refill(lines);
    ExpectShows(lines, "first fill");
    QListView* widget = Widget();
    // Rows the view holds on to stay where they are when nothing changed.
    std::vector<QPersistentModelIndex> rows;
    // A persistent index follows its row through inserts and removals and turns invalid, with row
    // -1, on a model reset. Still reading i at the end shows that the rows were neither moved nor
    // rebuilt.
    for (int i = 0; i < widget->model()->rowCount(); ++i)
        rows.emplace_back(widget->model()->index(i, 0));
    ModelSpy spy(widget->model());
    // Each pass starts from the state the previous refill left, so a difference that only builds
    // up over repeated refills shows too.
    for (int pass = 0; pass < 3; ++pass) {
        Refill(lines);
        ExpectShows(lines, "pass " + std::to_string(pass));
    }
    EXPECT_EQ(0, spy.removed.count());
    EXPECT_EQ(0, spy.inserted.count());
    EXPECT_EQ(0, spy.changed.count());
    EXPECT_EQ(0, spy.reset.count());
    for (int i = 0; i < widget->model()->rowCount(); ++i)
        ASSERT_EQ(i, rows[static_cast<size_t>(i)].row()) << "row " << i;
}

// Each change of the lines reaches the model as the least it can be told.
TEST_F(ListBoxRefillTest, OnlyTheLinesThatDifferReachTheModel) {
    const Lines base = Numbered(200);
    // Builds each case's lines by applying one edit to a copy of base, leaving base itself
    // unchanged for the next case.
    auto with = [&](auto change) {
        Lines lines = base;
        change(lines);
        return lines;
    };
    // The numbers are rows, except reset, which counts signals. A move counts as one row removed
    // and one inserted: rotating 10, 11, 180 takes the line at 10 to 179 and shifts those between
    // up by one. Lines with nothing in common with the old ones, or no lines at all, are expected
    // as a single reset with no row signals.
    struct Case {
        const char* what;
        Lines lines;
        int removed, inserted, changed, reset;
    } cases[] = {
        {"one renamed in the middle", with([](Lines& l) { l[90] = "Renamed"; }), 0, 0, 1, 0},
        {"two renamed apart", with([](Lines& l) { l[20] = "A"; l[150] = "B"; }), 0, 0, 2, 0},
        {"the first renamed", with([](Lines& l) { l[0] = "First"; }), 0, 0, 1, 0},
        {"one deleted (shorter)", with([](Lines& l) { l.erase(l.begin() + 77); }), 1, 0, 0, 0},
        {"the last deleted", with([](Lines& l) { l.pop_back(); }), 1, 0, 0, 0},
        {"one added (longer)", with([](Lines& l) { l.insert(l.begin() + 33, "New"); }), 0, 1, 0, 0},
        {"three added at the end",
         with([](Lines& l) { l.insert(l.end(), {"x", "y", "z"}); }), 0, 3, 0, 0},
        {"one moved down",
         with([](Lines& l) { std::rotate(l.begin() + 10, l.begin() + 11, l.begin() + 180); }),
         1, 1, 0, 0},
        {"one moved up",
         with([](Lines& l) { std::rotate(l.begin() + 10, l.begin() + 179, l.begin() + 180); }),
         1, 1, 0, 0},
        {"the same lines", base, 0, 0, 0, 0},
        {"the first 150 only", Numbered(150), 50, 0, 0, 0},
        {"another folder", Numbered(150, "Station "), 0, 0, 0, 1},
        {"nothing at all", {}, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Going back to base before every case keeps its counts independent of the case before.
        Refill(base);
        ExpectShows(base, std::string(c.what) + ", before");
        // The comparison just above has already read base through the list and the widget, so none
        // of its rows are left to reach the spies.
        ModelSpy spy(Widget()->model());
        Refill(c.lines);
        ExpectShows(c.lines, c.what);
        EXPECT_EQ(c.removed, ModelSpy::Rows(spy.removed)) << c.what;
        EXPECT_EQ(c.inserted, ModelSpy::Rows(spy.inserted)) << c.what;
        EXPECT_EQ(c.changed, ModelSpy::ChangedRows(spy.changed)) << c.what;
        EXPECT_EQ(c.reset, spy.reset.count()) << c.what;
    }
}

// After a refill nothing is selected or current and the list is at its start, as after a
// fill from empty; picking a line then scrolls and places it as it did after the first fill.
TEST_F(ListBoxRefillTest, SelectionCurrentLineAndScrollAreAsAfterAFillFromEmpty) {
    Lines lines = Numbered(400);
    Refill(lines);
    ASSERT_EQ(1, list.SetCurrentSelection(250));
    QListView* widget = Widget();
    // Scroll position and rectangle are taken after the first selection as the reference for both
    // refills; the value must be above 0, or the later check for a return to the start would prove
    // nothing.
    const int scrolled = widget->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    CKQxRect picked{0, 0, 0, 0};
    ASSERT_EQ(1, list.GetItemRect(250, &picked));

    for (const char* what : {"the same lines", "one renamed"}) {
        if (std::string(what) == "one renamed")
            lines[5] = "Renamed";
        Refill(lines);
        EXPECT_EQ(-1, list.GetCurrentSelection()) << what;
        EXPECT_FALSE(widget->currentIndex().isValid()) << what;
        EXPECT_TRUE(widget->selectionModel()->selectedIndexes().isEmpty()) << what;
        EXPECT_EQ(0, widget->verticalScrollBar()->value()) << what;
        ASSERT_EQ(1, list.SetCurrentSelection(250));
        EXPECT_EQ(250, list.GetCurrentSelection()) << what;
        EXPECT_EQ(scrolled, widget->verticalScrollBar()->value()) << what;
        CKQxRect rect{0, 0, 0, 0};
        ASSERT_EQ(1, list.GetItemRect(250, &rect));
        EXPECT_EQ(picked.top, rect.top) << what;
        EXPECT_EQ(picked.bottom, rect.bottom) << what;
    }
}

// A query while the lines come in sees the lines added so far, and the rest still come right.
TEST_F(ListBoxRefillTest, AQueryBetweenEmptyingAndAddingSeesTheLinesSoFar) {
    const Lines lines = Numbered(300);
    Refill(lines);
    list.RemoveAll();
    // Asking for the count here makes the empty state visible before any line is added, so the
    // refill that follows can't rely on the old rows still being shown.
    EXPECT_EQ(0, list.GetCount()) << "emptied, nothing added yet";
    EXPECT_EQ(0, Widget()->model()->rowCount());
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(static_cast<int32_t>(i), list.AddString(lines[i].c_str()));
    ExpectShows(lines, "filled after a query");

    list.RemoveAll();
    for (size_t i = 0; i < 120; ++i)
        list.AddString(lines[i].c_str());
    char buffer[64] = {0};
    // Index 119 is the last of the 120 lines added so far. Index 120 was valid in the old list and
    // must now fail, although the same line is about to be added again.
    ASSERT_EQ(1, list.GetString(buffer, sizeof buffer, 119));
    EXPECT_EQ(lines[119], buffer);
    EXPECT_EQ(120, list.GetCount());
    EXPECT_EQ(0, list.GetString(buffer, sizeof buffer, 120)) << "the old lines are gone";
    for (size_t i = 120; i < lines.size(); ++i)
        ASSERT_EQ(static_cast<int32_t>(i), list.AddString(lines[i].c_str()));
    ExpectShows(lines, "queried halfway");

    // Inserted between the adds, by index, and removed.
    list.RemoveAll();
    // Starting from b, d, the inserts give a, b, d and then a, b, c, d. Index 9 lies past these
    // four but inside the 300 lines shown before, so accepting it would mean the old lines were
    // counted. RemoveString returns the number of lines left, here 3.
    list.AddString("b");
    list.AddString("d");
    EXPECT_EQ(0, list.InsertString(0, "a"));
    EXPECT_EQ(2, list.InsertString(2, "c"));
    EXPECT_EQ(-1, list.InsertString(9, "past")) << "only the new lines count";
    EXPECT_EQ(3, list.RemoveString(3));
    ExpectShows({"a", "b", "c"}, "inserted and removed");
}

// The widget handed out, or held from before while the event loop runs, shows the new lines.
TEST_F(ListBoxRefillTest, TheWidgetHandedOutInBetweenShowsTheNewLines) {
    Lines lines = Numbered(50);
    Refill(lines);
    QListView* held = Widget();
    lines[3] = "Changed";
    list.RemoveAll();
    for (const std::string& line : lines)
        list.AddString(line.c_str());
    // The held pointer is read without asking the list for its widget again, so only the event
    // loop can have brought the new lines in.
    QCoreApplication::processEvents();
    ASSERT_EQ(50, held->model()->rowCount());
    EXPECT_EQ(QString("Changed"), held->model()->index(3, 0).data().toString());

    list.RemoveAll();
    list.AddString("only");
    // Here no events are processed: asking for the widget must itself bring the model up to date.
    QListView* asked = Widget();
    ASSERT_EQ(1, asked->model()->rowCount());
    EXPECT_EQ(QString("only"), asked->model()->index(0, 0).data().toString());

    // Emptied and left so: the event loop empties the widget.
    Refill(lines);
    ASSERT_EQ(50, Widget()->model()->rowCount());
    // No add or query follows that could carry the emptying to the model, which leaves it to the
    // event loop.
    list.RemoveAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(0, held->model()->rowCount());
}

// A sorting list and lines changed on the widget itself still end with the right lines.
TEST_F(ListBoxRefillTest, SortingListsAndLinesChangedOnTheWidgetComeOutRight) {
    CKQListBox sorted;
    ASSERT_EQ(1, sorted.Create(2, &host, 0, 0, 100, 100, KQ_WS_VISIBLE | KQ_LBS_SORT));
    // Each AddString returns the sorted position at that moment: Golf goes before Mike at 0, Tango
    // goes last at 2, and Kilo goes between Golf and Mike at 1. The second pass must give the same
    // indexes although the old sorted lines were there before.
    for (int pass = 0; pass < 2; ++pass) {
        sorted.RemoveAll();
        EXPECT_EQ(0, sorted.AddString("Mike"));
        EXPECT_EQ(0, sorted.AddString("Golf"));
        EXPECT_EQ(2, sorted.AddString("Tango"));
        EXPECT_EQ(1, sorted.AddString("Kilo"));
        ASSERT_EQ(4, sorted.GetCount()) << "pass " << pass;
        char first[16] = {0};
        ASSERT_EQ(1, sorted.GetString(first, sizeof first, 0));
        EXPECT_STREQ("Golf", first) << "pass " << pass;
    }
    sorted.Destroy();

    const Lines lines = Numbered(30);
    Refill(lines);
    QListView* widget = Widget();
    widget->model()->setData(widget->model()->index(4, 0), "changed outside");
    ModelSpy spy(widget->model());
    Refill(lines);
    ExpectShows(lines, "after a change on the widget");
    EXPECT_EQ(1, ModelSpy::ChangedRows(spy.changed)) << "the widget's line is put back";
    EXPECT_EQ(0, spy.inserted.count() + spy.removed.count() + spy.reset.count());
}

// Lines that come as the ones shown, with a few moved, added, removed or renamed anywhere in a
// long list, reach the model as those few; many scattered changes still come out right.
TEST_F(ListBoxRefillTest, ChangesAnywhereInALongListReachTheModelAsThemselves) {
    const Lines base = Numbered(2000);
    auto with = [&](auto change) {
        Lines lines = base;
        change(lines);
        return lines;
    };
    struct Case {
        const char* what;
        Lines lines;
        int removed, inserted, changed;  // -1: not counted
    } cases[] = {
        {"the first moved to the end",
         with([](Lines& l) { std::rotate(l.begin(), l.begin() + 1, l.end()); }), 1, 1, 0},
        {"the last moved to the start",
         with([](Lines& l) { std::rotate(l.begin(), l.end() - 1, l.end()); }), 1, 1, 0},
        {"five added in the middle",
         with([](Lines& l) { l.insert(l.begin() + 1000, {"a", "b", "c", "d", "e"}); }), 0, 5, 0},
        {"three removed apart", with([](Lines& l) {
             // Erased from the back to the front, so that each offset still means the position in
             // base.
             l.erase(l.begin() + 1500);
             l.erase(l.begin() + 700);
             l.erase(l.begin() + 3);
         }),
         3, 0, 0},
        {"one renamed, one added at the end", with([](Lines& l) {
             l[1234] = "Renamed";
             l.push_back("Added");
         }),
         0, 1, 1},
        {"every tenth renamed", with([](Lines& l) {
             // Renames 200 of the 2000 lines. How these are announced is left open, so the case
             // checks only the resulting lines.
             for (size_t i = 0; i < l.size(); i += 10)
                 l[i] = "Renamed " + std::to_string(i);
         }),
         -1, -1, -1},
    };
    for (const Case& c : cases) {
        Refill(base);
        QListView* widget = Widget();
        // Asking for the widget has brought base into the model, so row 1999 exists and the index
        // can follow the last line through the refill.
        const QPersistentModelIndex lastRow(widget->model()->index(1999, 0));
        ModelSpy spy(widget->model());
        Refill(c.lines);
        ExpectShows(c.lines, c.what);
        if (c.removed < 0)
            continue;
        EXPECT_EQ(c.removed, ModelSpy::Rows(spy.removed)) << c.what;
        EXPECT_EQ(c.inserted, ModelSpy::Rows(spy.inserted)) << c.what;
        EXPECT_EQ(c.changed, ModelSpy::ChangedRows(spy.changed)) << c.what;
        EXPECT_EQ(0, spy.reset.count()) << c.what;
        // Applies only where the last line is still last, as when five lines are added in the
        // middle (row 1999 becomes 2004) or three are removed (1996). An invalid index would give
        // -1, so this also shows that the row was kept and not replaced.
        if (c.lines.back() == base.back()) {
            EXPECT_EQ(widget->model()->rowCount() - 1, lastRow.row()) << c.what << ": kept";
        }
    }
}

// Line rectangles are the view's own wherever the list was refilled, scrolled or resized.
TEST_F(ListBoxRefillTest, LineRectanglesAreTheViewsAfterRefillsScrollsAndResizes) {
    Lines lines = Numbered(300);
    Refill(lines);
    // Captures lines by reference, so each call checks against the lines as edited by then.
    auto expectViews = [&](const std::string& when) {
        QListView* widget = Widget();
        ASSERT_EQ(static_cast<int>(lines.size()), widget->model()->rowCount()) << when;
        for (int row = 0; row < widget->model()->rowCount(); ++row) {
            CKQxRect rect{0, 0, 0, 0};
            ASSERT_EQ(1, list.GetItemRect(row, &rect)) << when;
            const QRect r = widget->visualRect(widget->model()->index(row, 0));
            ASSERT_EQ(r.x(), rect.left) << when << ", row " << row;
            ASSERT_EQ(r.y(), rect.top) << when << ", row " << row;
            // The list's rectangle excludes its right and bottom edges. QRect::right() and
            // bottom() give the last pixel inside, one less, hence the sums.
            ASSERT_EQ(r.x() + r.width(), rect.right) << when << ", row " << row;
            ASSERT_EQ(r.y() + r.height(), rect.bottom) << when << ", row " << row;
        }
    };
    expectViews("filled");
    // The three lines inserted at 40 push this one to row 153, so the refill changes both the
    // widest line and the positions of the rows after the insertion.
    lines[150] = "A line long enough to be wider than the list box is, by a good way";
    lines.insert(lines.begin() + 40, {"x", "y", "z"});
    Refill(lines);
    expectViews("refilled with a changed middle line");
    ASSERT_EQ(1, list.SetCurrentSelection(250));
    ASSERT_GT(Widget()->verticalScrollBar()->value(), 0);
    expectViews("scrolled");
    list.SetSize(CKQxSize{260, 90});
    expectViews("resized");
    QFont bigger = Widget()->font();
    // pixelSize() is -1 for a font sized in points, so doubling it would give no usable size; 30
    // is used then.
    bigger.setPixelSize(bigger.pixelSize() > 0 ? bigger.pixelSize() * 2 : 30);
    Widget()->setFont(bigger);
    expectViews("in a bigger font");
    // Far fewer lines than before, refilled while the view was scrolled down, so rectangles left
    // from the old layout or scroll position would differ from the view's.
    lines.resize(10);
    Refill(lines);
    expectViews("cut to ten lines");
}

// Lines added in another code page than the ones before them still read back as added.
TEST_F(ListBoxRefillTest, ACodePageChangedDuringARefillKeepsEachLineAsAdded) {
    Refill({"Caf\xe9", "Two"});
    list.RemoveAll();
    list.AddString("Caf\xe9");
    // The switch comes between two adds, so each line has to be converted in the code page of its
    // own add. Read under 1252, the two bytes of the second line would be two characters instead
    // of one katakana.
    KqSetCodePage(932);
    list.AddString("\x83\x41");
    ASSERT_EQ(2, list.GetCount());
    char buffer[16] = {0};
    ASSERT_EQ(1, list.GetString(buffer, sizeof buffer, 1));
    EXPECT_STREQ("\x83\x41", buffer);
    EXPECT_EQ(QString::fromUtf8("\xe3\x82\xa2"), Widget()->model()->index(1, 0).data().toString());
    // The first line is read under 1252 again because its accented letter has no code in 932 and
    // could not come back as the byte that was added.
    KqSetCodePage(1252);
    ASSERT_EQ(1, list.GetString(buffer, sizeof buffer, 0));
    EXPECT_STREQ("Caf\xe9", buffer);
    EXPECT_EQ(QString::fromUtf8("Caf\xc3\xa9"), Widget()->model()->index(0, 0).data().toString());
}

} // namespace
