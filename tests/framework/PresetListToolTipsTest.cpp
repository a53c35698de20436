// SPDX-License-Identifier: MIT
// The preset list's tooltips against the plain rule, worked out from the widget itself: one
// per line whose text is wider than the box less 20 pixels, over the line's rectangle less
// its last row. The rule must hold after a rebuild, after the view moves (which rebuilds
// nothing), and after the font changes (which must not answer with the old font's widths),
// both in the tooltips the list reports and in what the mouse finds over each visible line.
#include "framework/ListBoxSite.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "tests/support/TestHostFixture.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QListView>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testhost::TestHostFixture;

struct Tip {
    int32_t left, top, right, bottom;
    std::string text;
    bool operator<(const Tip& o) const {
        return std::tie(left, top, right, bottom, text) <
               std::tie(o.left, o.top, o.right, o.bottom, o.text);
    }
    bool operator==(const Tip& o) const {
        return std::tie(left, top, right, bottom, text) ==
               std::tie(o.left, o.top, o.right, o.bottom, o.text);
    }
};

void PrintTo(const Tip& t, std::ostream* os) {
    *os << "(" << t.left << "," << t.top << "," << t.right << "," << t.bottom << ") " << t.text;
}

class PresetListToolTipsTest : public TestHostFixture {
protected:
    void SetUp() override {
        TestHostFixture::SetUp();
        CKQSystemInfo::ClearOverrides(); // real text widths, so that fonts differ
        hostArea.Attach(HostWindowRecord());
        site = new ListBoxSite(nullptr);
        site->AddRef();
        _KQxWindow parent = HostWindowRecord();
        CKQxPoint at{0, 0};
        CKQxSize extent{200, 120};
        site->Create(&parent, 5201, "", &at, &extent, 0, 0);
        ASSERT_TRUE(small.Create("", 10, 0, 0));
        ASSERT_TRUE(large.Create("", 20, 0, 0));
        List().SetFont(small, 0);
        // Widths on both sides of the limit in either font, and repeated texts.
        const char* words[] = {"Jazz", "Morning Radio Show", "Late Set at the Blue Note Club",
                               "An evening session recorded live at the club on a Sunday",
                               "Encore"};
        for (int i = 0; i < 60; ++i)
            List().AddString((std::string(words[i % 5]) + " " + std::to_string(i % 7)).c_str());
    }
    void TearDown() override {
        site->DestroyWindow();
        EXPECT_EQ(site->Release(), 0u);
        hostArea.Detach();
        TestHostFixture::TearDown();
    }

    PresetListBox& List() { return site->listControl; }
    QListView* Widget() { return static_cast<QListView*>(List().GetNativeWindow().handle); }

    std::set<Tip> Actual() {
        std::set<Tip> tips;
        for (int32_t i = 0; i < List().GetToolTipCount(); ++i) {
            CKQxRect r{};
            char text[600] = {0};
            EXPECT_EQ(List().GetToolTip(i, &r, text, sizeof text), 1);
            tips.insert(Tip{r.left, r.top, r.right, r.bottom, text});
        }
        EXPECT_EQ(static_cast<int32_t>(tips.size()), List().GetToolTipCount()) << "one per line";
        return tips;
    }

    // The rule, from the widget and its font, with nothing the toolkit keeps.
    std::set<Tip> Expected() {
        QListView* widget = Widget();
        QFontMetrics metrics(widget->font());
        std::set<Tip> tips;
        for (int i = 0; i < widget->model()->rowCount(); ++i) {
            QString text = widget->model()->index(i, 0).data().toString();
            if (metrics.horizontalAdvance(text) <= widget->width() - 20)
                continue;
            QRect r = widget->visualRect(widget->model()->index(i, 0));
            tips.insert(Tip{r.x(), r.y(), r.x() + r.width(), r.y() + r.height() - 1,
                            text.toStdString()});
        }
        return tips;
    }

