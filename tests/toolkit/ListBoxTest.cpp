// SPDX-License-Identifier: MIT
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/toolkit/CKQDC.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQListBox.h"
#include "platform/toolkit/QtBridge.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace {

using kqtest::ToolkitTest;

// Records every event the toolkit delivers, then handles it as a plain list box does.
class RecordingListBox : public CKQListBox {
public:
    int OnEvent(CKQEvent& event) override {
        events.push_back(event);
        return CKQListBox::OnEvent(event);
    }
    int Count(uint32_t eventClass, uint32_t type) const {
        int n = 0;
        for (const CKQEvent& e : events)
            n += e.classWord == eventClass && e.typeWord == type;
        return n;
    }
    const CKQEvent* Last(uint32_t eventClass, uint32_t type) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->classWord == eventClass && it->typeWord == type)
                return &*it;
        return nullptr;
    }
    std::vector<CKQEvent> events;
};

class ListBoxTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ASSERT_EQ(1, list.Create(5201, &host, 10, 20, 200, 150, 0x15008300u));
        for (const char* text : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
            list.AddString(text);
        client = KqClientWidgetOf(&list);
        ASSERT_NE(nullptr, client);
    }
    void TearDown() override {
        list.Destroy();
        ToolkitTest::TearDown();
    }
    CKQxRect ItemRect(int32_t index) {
        CKQxRect rect{0, 0, 0, 0};
        EXPECT_EQ(0, list.SendMessageA(KQ_MSG_GETITEMRECT, static_cast<uintptr_t>(index),
                                       reinterpret_cast<intptr_t>(&rect)));
        return rect;
    }

    RecordingListBox list;
    QWidget* client = nullptr;
};

TEST_F(ListBoxTest, TheItemRectangleMessageGivesWhereTheLineIsDrawn) {
    QWidget* widget = KqWidgetOf(&list);
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Highlight, QColor(255, 0, 0));
    widget->setPalette(palette);
    ASSERT_EQ(1, list.SetCurrentSelection(2));

    CKQxRect rect = ItemRect(2);
    ASSERT_GT(rect.bottom, rect.top);
    QImage image = client->grab().toImage();
    auto isHighlight = [&](int x, int y) { return image.pixelColor(x, y) == QColor(255, 0, 0); };
    int middle = (rect.left + rect.right) / 2;
    // The highlight of the selected line fills the rectangle, and stops at its edges.
    EXPECT_TRUE(isHighlight(middle, rect.top));
    EXPECT_TRUE(isHighlight(middle, rect.bottom - 1));
    EXPECT_TRUE(isHighlight(rect.left + 2, (rect.top + rect.bottom) / 2));
    EXPECT_FALSE(isHighlight(middle, rect.top - 1));
    EXPECT_FALSE(isHighlight(middle, rect.bottom));
    // The next line starts where this one ends.
    EXPECT_EQ(rect.bottom, ItemRect(3).top);
    EXPECT_EQ(2, list.ItemFromPoint(CKQxPoint{middle, rect.top}));
    EXPECT_EQ(3, list.ItemFromPoint(CKQxPoint{middle, rect.bottom}));

    CKQxRect untouched{1, 2, 3, 4};
    EXPECT_EQ(-1, list.SendMessageA(KQ_MSG_GETITEMRECT, 5, reinterpret_cast<intptr_t>(&untouched)));
    EXPECT_EQ(1, untouched.left);
}

TEST_F(ListBoxTest, ARectangleTooltipShowsItsTextOverThatRectangleOnly) {
    CKQxRect rect = ItemRect(1);
    ASSERT_EQ(1, list.AddToolTip(rect, "Bravo in full"));
    auto hover = [&](int x, int y) {
        QPoint at(x, y);
        QHelpEvent event(QEvent::ToolTip, at, client->mapToGlobal(at));
        QCoreApplication::sendEvent(client, &event);
    };

    hover(rect.left + 3, rect.top + 1);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QString("Bravo in full"), QToolTip::text());

    hover(rect.left + 3, rect.bottom + 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));

    hover(rect.left + 3, rect.bottom - 1);
    EXPECT_TRUE(QToolTip::isVisible());
    list.RemoveAllToolTips();
    EXPECT_EQ(0, list.GetToolTipCount());
}

