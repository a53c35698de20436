// SPDX-License-Identifier: MIT
// What a caller of a child site's interfaces gets back and sees on the screen: each
// interface answering for itself, enabling and disabling the window, the whole text of a
// long line in its tooltip, and the hand only over lines.
#include "framework/ListBoxSite.h"
#include "framework/MenuButtonSite.h"
#include "framework/PopupListSite.h"
#include "host/ComPtr.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "platform/toolkit/QtBridge.h"
#include "tests/support/TestHostFixture.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testhost::TestHostFixture;

namespace {

// Creates a list box, a popup list and a menu button site inside the test host's window and checks
// what their callers get back and see. SetUp builds all three and takes one reference on each;
// tests reach them together through Sites(), or use list->listControl for work on lines. TearDown
// destroys the windows, then expects each site's last reference to go, so a test must give back
// every reference it gains. Text metrics and cursor position are overridden in CKQSystemInfo,
// outside the fixture object, and are cleared after each test.
class SiteEffectsTest : public TestHostFixture {
protected:
    void SetUp() override {
        TestHostFixture::SetUp();
        // Paired with Detach in TearDown, which comes before the base fixture is taken down, so
        // hostArea no longer holds the record by then.
        hostArea.Attach(HostWindowRecord());
        CKQSystemInfo::OverrideTextMetrics(1, 16); // a byte is a pixel wide
        list = new ListBoxSite(nullptr);
        popup = new PopupListSite(nullptr);
        button = new MenuButtonSite(nullptr);
        for (ControlSite* s : Sites()) {
            // The one reference the test owns. TearDown's Release answers it and must bring the
            // count to 0.
            s->AddRef();
            _KQxWindow parent = HostWindowRecord();
            // EachInterfaceOfASiteAnswersForItself reads this position back as 10 and 20, so
            // change both together.
            CKQxPoint at{10, 20};
            CKQxSize extent{200, 120};
            s->Create(&parent, 5201, "", &at, &extent, 0x10000000u, 0);
        }
    }
    void TearDown() override {
        for (ControlSite* s : Sites()) {
            // The window goes first, because the Release after it is expected to be the last one
            // and the pointer must not be used again.
            s->DestroyWindow();
            EXPECT_EQ(s->Release(), 0u);
        }
        CKQSystemInfo::ClearOverrides();
        hostArea.Detach();
        TestHostFixture::TearDown();
    }
    std::vector<ControlSite*> Sites() { return {list, popup, button}; }
    const char* NameOf(ControlSite* s) {
        return s == list ? "list box" : s == popup ? "popup list" : "menu button";
    }

    CKQWindow hostArea;
    ListBoxSite* list = nullptr;
    PopupListSite* popup = nullptr;
    MenuButtonSite* button = nullptr;
};

} // namespace

TEST_F(SiteEffectsTest, EachInterfaceOfASiteAnswersForItself) {
    for (ControlSite* s : Sites()) {
        SCOPED_TRACE(NameOf(s));
        // The query starts from each base in turn, so the answer must not depend on which
        // interface the caller happens to hold.
        IUnknown* entries[] = {static_cast<IControlSite*>(s), static_cast<IControlLayout*>(s),
                               static_cast<IControlWindow*>(s)};
        for (IUnknown* from : entries) {
            void* window = nullptr;
            ASSERT_EQ(from->QueryInterface(IControlWindow::iid, &window), KQ_OK);
            // Compared as void*, so no cast can hide a wrong offset: the address must be that of
            // the IControlWindow base itself. The cast back from void* below adjusts nothing, and
            // a wrong address would call through another interface's table.
            ASSERT_EQ(window, static_cast<void*>(static_cast<IControlWindow*>(s)));
            auto* answer = static_cast<IControlWindow*>(window);
            CKQWindow* made = nullptr;
            EXPECT_EQ(answer->GetWindow(&made), KQ_OK);
            EXPECT_EQ(made, s->GetWindow());
            EXPECT_EQ(answer->GetWindowPointer(0), s->GetWindow());
            // Gives back the reference the query added; otherwise the Release in TearDown would
            // not reach 0.
            answer->Release();

            void* layout = nullptr;
            ASSERT_EQ(from->QueryInterface(IControlLayout::iid, &layout), KQ_OK);
            ASSERT_EQ(layout, static_cast<void*>(static_cast<IControlLayout*>(s)));
            CKQxPoint at{0, 0};
            EXPECT_EQ(static_cast<IControlLayout*>(layout)->GetPosition(&at), KQ_OK);
            EXPECT_EQ(at.x, 10);
            EXPECT_EQ(at.y, 20);
            static_cast<IControlLayout*>(layout)->Release();
        }
    }
}

