// SPDX-License-Identifier: MIT
#include "FakeSite.h"

#include "framework/PanelElementBase.h"
#include "framework/PanelFrame.h"
#include "framework/PanelLayout.h"
#include "host/toolkit/CKQConstraintLayoutMgr.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "tests/support/TestHostFixture.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testhost::TestHostFixture;

namespace {

// Drives panels into and out of their floating frame and checks what the children, the frame and
// the host site are told. A panel must be through Init before OpenFrame; the frame is then steered
// through the panel or by events handed directly to OnEvent. The checks read three records: the
// geometry and calls of the FakeSite children, the host's call log, and the frame's own position
// and size. System metrics are overridden so that the numbers do not depend on the screen. The
// frame object outlives CloseFrame, which is why tests may go on using its pointer after closing.
class OneChildPanel final : public PanelElementBase {
public:
    explicit OneChildPanel(FakeSite* only) : child(only) {
        caption.Assign("Floating");
        SetDesignSize(315, 76);
    }
    int CreateChildren() override {
        AddChild(1, nullptr, child->Unknown(), CKQxSize{10, 10}, 0, 0);
        return 1;
    }
    int BuildLayout(PanelLayout* target) override {
        target->AddItem(1, child->Unknown(), CKQxPoint{4, 4}, CKQxSize{10, 10}, 0);
        return 1;
    }
    FakeSite* child;
};

class PanelFrameTest : public TestHostFixture {
protected:
    void SetUp() override {
        TestHostFixture::SetUp();
        hostArea.Attach(HostWindowRecord());
        CKQSystemInfo::OverrideScreenMappingFactors(100, 100);
        // The border is the total for both sides of an axis: outer width is client width plus 8,
        // outer height is client height plus 27.
        CKQxSize border{8, 27};
        CKQSystemInfo::OverrideFrameSize(&border);
        CKQxRect work{0, 0, 800, 600};
        CKQSystemInfo::OverrideWorkArea(&work);
        panel = new OneChildPanel(&child);
        panel->AddRef();
        ASSERT_EQ(panel->Init(host.Object(), 9), KQ_OK);
    }
    void TearDown() override {
        panel->Close();
        EXPECT_EQ(panel->Release(), 0u);
        // Qt carries out deleteLater when control returns to an event loop, and none runs here, so
        // the pending deletions are delivered by hand before the host is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(child.refs, 0);
        CKQSystemInfo::ClearOverrides();
        hostArea.Detach();
        TestHostFixture::TearDown();
    }
    HRESULT32 Open(int32_t x, int32_t y) {
        CKQxPoint at{x, y};
        return panel->OpenFrame(&at);
    }

    CKQWindow hostArea;
    FakeSite child;
    OneChildPanel* panel = nullptr;
};

} // namespace

TEST_F(PanelFrameTest, OpenAndCloseMoveTheChildrenAndKeepTheFrameObject) {
    EXPECT_EQ(panel->CloseFrame(), KQ_E_FAIL) << "nothing open";
    // Moves the docked panel first, which puts the child at (34, 44). Opening must set the panel's
    // position back to the origin, and the child back to (4, 4).
    CKQxPoint moved{30, 40};
    panel->SetPosition(&moved);
    ASSERT_EQ(Open(100, 100), KQ_OK);
    PanelFrame* frame = panel->frame;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(panel->IsFrameOpen(), 1);
    CKQxSize outer = frame->GetSize();
    // The design size 315 x 76 plus the border: 315 + 8 = 323 and 76 + 27 = 103.
    EXPECT_EQ(outer.cx, 323);
    EXPECT_EQ(outer.cy, 103);
    EXPECT_EQ(frame->GetPosition().x, 100);
    EXPECT_EQ(frame->GetPosition().y, 100);
    char title[64] = {0};
    frame->GetText(title, sizeof title);
    EXPECT_STREQ(title, "Floating");
    EXPECT_EQ(panel->currentPosition.x, 0);
    EXPECT_EQ(child.position.x, 4) << "back at its layout position, now in the frame";
    EXPECT_EQ(child.calls.back(), "SetParentWindow");
    EXPECT_EQ(Open(100, 100), KQ_E_FAIL) << "a second open changes nothing";

    panel->Show(0);
    EXPECT_EQ(panel->IsShown(), frame->IsShown());
    EXPECT_EQ(panel->IsShown(), 0);

    EXPECT_EQ(panel->CloseFrame(), KQ_OK);
    EXPECT_EQ(panel->IsFrameOpen(), 0);
    // The window is gone but the object stays, so the pointer can still be asked, and the next
    // open fills the same object with a new window.
    EXPECT_FALSE(frame->Exists());
    ASSERT_EQ(Open(50, 60), KQ_OK);
    EXPECT_EQ(panel->frame, frame) << "the same object, a new window";
    EXPECT_TRUE(frame->Exists());
    panel->CloseFrame();
}