TEST_F(ListBoxTest, ALineReachedByKeyboardShowsTheTooltipAMouseWouldSee) {
    list.AddToolTip(ItemRect(2), "Charlie in full");
    list.SetCurrentSelection(1);
    QTest::keyClick(KqWidgetOf(&list), Qt::Key_Down);
    EXPECT_EQ(2, list.GetCurrentSelection());
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QString("Charlie in full"), QToolTip::text());
}

TEST_F(ListBoxTest, ContextRequestsCarryTheItemAndTheClientPoint) {
    CKQxRect second = ItemRect(1);
    QPoint at(second.left + 4, second.top + 2);
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, at, client->mapToGlobal(at));
    QCoreApplication::sendEvent(client, &byMouse);
    const CKQEvent* e = list.Last(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&list), e->Word(1));
    EXPECT_EQ(1, e->WordInt(3));
    CKQxPoint p = CKQEvent::UnpackPoint(e->Word(4));
    EXPECT_EQ(at.x(), p.x);
    EXPECT_EQ(at.y(), p.y);

    // Below the last line there is no item.
    QPoint empty(5, client->height() - 2);
    QContextMenuEvent onNothing(QContextMenuEvent::Mouse, empty, client->mapToGlobal(empty));
    QCoreApplication::sendEvent(client, &onNothing);
    EXPECT_EQ(-1, list.Last(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT)->WordInt(3));

    // The keyboard asks for the selected line and points below it.
    list.SetCurrentSelection(3);
    CKQxRect fourth = ItemRect(3);
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (Key key : {Key{Qt::Key_Menu, Qt::NoModifier}, Key{Qt::Key_F10, Qt::ShiftModifier}}) {
        int before = list.Count(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT);
        QTest::keyClick(KqWidgetOf(&list), key.key, key.modifiers);
        // One request per key, whatever the platform makes of the key besides.
        ASSERT_EQ(before + 1, list.Count(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT));
        e = list.Last(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT);
        EXPECT_EQ(3, e->WordInt(3));
        p = CKQEvent::UnpackPoint(e->Word(4));
        EXPECT_EQ(fourth.left, p.x);
        EXPECT_EQ(fourth.bottom, p.y);
    }

    list.SetCurrentSelection(-1);
    QTest::keyClick(KqWidgetOf(&list), Qt::Key_Menu);
    EXPECT_EQ(-1, list.Last(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT)->WordInt(3));
}

TEST_F(ListBoxTest, EnterAndDoubleClickNameTheListAndItsChildId) {
    list.SetCurrentSelection(0);
    QTest::keyClick(KqWidgetOf(&list), Qt::Key_Return);
    CKQxRect rect = ItemRect(2);
    QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(rect.left + 3, rect.top + 2));

    const CKQEvent* enter = list.Last(KQ_EVENT_NOTIFY, KQ_NOTIFY_ENTER);
    const CKQEvent* dbl = list.Last(KQ_EVENT_NOTIFY, KQ_NOTIFY_DOUBLECLICK);
    ASSERT_NE(nullptr, enter);
    ASSERT_NE(nullptr, dbl);
    for (const CKQEvent* e : {enter, dbl}) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&list), e->Word(1));
        EXPECT_EQ(5201, e->WordInt(3));
    }
    EXPECT_EQ(2, list.GetCurrentSelection());
}