TEST_F(SiteEffectsTest, EnableTurnsTheWindowOnAndOff) {
    // Covers both changes, repeats of the same value, and 7 as a nonzero value other than 1, which
    // must also enable.
    const int32_t steps[] = {0, 1, 0, 0, 1, 1, 7};
    for (ControlSite* s : Sites()) {
        QWidget* widget = KqWidgetOf(s->GetWindow());
        ASSERT_NE(widget, nullptr) << NameOf(s);
        // Starting enabled makes the first step, 0, a real change.
        ASSERT_TRUE(widget->isEnabled()) << NameOf(s);
        for (int32_t enable : steps) {
            EXPECT_EQ(s->Enable(enable), KQ_OK);
            EXPECT_EQ(widget->isEnabled(), enable != 0) << NameOf(s) << ", Enable(" << enable << ")";
        }
    }
}

TEST_F(SiteEffectsTest, ALongLinesTooltipReadsAsMuchOfItAsTheListKeeps) {
    // The tooltip carries up to 513 bytes of the line: all of a long name, the start of one
    // longer still.
    struct Case {
        size_t length;
        // Lengths 512, 513 and 514 sit around the limit: 513 still comes back whole, while 514
        // loses its last byte.
        size_t tipLength;
    } cases[] = {{300, 300}, {512, 512}, {513, 513}, {514, 513}, {700, 513}};
    for (const Case& c : cases) {
        std::string line;
        // Each character follows from its position, so position 27 holds 'b', and any tooltip can
        // be checked without knowing which line it came from.
        for (size_t i = 0; i < c.length; ++i)
            line += static_cast<char>('a' + i % 26);
        list->listControl.AddString(line.c_str());
    }
    list->listControl.UpdateToolTips();
    // At one pixel a byte even the shortest line, 300 wide, exceeds the 200-pixel site, and all
    // five lines are expected to have a tooltip.
    ASSERT_EQ(list->listControl.GetToolTipCount(), 5);
    std::vector<size_t> lengths;
    for (int32_t i = 0; i < 5; ++i) {
        CKQxRect at{};
        // Larger than the longest line, 700 bytes, so a cut at 513 comes from the list and not
        // from this buffer.
        char text[1024] = {0};
        ASSERT_EQ(list->listControl.GetToolTip(i, &at, text, sizeof text), 1);
        const std::string tip = text;
        // Each tooltip is the start of its own line.
        for (size_t k = 0; k < tip.size(); ++k)
            ASSERT_EQ(tip[k], static_cast<char>('a' + k % 26)) << "tooltip " << i << " at " << k;
        lengths.push_back(tip.size());
    }
    // Both sides are sorted, so the test does not depend on the order of the tooltips; they must
    // come to 300, 512, 513, 513, 513.
    std::sort(lengths.begin(), lengths.end());
    std::vector<size_t> expected;
    for (const Case& c : cases)
        expected.push_back(c.tipLength);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lengths, expected);
}

TEST_F(SiteEffectsTest, TheHandShowsOverLinesNotOverTheRoomBelowThem) {
    PresetListBox& box = list->listControl;
    box.AddString("one");
    box.AddString("two");
    CKQxRect last{};
    ASSERT_EQ(box.GetItemRect(1, &last), 1);
    // The miss below is tried 8 pixels under the last line. This makes sure that point is still
    // inside the client area, so the missing hand is due to the empty room and not to leaving the
    // window.
    ASSERT_LT(last.bottom + 10, box.GetClientRect().bottom) << "room below the lines";
    struct Case {
        const char* where;
        CKQxPoint client;
        bool hand;
    } cases[] = {
        {"over the first line", {3, 2}, true},
        {"over the second line", {3, last.top + 1}, true},
        {"below the lines", {3, last.bottom + 8}, false},
        {"over the first line again", {3, 2}, true},
    };
    for (const Case& c : cases) {
        CKQxPoint screen = c.client;
        // Converts in place, as the cursor override takes screen coordinates while the cases are
        // written in client ones.
        box.ClientToScreen(screen);
        CKQSystemInfo::OverrideCursorPosition(&screen);
        CKQEvent setCursor(KQ_EVENT_WINDOW, KQ_WINDOW_SETCURSOR);
        // A list that leaves the event unhandled keeps the toolkit's arrow.
        EXPECT_EQ(box.OnEvent(setCursor) != 0, c.hand) << c.where;
        // The id is checked only after a hit; when the event is left unhandled, the list has not
        // chosen a cursor.
        if (c.hand) {
            EXPECT_EQ(CKQSystemInfo::GetCurrentCursorId(), KQ_CURSOR_HAND) << c.where;
        }
    }
}