TEST_F(PanelFrameTest, FloatOnlyFramesStayOnTheWorkArea) {
    panel->floatOnly = 1;
    // 192 x 73 makes an outer frame of 200 x 100 on the 800 x 600 work area. At (-50, 550) the
    // left edge is pulled to 0 and the bottom from 650 to 600, which gives y = 500. At (10, 10) a
    // frame 1000 wide ends at 1010, so it moves left by 210 to -200.
    struct Case {
        CKQxPoint at;
        CKQxSize size;
        CKQxPoint kept;
    } cases[] = {
        {{-50, 550}, {192, 73}, {0, 500}},
        {{700, 20}, {192, 73}, {600, 20}},
        {{10, 10}, {992, 73}, {-200, 10}},
        // Wider or taller than the work area and out on the left or top: that edge wins.
        {{-50, 20}, {992, 73}, {0, 20}},
        {{20, -50}, {192, 673}, {20, 0}},
        {{20, 10}, {192, 673}, {20, -100}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Open(c.at.x, c.at.y), KQ_OK);
        // The frame's outer size is the panel's size plus the (8, 27) border.
        panel->SetSize(&c.size);
        // Placed again after the resize, so that Show starts from the case's own point with the
        // final size.
        panel->frame->Move(c.at);
        panel->Show(1);
        EXPECT_EQ(panel->frame->GetPosition().x, c.kept.x);
        EXPECT_EQ(panel->frame->GetPosition().y, c.kept.y);
        // A second open is refused while a frame is open, so every case has to close its own.
        panel->CloseFrame();
    }
}

TEST_F(PanelFrameTest, FrameEvents) {
    ASSERT_EQ(Open(100, 100), KQ_OK);
    PanelFrame* frame = panel->frame;

    KQxMinMaxInfo limits{};
    CKQEvent track(KQ_EVENT_NATIVE, KQ_MSG_GETMINMAXINFO);
    // Word 4 carries the address of the limits, which the handler fills in place, and word 5 the
    // message number.
    track.Word(4) = reinterpret_cast<uintptr_t>(&limits);
    track.Word(5) = KQ_MSG_GETMINMAXINFO;
    EXPECT_EQ(frame->OnEvent(track), 1);
    EXPECT_EQ(limits.minTrackSize.x, 0);
    EXPECT_EQ(limits.minTrackSize.y, 0);
    EXPECT_EQ(limits.maxTrackSize.x, 5000);
    EXPECT_EQ(limits.maxTrackSize.y, 5000);

    CKQEvent close(KQ_EVENT_WINDOW, KQ_WINDOW_CLOSE);
    // A return of 1 means the frame dealt with the event. Closing a panel that may dock asks the
    // site to dock it; with floatOnly set the same event goes to ShowPanel instead.
    EXPECT_EQ(frame->OnEvent(close), 1);
    EXPECT_EQ(host.log.Count("IPanelSite::DockPanel"), 1u);
    panel->floatOnly = 1;
    EXPECT_EQ(frame->OnEvent(close), 1);
    EXPECT_EQ(host.log.Count("IPanelSite::ShowPanel"), 1u);

    CKQEvent moved(KQ_EVENT_WINDOW, KQ_WINDOW_MOVED);
    // The event itself carries no position; the handler takes it from the frame, so the frame has
    // to be moved first.
    frame->Move(CKQxPoint{120, 130});
    EXPECT_EQ(frame->OnEvent(moved), 1);
    EXPECT_EQ(host.log.Count("IPanelSite::ShouldDock"), 0u) << "float-only: no docking question";
    EXPECT_EQ(frame->lastScreenPosition.x, 120);
    EXPECT_EQ(frame->lastScreenPosition.y, 130);
    CKQxPoint reported{0, 0};
    panel->GetPosition(&reported);
    EXPECT_EQ(reported.x, 120);

    panel->floatOnly = 0;
    // Now the site agrees to docking, so the move ends in DockPanel. The count of 2 includes the
    // call made by the close event above.
    host.site.shouldDock = 1;
    EXPECT_EQ(frame->OnEvent(moved), 1);
    EXPECT_EQ(host.log.Count("IPanelSite::ShouldDock"), 1u);
    EXPECT_EQ(host.log.Count("IPanelSite::DockPanel"), 2u);

    CKQEvent other(KQ_EVENT_WINDOW, 999);
    EXPECT_EQ(frame->OnEvent(other), 0);
    CKQEvent nativeOther(KQ_EVENT_NATIVE, 999);
    nativeOther.Word(5) = 37;
    EXPECT_EQ(frame->OnEvent(nativeOther), 0) << "another native message is the toolkit's";
    panel->CloseFrame();
}