// A new layout of the lines is reported as a scroll, since it may change their rectangles;
// moving the view over the same lines is not, and the rectangle tooltips move with it.
TEST_F(ListBoxTest, ANewLayoutRaisesTheScrollEventAMovingViewCarriesItsTooltips) {
    for (int i = 0; i < 40; ++i)
        list.AddString("More");
    int scrolled = list.Count(KQ_EVENT_WINDOW, KQ_WINDOW_SCROLLED);
    CKQxRect thirtieth = ItemRect(30);
    EXPECT_GT(list.Count(KQ_EVENT_WINDOW, KQ_WINDOW_SCROLLED), scrolled)
        << "laying out 45 lines in a box for fewer changed the scroll range";
    ASSERT_EQ(1, list.AddToolTip(thirtieth, "thirty"));
    ASSERT_EQ(1, list.AddToolTip("the whole list"));

    scrolled = list.Count(KQ_EVENT_WINDOW, KQ_WINDOW_SCROLLED);
    ASSERT_EQ(1, list.SetCurrentSelection(44));
    CKQxRect moved = ItemRect(30);
    ASSERT_LT(moved.top, thirtieth.top) << "the view moved down the list";
    EXPECT_EQ(list.Count(KQ_EVENT_WINDOW, KQ_WINDOW_SCROLLED), scrolled);
    CKQxRect tip{0, 0, 0, 0};
    char text[32] = {0};
    ASSERT_EQ(1, list.GetToolTip(1, &tip, text, sizeof text));
    EXPECT_STREQ("thirty", text);
    EXPECT_EQ(moved.top, tip.top);
    EXPECT_EQ(moved.bottom, tip.bottom);
    EXPECT_EQ(moved.left, tip.left);
    EXPECT_EQ(moved.right, tip.right);
    ASSERT_EQ(1, list.GetToolTip(0, &tip, text, sizeof text));
    EXPECT_EQ(0, tip.top) << "the whole-window tooltip has no rectangle to move";

    // The mouse finds the tooltip where the line is now, and not where it was.
    auto hover = [&](int x, int y) {
        QPoint at(x, y);
        QHelpEvent event(QEvent::ToolTip, at, client->mapToGlobal(at));
        QCoreApplication::sendEvent(client, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(QString("thirty"), hover(moved.left + 2, moved.top + 1));
    EXPECT_EQ(QString("the whole list"), hover(moved.left + 2, moved.bottom + 1));

    // A resize that changes the scroll range is told as a resize, once.
    int resized = list.Count(KQ_EVENT_WINDOW, KQ_WINDOW_RESIZED);
    scrolled = list.Count(KQ_EVENT_WINDOW, KQ_WINDOW_SCROLLED);
    QScrollBar* bar = static_cast<QListView*>(KqWidgetOf(&list))->verticalScrollBar();
    int range = bar->maximum();
    list.SetSize(CKQxSize{180, 60});
    ASSERT_NE(range, bar->maximum());
    EXPECT_EQ(list.Count(KQ_EVENT_WINDOW, KQ_WINDOW_RESIZED), resized + 1);
    EXPECT_EQ(list.Count(KQ_EVENT_WINDOW, KQ_WINDOW_SCROLLED), scrolled);
}

// Widths are kept per font and per code page: the same bytes are other characters in
// another code page, and the same text is wider in a larger font. The bytes read as two
// ideographs under 932 and as three per-mille signs and a letter under 1252: far apart in
// width whether a font draws the ideographs at one em or as missing glyphs.
TEST_F(ListBoxTest, MeasuredWidthsBelongToTheirFontAndCodePage) {
    CKQFont small, large;
    ASSERT_EQ(1, small.Create("", 10, 0, 0));
    ASSERT_EQ(1, large.Create("", 24, 0, 0));
    const char bytes[] = "\x89\x89\x89\xcc Radio";
    auto plain = [&](int pixels, const QString& text) {
        QFont font = QApplication::font();
        font.setPixelSize(pixels);
        return QFontMetrics(font).horizontalAdvance(text);
    };
    struct Case {
        unsigned int codePage;
        CKQFont* font;
        int pixels;
        QString text;
    } cases[] = {
        {1252, &small, 10, QString::fromUtf8("‰‰‰Ì Radio")},
        {1252, &large, 24, QString::fromUtf8("‰‰‰Ì Radio")},
        {932, &small, 10, QString::fromUtf8("演歌 Radio")},
        {932, &large, 24, QString::fromUtf8("演歌 Radio")},
        {1252, &small, 10, QString::fromUtf8("‰‰‰Ì Radio")},
    };
    std::set<int32_t> widths;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            KqSetCodePage(c.codePage);
            CKQScreenDC dc;
            ASSERT_EQ(1, dc.SelectNewFont(*c.font));
            int32_t width = dc.GetTextExtent(bytes).cx;
            EXPECT_EQ(plain(c.pixels, c.text), width)
                << "code page " << c.codePage << ", " << c.pixels << " pixels, round " << round;
            widths.insert(width);
        }
    }
    EXPECT_EQ(widths.size(), 4u) << "the fixture gives four different answers";
    KqSetCodePage(1252);
}