    // What the mouse resting at a client point brings up: the tooltip's text, or nothing.
    std::string HoverAt(QPoint at) {
        QWidget* viewport = Widget()->viewport();
        QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &event);
        if (!event.isAccepted())
            return std::string();
        return QToolTip::text().toStdString();
    }

    // Over every visible line, near its top and on its last row, the mouse finds the rule's
    // tooltip or none; `what` names the view's place for the failure.
    void ExpectHoverFollowsTheRule(const char* what) {
        QListView* widget = Widget();
        QFontMetrics metrics(widget->font());
        const QRect visible = widget->viewport()->rect();
        int probed = 0;
        for (int i = 0; i < widget->model()->rowCount(); ++i) {
            QRect r = widget->visualRect(widget->model()->index(i, 0));
            if (!r.intersects(visible))
                continue;
            QString text = widget->model()->index(i, 0).data().toString();
            bool wide = metrics.horizontalAdvance(text) > widget->width() - 20;
            if (r.top() >= visible.top()) {
                EXPECT_EQ(HoverAt(QPoint(r.left() + 2, r.top())), wide ? text.toStdString() : "")
                    << what << ", top of line " << i;
                ++probed;
            }
            if (r.bottom() <= visible.bottom()) {
                EXPECT_EQ(HoverAt(QPoint(r.left() + 2, r.bottom())), "")
                    << what << ", last row of line " << i;
            }
        }
        EXPECT_GT(probed, 3) << what;
        QToolTip::hideText();
    }

    CKQWindow hostArea;
    ListBoxSite* site = nullptr;
    CKQFont small;
    CKQFont large;
};

} // namespace

TEST_F(PresetListToolTipsTest, TheViewMovesAndTheTooltipsStayThoseOfThePlainRule) {
    List().UpdateToolTips();
    const std::set<Tip> atTop = Expected();
    ASSERT_FALSE(atTop.empty());
    ASSERT_LT(atTop.size(), 60u) << "the fixture needs lines on both sides of the limit";
    EXPECT_EQ(Actual(), atTop);
    ExpectHoverFollowsTheRule("at the top");

    QListView* widget = Widget();
    QScrollBar* vertical = widget->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    struct Move {
        const char* what;
        std::function<void()> move;
    } moves[] = {
        {"wheel notch down",
         [&] {
             QWidget* viewport = widget->viewport();
             QPoint at(5, 5);
             QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(viewport, &wheel);
         }},
        {"thumb dragged", [&] {
             vertical->setSliderDown(true);
             vertical->setSliderPosition(vertical->maximum() / 2);
             vertical->setSliderDown(false);
         }},
        {"selection made visible", [&] { List().SetCurrentSelection(59); }},
        {"back to the top", [&] { vertical->setValue(0); }},
    };
    for (const Move& m : moves) {
        int before = vertical->value();
        m.move();
        ASSERT_NE(before, vertical->value()) << m.what;
        EXPECT_EQ(Actual(), Expected()) << m.what;
        ExpectHoverFollowsTheRule(m.what);
    }
    EXPECT_EQ(Actual(), atTop) << "back where it started";

    vertical->setValue(vertical->maximum());
    List().UpdateToolTips();
    EXPECT_EQ(Actual(), Expected()) << "a rebuild of the same lines after a scroll";
    List().UpdateToolTips();
    EXPECT_EQ(Actual(), Expected()) << "and again, from what was measured before";
    ExpectHoverFollowsTheRule("rebuilt at the bottom");
    vertical->setValue(vertical->maximum() / 3);
    EXPECT_EQ(Actual(), Expected()) << "moved up from tooltips made at the bottom";
    ExpectHoverFollowsTheRule("moved up from tooltips made at the bottom");
}