TEST_F(PanelFrameTest, TheFrameTellsTheSiteItsPanelKey) {
    ASSERT_EQ(Open(100, 100), KQ_OK);
    PanelFrame* frame = panel->frame;
    using Args = std::vector<std::string>;
    CKQEvent close(KQ_EVENT_WINDOW, KQ_WINDOW_CLOSE);
    frame->OnEvent(close);
    // The first argument is the key given to Init, 9. The second is 1 for docking, and 0 in the
    // ShowPanel call below, which hides the panel.
    EXPECT_EQ(host.log.Last("IPanelSite::DockPanel")->args, (Args{testhost::Arg(9u), testhost::Arg(1)}));
    panel->floatOnly = 1;
    frame->OnEvent(close);
    EXPECT_EQ(host.log.Last("IPanelSite::ShowPanel")->args, (Args{testhost::Arg(9u), testhost::Arg(0)}));
    panel->floatOnly = 0;

    CKQEvent moved(KQ_EVENT_WINDOW, KQ_WINDOW_MOVED);
    host.site.shouldDock = 1;
    frame->OnEvent(moved);
    EXPECT_EQ(host.log.Last("IPanelSite::ShouldDock")->args, (Args{testhost::Arg(9u)}));
    EXPECT_EQ(host.log.Last("IPanelSite::DockPanel")->args, (Args{testhost::Arg(9u), testhost::Arg(1)}));

    // A move reported while the frame is still handling one is not handled again.
    size_t asked = host.log.Count("IPanelSite::ShouldDock");
    // A marker the handler would overwrite with the frame's real position if it ran. Setting
    // inMoveHandler by hand imitates a move that arrives during another, and it is put back so
    // that later moves are handled.
    frame->lastScreenPosition = CKQxPoint{-1, -1};
    frame->inMoveHandler = 1;
    frame->OnEvent(moved);
    frame->inMoveHandler = 0;
    EXPECT_EQ(host.log.Count("IPanelSite::ShouldDock"), asked);
    EXPECT_EQ(frame->lastScreenPosition.x, -1);
    panel->CloseFrame();
}

namespace {
// Registered as 2, 1, 3: the registration order, its reverse and the map's order (by id)
// all differ.
class ThreeChildPanel final : public PanelElementBase {
public:
    // Holds the caller's array by reference, and id n uses element n - 1, so the array must
    // outlive the panel.
    explicit ThreeChildPanel(FakeSite (&children)[3]) : sites(children) { SetDesignSize(100, 50); }
    int CreateChildren() override {
        for (int32_t id : {2, 1, 3})
            AddChild(id, nullptr, sites[id - 1].Unknown(), CKQxSize{10, 10}, 0, 0);
        return 1;
    }
    int BuildLayout(PanelLayout* target) override {
        for (int32_t id : {2, 1, 3})
            target->AddItem(id, sites[id - 1].Unknown(), CKQxPoint{0, 0}, CKQxSize{10, 10}, 0);
        return 1;
    }
    FakeSite (&sites)[3];
};
} // namespace