// A line is handed out whole when it fits the buffer with its terminator, and otherwise cut
// to the buffer, whether it is plain ASCII or needs the code page.
TEST_F(ListBoxTest, LinesAreHandedOutWholeOrCutToTheBuffer) {
    list.RemoveAll();
    ASSERT_EQ(0, list.AddString("Radio"));
    ASSERT_EQ(1, list.AddString("Caf\xe9 Radio"));  // an e with an acute accent in 1252
    struct Case {
        int32_t index;
        int32_t size;
        const char* expected;
    } cases[] = {
        {0, 64, "Radio"}, {0, 6, "Radio"}, {0, 5, "Radi"}, {0, 1, ""},
        {1, 64, "Caf\xe9 Radio"}, {1, 12, "Caf\xe9 Radio"}, {1, 5, "Caf\xe9"}, {1, 4, "Caf"},
    };
    for (const Case& c : cases) {
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        ASSERT_EQ(1, list.GetString(buffer, c.size, c.index)) << c.index << "/" << c.size;
        EXPECT_STREQ(c.expected, buffer) << "line " << c.index << ", buffer " << c.size;
        EXPECT_EQ('x', buffer[c.size]) << "nothing written past the buffer";
    }
}

// Widths found again, pass after pass in the same order and after the table grew, are the
// widths the font gives.
TEST_F(ListBoxTest, WidthsFoundAgainInTheSameOrderAreTheFontsWidths) {
    CKQFont font;
    ASSERT_EQ(1, font.Create("", 12, 0, 0));
    QFont plain = QApplication::font();
    plain.setPixelSize(12);
    QFontMetrics metrics(plain);
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i)
        texts.push_back(std::string(static_cast<size_t>(i % 37), 'W') + "i" + std::to_string(i));
    for (int pass = 0; pass < 3; ++pass) {
        CKQScreenDC dc;
        ASSERT_EQ(1, dc.SelectNewFont(font));
        int wrong = 0;
        // The last pass goes the other way, so that the links of the earlier ones mislead.
        for (int k = 0; k < 3000; ++k) {
            const std::string& text = texts[static_cast<size_t>(pass == 2 ? 2999 - k : k)];
            wrong += dc.GetTextExtent(text.c_str()).cx !=
                     metrics.horizontalAdvance(QString::fromLatin1(text.c_str()));
        }
        EXPECT_EQ(0, wrong) << "pass " << pass;
    }
}

TEST_F(ListBoxTest, TextsCrossThroughTheCodePageBothWays) {
    KqSetCodePage(932);
    // "Hyouji purisetto": the second byte of its first character is a backslash.
    const char shiftJis[] = "\x95\x5C\x8E\xA6\x83\x76\x83\x8A\x83\x5A\x83\x62\x83\x67";
    list.RemoveAll();
    ASSERT_EQ(0, list.AddString(shiftJis));
    auto* widget = static_cast<QListView*>(KqWidgetOf(&list));
    EXPECT_EQ(QString::fromUtf8("表示プリセット"), widget->model()->index(0, 0).data().toString());

    char back[64];
    ASSERT_NE(0, list.GetString(back, sizeof back, 0));
    EXPECT_STREQ(shiftJis, back);
    EXPECT_EQ(14, list.GetStringLength(0));
    // A buffer for three bytes takes one whole character, never half of the second.
    char small[4];
    ASSERT_NE(0, list.GetString(small, sizeof small, 0));
    EXPECT_STREQ("\x95\x5C", small);

    // Text typed into the widget comes back in the code page.
    widget->model()->setData(widget->model()->index(0, 0), QString::fromUtf8("日本"));
    ASSERT_NE(0, list.GetString(back, sizeof back, 0));
    EXPECT_STREQ("\x93\xFA\x96\x7B", back);
}

TEST_F(ListBoxTest, LinesAreAddedInsertedRemovedAndSortedWhenAsked) {
    EXPECT_EQ(1, list.InsertString(1, "Aardvark"));
    EXPECT_EQ(5, list.RemoveString(0));
    EXPECT_EQ(-1, list.RemoveString(9));
    EXPECT_EQ(-1, list.InsertString(7, "Far"));
    char text[16];
    list.GetString(text, sizeof text, 0);
    EXPECT_STREQ("Aardvark", text);
    EXPECT_EQ(0, list.GetString(text, sizeof text, 5));

    CKQListBox sorted;
    ASSERT_EQ(1, sorted.Create(1, &host, 0, 0, 100, 100, KQ_WS_VISIBLE | KQ_LBS_SORT));
    EXPECT_EQ(0, sorted.AddString("Mike"));
    EXPECT_EQ(0, sorted.AddString("Golf"));
    EXPECT_EQ(2, sorted.AddString("Tango"));
    EXPECT_EQ(1, sorted.AddString("Kilo"));
    sorted.Destroy();
    EXPECT_EQ(-1, sorted.AddString("gone"));
    EXPECT_EQ(0, sorted.GetCount());
}