TEST_F(PresetListToolTipsTest, ANewFontIsMeasuredAfreshNotAnsweredFromTheOldOne) {
    List().UpdateToolTips();
    const std::set<Tip> inSmall = Expected();
    ASSERT_FALSE(inSmall.empty());
    EXPECT_EQ(Actual(), inSmall);

    List().SetFont(large, 0);
    List().UpdateToolTips();
    const std::set<Tip> inLarge = Expected();
    ASSERT_GT(inLarge.size(), inSmall.size()) << "the larger font makes more lines too wide";
    EXPECT_EQ(Actual(), inLarge);

    List().SetFont(small, 0);
    List().UpdateToolTips();
    EXPECT_EQ(Actual(), Expected());
    EXPECT_EQ(Actual().size(), inSmall.size());
}

// A rebuild after the list was refilled or resized gives the plain rule's tooltips, never
// one kept from the lines or the box as they were: each case starts from a rebuild of the
// fixture's lines, changes them as the store's notices do (emptied and filled again) or
// changes the box, and rebuilds.
TEST_F(PresetListToolTipsTest, ARebuildAfterTheLinesOrTheBoxChangedFollowsThePlainRule) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < List().GetCount(); ++i) {
        char text[600] = {0};
        ASSERT_EQ(List().GetString(text, sizeof text, i), 1);
        lines.push_back(text);
    }
    const std::string wide = "An evening session recorded live at the club on a Sunday 9";
    const std::string narrow = "Jazz 9";
    auto wideAt = [&](const std::vector<std::string>& all, size_t row) {
        QFontMetrics metrics(Widget()->font());
        return metrics.horizontalAdvance(QString::fromStdString(all[row])) >
               Widget()->width() - 20;
    };
    ASSERT_TRUE(wideAt(lines, 3)) << "the fixture's line 3 is wide";
    ASSERT_FALSE(wideAt(lines, 5)) << "and its line 5 is not";
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> lines;
        std::function<void()> box;
    } cases[] = {
        {"a narrow line made wide in its place", [&](auto& l) { l[5] = wide; }, nullptr},
        {"a wide line made narrow in its place", [&](auto& l) { l[3] = narrow; }, nullptr},
        {"a narrow line at the end made wide", [&](auto& l) { l.back() = wide; }, nullptr},
        {"a wide line removed", [&](auto& l) { l.erase(l.begin() + 3); }, nullptr},
        {"a wide line added first", [&](auto& l) { l.insert(l.begin(), wide); }, nullptr},
        {"a wide line added last", [&](auto& l) { l.push_back(wide); }, nullptr},
        {"the first line moved last",
         [&](auto& l) { std::rotate(l.begin(), l.begin() + 1, l.end()); }, nullptr},
        {"every line new",
         [&](auto& l) {
             for (std::string& line : l)
                 line += " again";
         },
         nullptr},
        {"the box made narrower", nullptr, [&] { List().SetSize(CKQxSize{150, 120}); }},
        {"the box made wider", nullptr, [&] { List().SetSize(CKQxSize{320, 120}); }},
        {"another font", nullptr, [&] { List().SetFont(large, 0); }},
    };
    for (const Case& c : cases) {
        List().SetSize(CKQxSize{200, 120});
        List().SetFont(small, 0);
        List().RemoveAll();
        for (const std::string& line : lines)
            List().AddString(line.c_str());
        List().UpdateToolTips();
        ASSERT_EQ(Actual(), Expected()) << c.what << ": before";
        const std::set<Tip> before = Actual();

        std::vector<std::string> changed = lines;
        if (c.lines) {
            c.lines(changed);
            List().RemoveAll();
            for (const std::string& line : changed)
                List().AddString(line.c_str());
        }
        if (c.box)
            c.box();
        List().UpdateToolTips();
        const std::set<Tip> after = Expected();
        EXPECT_NE(after, before) << c.what << ": the case changes the tooltips";
        EXPECT_EQ(Actual(), after) << c.what;
        ExpectHoverFollowsTheRule(c.what);
    }
}