TEST_F(PanelFrameTest, OpenReparentsInReverseRegistrationOrderAndCloseInTheMapsOrder) {
    FakeSite sites[3];
    std::vector<std::string> calls;
    for (int i = 0; i < 3; ++i) {
        sites[i].label = std::to_string(i + 1);
        sites[i].sharedCalls = &calls;
    }
    auto* three = new ThreeChildPanel(sites);
    three->AddRef();
    ASSERT_EQ(three->Init(host.Object(), 5), KQ_OK);
    // Returns the labels of the SetParentWindow calls in the order made and empties the shared
    // list, so each use covers what happened since the last. It keeps one character per entry,
    // which is enough for labels of one digit.
    auto reparenting = [&calls] {
        std::vector<std::string> picked;
        for (const std::string& c : calls)
            if (c.find("SetParentWindow") != std::string::npos)
                picked.push_back(c.substr(0, 1));
        calls.clear();
        return picked;
    };
    // Throws away what Init recorded, so that the next result belongs to OpenFrame alone.
    reparenting();
    CKQxPoint at{40, 40};
    ASSERT_EQ(three->OpenFrame(&at), KQ_OK);
    EXPECT_EQ(reparenting(), (std::vector<std::string>{"3", "1", "2"}));
    ASSERT_EQ(three->CloseFrame(), KQ_OK);
    EXPECT_EQ(reparenting(), (std::vector<std::string>{"1", "2", "3"}));
    three->Close();
    EXPECT_EQ(three->Release(), 0u);
    for (const FakeSite& s : sites)
        EXPECT_EQ(s.refs, 0);
}

namespace {
// One child that stretches both ways over a 100 x 50 design, 10 pixels in from each edge.
class StretchingPanel final : public PanelElementBase {
public:
    explicit StretchingPanel(FakeSite* only) : child(only) { SetDesignSize(100, 50); }
    int CreateChildren() override {
        AddChild(1, nullptr, child->Unknown(), CKQxSize{80, 30}, 0, 0);
        return 1;
    }
    int BuildLayout(PanelLayout* target) override {
        // The area that the child's edge distances are measured in: a child from (10, 10) to (90,
        // 40) leaves 10 on every side of 100 x 50.
        target->constraints->SetReferenceRect(CKQxRect{0, 0, 100, 50});
        target->AddItem(1, child->Unknown(), CKQxPoint{10, 10}, CKQxSize{80, 30}, 0x1111u);
        return 1;
    }
    FakeSite* child;
};
} // namespace

TEST_F(PanelFrameTest, AResizedFrameLaysThePanelOutToItsClientArea) {
    FakeSite stretching;
    auto* other = new StretchingPanel(&stretching);
    other->AddRef();
    ASSERT_EQ(other->Init(host.Object(), 5), KQ_OK);
    CKQEvent resized(KQ_EVENT_WINDOW, KQ_WINDOW_RESIZED);
    CKQxPoint at{40, 40};
    ASSERT_EQ(other->OpenFrame(&at), KQ_OK);
    // The child keeps its 10 pixels at each edge: a 300 x 200 client area gives it 280 x 180. At 0
    // x 0 the right edge lands at -10, left of the left edge, and the size becomes -20 without
    // being clamped.
    struct Case {
        int32_t w, h;
        CKQxRect child;
    } cases[] = {{300, 200, {10, 10, 290, 190}}, {100, 50, {10, 10, 90, 40}}, {0, 0, {10, 10, -10, -10}}};
    for (const Case& c : cases) {
        // As the user drags the frame's border: the outer size changes, the frame is told.
        other->frame->SetSize(CKQxSize{c.w + 8, c.h + 27});
        EXPECT_EQ(other->frame->OnEvent(resized), 1);
        CKQxSize size{0, 0};
        other->GetSize(&size);
        EXPECT_EQ(size.cx, c.w);
        EXPECT_EQ(size.cy, c.h);
        EXPECT_EQ(stretching.position.x, c.child.left);
        EXPECT_EQ(stretching.position.y, c.child.top);
        EXPECT_EQ(stretching.size.cx, c.child.right - c.child.left) << c.w;
        EXPECT_EQ(stretching.size.cy, c.child.bottom - c.child.top) << c.h;
    }
    // A panel that places its children itself only takes the size.
    other->noAutoConstrain = 1;
    // 208 x 127 less the border is a client area of 200 x 100. The panel takes that size, but the
    // child still has the -20 from the 0 x 0 case.
    other->frame->SetSize(CKQxSize{208, 127});
    other->frame->OnEvent(resized);
    CKQxSize size{0, 0};
    other->GetSize(&size);
    EXPECT_EQ(size.cx, 200);
    EXPECT_EQ(stretching.size.cx, -20) << "left as the last layout made it";
    // A closed frame's events change nothing.
    other->noAutoConstrain = 0;
    ASSERT_EQ(other->CloseFrame(), KQ_OK);
    // Constraining is switched on again, so a closed frame is what stops this event: the panel
    // still reports 200.
    other->frame->OnEvent(resized);
    other->GetSize(&size);
    EXPECT_EQ(size.cx, 200);
    other->Close();
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(stretching.refs, 0);
}