// Lines added one after another answer every query at once, whichever query comes first and
// however adds, inserts and removals are mixed.
TEST_F(ListBoxTest, LinesAddedInARowAreThereForTheVeryNextQuery) {
    auto text = [&](int32_t index) {
        char buffer[32] = {0};
        return list.GetString(buffer, sizeof buffer, index) ? std::string(buffer) : "<none>";
    };
    auto lines = [&] {
        std::string all;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            all += text(i) + ";";
        return all;
    };
    list.RemoveAll();
    EXPECT_EQ(0, list.AddString("one"));
    EXPECT_EQ(1, list.AddString("two"));
    EXPECT_EQ(2, list.InsertString(-1, "three"));
    EXPECT_EQ(3, list.InsertString(3, "four")) << "at the end by its index";
    EXPECT_EQ(-1, list.InsertString(5, "past")) << "the waiting lines count, and no more";
    EXPECT_EQ(4, list.GetCount());
    EXPECT_EQ("four", text(3));

    EXPECT_EQ(4, list.AddString("five"));
    EXPECT_EQ(1, list.InsertString(1, "between")) << "in the middle, behind the waiting ones";
    EXPECT_EQ(6, list.AddString("six"));
    EXPECT_EQ("one;between;two;three;four;five;six;", lines());

    // Each query straight after an add.
    EXPECT_EQ(7, list.AddString("seven"));
    EXPECT_EQ(8, list.GetStringLength(7) + 3);
    EXPECT_EQ(8, list.AddString("eight"));
    ASSERT_EQ(1, list.SetCurrentSelection(8));
    EXPECT_EQ(8, list.GetCurrentSelection());
    EXPECT_EQ(9, list.AddString("nine"));
    CKQxRect rect{0, 0, 0, 0};
    ASSERT_EQ(1, list.GetItemRect(9, &rect));
    CKQxRect previous = ItemRect(8);
    EXPECT_EQ(previous.bottom, rect.top) << "the new line lies below the one before";
    EXPECT_EQ(10, list.AddString("ten"));
    EXPECT_EQ(10, list.RemoveString(0));
    EXPECT_EQ("between", text(0));
    EXPECT_EQ("ten", text(9));

    // Emptied between adds: the lines before are gone, waiting or not.
    EXPECT_EQ(10, list.AddString("lost"));
    list.RemoveAll();
    EXPECT_EQ(0, list.AddString("first"));
    EXPECT_EQ(1, list.AddString("second"));
    list.RemoveAll();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(0, list.AddString("again"));
    EXPECT_EQ("again;", lines());

    // More lines than wait at a time, then a line in the middle of the last ones.
    list.RemoveAll();
    int wrong = 0;
    for (int32_t i = 0; i < 9000; ++i)
        wrong += list.AddString(std::to_string(i).c_str()) != i;
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(8999, list.InsertString(8999, "inserted"));
    EXPECT_EQ(9001, list.GetCount());
    auto* widget = static_cast<QListView*>(KqWidgetOf(&list));
    ASSERT_EQ(9001, widget->model()->rowCount());
    for (int32_t i : {0, 4095, 4096, 8191, 8192, 8998}) {
        EXPECT_EQ(std::to_string(i), text(i));
        EXPECT_EQ(QString::number(i), widget->model()->index(i, 0).data().toString()) << "the line shown there";
    }
    EXPECT_EQ("inserted", text(8999));
    EXPECT_EQ("8999", text(9000));
    EXPECT_EQ(QString("8999"), widget->model()->index(9000, 0).data().toString());

    // A sorting list reads its lines back in order straight after each add.
    CKQListBox sorted;
    ASSERT_EQ(1, sorted.Create(2, &host, 0, 0, 100, 100, KQ_WS_VISIBLE | KQ_LBS_SORT));
    EXPECT_EQ(0, sorted.AddString("Mike"));
    EXPECT_EQ(0, sorted.AddString("Golf"));
    char first[16] = {0};
    ASSERT_EQ(1, sorted.GetString(first, sizeof first, 0));
    EXPECT_STREQ("Golf", first);
    EXPECT_EQ(2, sorted.AddString("Tango"));
    EXPECT_EQ(3, sorted.GetCount());
    sorted.Destroy();
}

// The widget itself shows lines just added to whoever reads it, whether it is asked for
// afterwards or was held from before and the event loop ran.
TEST_F(ListBoxTest, TheWidgetHoldsLinesJustAdded) {
    list.RemoveAll();
    auto* held = static_cast<QListView*>(KqWidgetOf(&list));
    ASSERT_NE(nullptr, held);
    list.AddString("one");
    list.AddString("two");
    QCoreApplication::processEvents();
    ASSERT_EQ(2, held->model()->rowCount());
    EXPECT_EQ(QString("two"), held->model()->index(1, 0).data().toString());

    list.AddString("three");
    auto* asked = static_cast<QListView*>(KqWidgetOf(&list));
    ASSERT_EQ(3, asked->model()->rowCount());
    EXPECT_EQ(QString("three"), asked->model()->index(2, 0).data().toString());

    list.AddString("four");
    list.Destroy();
    EXPECT_EQ(-1, list.AddString("gone"));
    QCoreApplication::processEvents();
}

// What a line reads back follows every change of the lines, by the toolkit or on the widget
// itself, and the code page of the moment.
TEST_F(ListBoxTest, LinesReadBackFollowEveryChange) {
    auto lines = [](CKQListBox& box) {
        std::string all;
        for (int32_t i = 0; i < box.GetCount(); ++i) {
            char buffer[64] = {0};
            box.GetString(buffer, sizeof buffer, i);
            all += std::string(buffer) + "/" + std::to_string(box.GetStringLength(i)) + ";";
        }
        return all;
    };
    list.RemoveAll();
    list.AddString("bb");
    list.AddString("dddd");
    list.InsertString(0, "a");
    list.InsertString(2, "ccc");
    EXPECT_EQ("a/1;bb/2;ccc/3;dddd/4;", lines(list));
    list.RemoveString(1);
    EXPECT_EQ("a/1;ccc/3;dddd/4;", lines(list));

    // Many lines removed, so that what is kept of them is packed again.
    std::vector<std::string> expected;
    list.RemoveAll();
    for (int i = 0; i < 400; ++i) {
        std::string text = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 29), '.');
        list.AddString(text.c_str());
        if (i % 3 == 0)
            expected.push_back(text);
    }
    for (int i = 399; i >= 0; --i)
        if (i % 3 != 0)
            list.RemoveString(i);
    std::string want;
    for (const std::string& text : expected)
        want += text + "/" + std::to_string(text.size()) + ";";
    EXPECT_EQ(want, lines(list));

    // Changed on the widget: the widget's lines are the list's.
    list.RemoveAll();
    list.AddString("one");
    list.AddString("two");
    auto* widget = static_cast<QListView*>(KqWidgetOf(&list));
    widget->model()->insertRow(0);
    widget->model()->setData(widget->model()->index(0, 0), QString("zero"));
    widget->model()->setData(widget->model()->index(2, 0), QString("deux"));
    EXPECT_EQ("zero/4;one/3;deux/4;", lines(list));
    list.AddString("three");
    widget->model()->removeRow(1);
    EXPECT_EQ("zero/4;deux/4;three/5;", lines(list));
    list.RemoveAll();
    list.AddString("fresh");
    EXPECT_EQ("fresh/5;", lines(list));

    // Read in another code page than the one the line was added in.
    list.AddString("Caf\xe9");
    KqSetCodePage(932);
    EXPECT_EQ("fresh/5;Caf?/4;", lines(list));
    KqSetCodePage(1252);
    EXPECT_EQ("fresh/5;Caf\xe9/4;", lines(list));

    CKQListBox sorted;
    ASSERT_EQ(1, sorted.Create(3, &host, 0, 0, 100, 100, KQ_WS_VISIBLE | KQ_LBS_SORT));
    for (const char* text : {"Mike", "Golf", "Tango", "Kilo"})
        sorted.AddString(text);
    sorted.RemoveString(1);
    EXPECT_EQ("Golf/4;Mike/4;Tango/5;", lines(sorted));
    sorted.Destroy();
}

// A line handed out and then measured has the width of what the buffer holds, in the font
// measured with, whatever happened to the list or the buffer in between.
TEST_F(ListBoxTest, ALineHandedOutMeasuresAsTheTextItHolds) {
    CKQFont small, large;
    ASSERT_EQ(1, small.Create("", 11, 0, 0));
    ASSERT_EQ(1, large.Create("", 23, 0, 0));
    auto widthIn = [](int pixels, const char* text) {
        QFont font = QApplication::font();
        font.setPixelSize(pixels);
        return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(text));
    };
    list.RemoveAll();
    list.AddString("WWWWWWWW");
    list.AddString("iiii");
    char buffer[64];
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < 2; ++i) {
            for (auto [font, pixels] : {std::pair{&small, 11}, std::pair{&large, 23}}) {
                CKQScreenDC dc;
                ASSERT_EQ(1, dc.SelectNewFont(*font));
                ASSERT_EQ(1, list.GetString(buffer, sizeof buffer, i));
                EXPECT_EQ(widthIn(pixels, buffer), dc.GetTextExtent(buffer).cx)
                    << "line " << i << " in " << pixels << " pixels, pass " << pass;
            }
        }
    }
    CKQScreenDC dc;
    ASSERT_EQ(1, dc.SelectNewFont(large));
    ASSERT_EQ(1, list.GetString(buffer, sizeof buffer, 0));
    dc.GetTextExtent(buffer);
    ASSERT_EQ(1, list.GetString(buffer, sizeof buffer, 0));
    std::memcpy(buffer, "iiiiiiii", 8);  // the caller's own text, of the same length
    EXPECT_EQ(widthIn(23, "iiiiiiii"), dc.GetTextExtent(buffer).cx);
    ASSERT_EQ(1, list.GetString(buffer, sizeof buffer, 0));
    list.RemoveAll();
    list.AddString("iiiiiiii");
    EXPECT_EQ(widthIn(23, "WWWWWWWW"), dc.GetTextExtent(buffer).cx) << "the list changed since";
}

} // namespace

TEST_F(ListBoxTest, BytesWithoutACharacterComeBackUnchanged) {
    struct Case {
        unsigned int codePage;
        const char* bytes;
    } cases[] = {
        {1252, "Caf\x81"},          {1252, "\x8D\x8F\x90\x9D"}, {1252, "na\xEFve"},
        {932, "x\xA0y"},            {932, "\x80"},              {932, "a\xFD\xFE\xFF"},
        {932, "ab\x83"},            {932, "\x95\x5C\xA0"},      {936, "\xC4\xE3\xFF"},
        {949, "\xB0\xA1\x80"},      {950, "\xA4\xA4\xFF"},
        // The converter steps over this rejected pair before it reports it.
        {949, "\x03Mix \xA2\xE8"},  {949, "\xA2\xE8 ok"},
        // Codes that the converter reads as a character with another, preferred code.
        {932, "\x87\x90\xED\x40"}, {950, "\xA2\xCC"},
    };
    for (const Case& c : cases) {
        KqSetCodePage(c.codePage);
        list.RemoveAll();
        ASSERT_EQ(0, list.AddString(c.bytes));
        char back[64] = {0};
        ASSERT_NE(0, list.GetString(back, sizeof back, 0));
        EXPECT_STREQ(c.bytes, back) << "code page " << c.codePage;
    }
    KqSetCodePage(0);
}

// A screen reader finds each line as a cell of the list, named by its text, also after the
// list was emptied and filled again with a line renamed.
TEST_F(ListBoxTest, EachLineIsACellNamedByItsTextForAScreenReader) {
    QWidget* widget = KqWidgetOf(&list);
    widget->show();
    auto cellNames = [&]() {
        std::vector<std::string> names;
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(widget);
        QAccessibleTableInterface* table = view ? view->tableInterface() : nullptr;
        for (int row = 0; table && row < table->rowCount(); ++row)
            if (QAccessibleInterface* cell = table->cellAt(row, 0))
                names.push_back(cell->text(QAccessible::Name).toStdString());
        return names;
    };
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}),
              cellNames());
    list.RemoveAll();
    for (const char* text : {"Alpha", "Bravo", "Chess", "Delta", "Echo"})
        list.AddString(text);
    EXPECT_EQ(5, list.GetCount());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Bravo", "Chess", "Delta", "Echo"}),
              cellNames());
}

// A line's tooltip is the text it was given in the code page of then, whatever the code page
// when it is shown or read back; tips taken away and given again show the new ones.
TEST_F(ListBoxTest, ALinesTooltipKeepsTheTextItWasGivenAcrossCodePages) {
    KqSetCodePage(932);
    // "Hyouji purisetto", its first character's second byte a backslash.
    ASSERT_EQ(1, list.AddToolTip(ItemRect(2), "\x95\x5C\x8E\xA6\x83\x76\x83\x8A\x83\x5A\x83\x62\x83\x67"));
    ASSERT_EQ(1, list.AddToolTip(ItemRect(3), "Delta in full"));
    KqSetCodePage(1252);
    auto hover = [&](const CKQxRect& line) {
        QPoint at(line.left + 2, line.top + 1);
        QHelpEvent event(QEvent::ToolTip, at, client->mapToGlobal(at));
        QCoreApplication::sendEvent(client, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(QString::fromUtf8("表示プリセット"), hover(ItemRect(2)));
    EXPECT_EQ(QString("Delta in full"), hover(ItemRect(3)));
    char text[32] = {0};
    ASSERT_EQ(1, list.GetToolTip(0, nullptr, text, sizeof text));
    EXPECT_STREQ("???????", text) << "read back in the code page of now";
    KqSetCodePage(932);
    ASSERT_EQ(1, list.GetToolTip(0, nullptr, text, 5));
    EXPECT_STREQ("\x95\x5C\x8E\xA6", text) << "cut between whole characters";

    list.RemoveAllToolTips();
    ASSERT_EQ(1, list.AddToolTip(ItemRect(3), "Delta again"));
    ASSERT_EQ(1, list.GetToolTipCount());
    EXPECT_EQ(QString("Delta again"), hover(ItemRect(3)));
    KqSetCodePage(0);
}

// A line copied out and measured at once is measured as the text the buffer holds when it
// is measured, in the font and code page of that moment, however often it was measured
// before.
TEST_F(ListBoxTest, ALineCopiedOutIsMeasuredAsTheBufferHoldsIt) {
    CKQFont small, large;
    ASSERT_EQ(1, small.Create("", 10, 0, 0));
    ASSERT_EQ(1, large.Create("", 24, 0, 0));
    list.RemoveAll();
    ASSERT_EQ(0, list.AddString("iiiiiiii"));
    ASSERT_EQ(1, list.AddString("\x89\x89\x89\xcc Radio"));
    auto plain = [&](int pixels, const QString& text) {
        QFont font = QApplication::font();
        font.setPixelSize(pixels);
        return QFontMetrics(font).horizontalAdvance(text);
    };
    struct Case {
        const char* what;
        int32_t line;
        void (*change)(char* buffer);
        CKQFont* font;
        int pixels;
        unsigned int codePage;
        QString text;
    } cases[] = {
        {"as copied", 0, nullptr, &small, 10, 1252, QStringLiteral("iiiiiiii")},
        {"as copied, again", 0, nullptr, &small, 10, 1252, QStringLiteral("iiiiiiii")},
        {"the same length of other letters", 0, [](char* b) { std::memset(b, 'W', 8); }, &small,
         10, 1252, QStringLiteral("WWWWWWWW")},
        {"cut short", 0, [](char* b) { b[2] = '\0'; }, &small, 10, 1252, QStringLiteral("ii")},
        {"another font", 0, nullptr, &large, 24, 1252, QStringLiteral("iiiiiiii")},
        {"in its code page", 1, nullptr, &small, 10, 1252, QString::fromUtf8("‰‰‰Ì Radio")},
        {"the code page changed after the copy", 1, nullptr, &small, 10, 932,
         QString::fromUtf8("演歌 Radio")},
        {"back in its code page", 1, nullptr, &small, 10, 1252, QString::fromUtf8("‰‰‰Ì Radio")},
    };
    std::set<int32_t> widths;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            KqSetCodePage(1252);
            CKQScreenDC dc;
            ASSERT_EQ(1, dc.SelectNewFont(*c.font));
            char buffer[64];
            ASSERT_EQ(1, list.GetString(buffer, sizeof buffer, c.line));
            if (c.change)
                c.change(buffer);
            KqSetCodePage(c.codePage);
            const int32_t width = dc.GetTextExtent(buffer).cx;
            EXPECT_EQ(plain(c.pixels, c.text), width) << c.what << ", round " << round;
            widths.insert(width);
        }
    }
    EXPECT_GE(widths.size(), 6u) << "the fixture's cases differ in width";
    KqSetCodePage(1252);
}
