// SPDX-License-Identifier: MIT
#include "FakeSite.h"

#include "framework/PanelElementBase.h"
#include "framework/PanelLayout.h"
#include "host/ComPtr.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "platform/crt/kqcrt.h"
#include "tests/support/TestHostFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using testhost::TestHostFixture;

namespace {

// A concrete panel with two fake children; its layout builder places them, and can be told
// to fail.
class TwoChildPanel final : public PanelElementBase {
public:
    explicit TwoChildPanel(FakeSite* first, FakeSite* second) : a(first), b(second) {
        caption.Assign("Two children");
        SetDesignSize(200, 100);
    }
    // Init calls this hook and takes 0 as failure. The two switches cover different states:
    // failCreate gives up with nothing registered, failAfterFirst with one child already in the
    // registry, which the base then has to undo.
    int CreateChildren() override {
        ++creations;
        if (failCreate)
            return 0;
        // The size is in design units and the base scales it before the window is made; the style
        // and the last number reach the site's Create unchanged.
        AddChild(1, "first", a->Unknown(), CKQxSize{80, 19}, 0x10000000u, 3);
        if (failAfterFirst)
            return 0;
        AddChild(2, nullptr, b->Unknown(), CKQxSize{10, 10}, 0, 0);
        return 1;
    }
    int BuildLayout(PanelLayout* target) override {
        // Counted before the failure switch is looked at, so a refused build counts as well.
        ++builds;
        if (failBuild)
            return 0;
        target->AddItem(1, a->Unknown(), CKQxPoint{0, 0}, CKQxSize{50, 20}, 0);
        target->AddItem(2, b->Unknown(), CKQxPoint{0, 30}, CKQxSize{50, 20}, 0);
        return 1;
    }
    // Plain pointers without a reference of their own: the sites must outlive the panel, as the
    // fixture's members do.
    FakeSite* a;
    FakeSite* b;
    int creations = 0;
    int builds = 0;
    bool failCreate = false;
    bool failAfterFirst = false;
    bool failBuild = false;
};

class PanelElementBaseTest : public TestHostFixture {
protected:
    void SetUp() override {
        TestHostFixture::SetUp();
        // At factor 100 design units equal pixels, so most expected numbers can be read straight
        // from the panel above.
        CKQSystemInfo::OverrideScreenMappingFactors(100, 100);
        panel = new TwoChildPanel(&first, &second);
        element = panel->AsPanelElement();
        // A new panel's count starts at zero; this reference is the fixture's own, and the Release
        // in TearDown must bring the count back to zero.
        element->AddRef();
    }
    void TearDown() override {
        if (element) {
            EXPECT_EQ(element->Release(), 0u);
        }
        // Checked after the panel's last Release, so a reference still held by its registry or its
        // layout would show here.
        EXPECT_EQ(first.refs, 0);
        EXPECT_EQ(second.refs, 0);
        CKQSystemInfo::ClearOverrides();
        TestHostFixture::TearDown();
    }

    FakeSite first, second;
    TwoChildPanel* panel = nullptr;
    IPanelElement* element = nullptr;
};

} // namespace

TEST_F(PanelElementBaseTest, IdentityAndCountingAcrossBothInterfaces) {
    void* unknown = nullptr;
    void* asElement = nullptr;
    void* bounds = nullptr;
    ASSERT_EQ(element->QueryInterface(IUnknown::iid, &unknown), KQ_OK);
    ASSERT_EQ(element->QueryInterface(IPanelElement::iid, &asElement), KQ_OK);
    ASSERT_EQ(element->QueryInterface(IPanelBounds::iid, &bounds), KQ_OK);
    // The identity rule of COM: asking for IUnknown through either interface must lead to one
    // pointer. The bounds interface is a separate base, so its address differs, yet it leads back
    // to the same element.
    EXPECT_EQ(unknown, asElement);
    EXPECT_EQ(asElement, static_cast<void*>(element));
    EXPECT_NE(bounds, asElement);
    void* again = nullptr;
    ASSERT_EQ(static_cast<IPanelBounds*>(bounds)->QueryInterface(IPanelElement::iid, &again), KQ_OK);
    EXPECT_EQ(again, asElement);
    // The fixture's reference plus one for each of the four successful queries.
    EXPECT_EQ(panel->refCount, 5);
    static_cast<IPanelBounds*>(bounds)->Release();
    static_cast<IPanelElement*>(again)->Release();
    static_cast<IPanelElement*>(unknown)->Release();
    static_cast<IPanelElement*>(asElement)->Release();
    EXPECT_EQ(panel->refCount, 1);

    // Starting from a non-null value proves that the refused query writes null. Once Init has
    // bound a host, the same query is passed on and answers with the host's own store.
    void* store = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(element->QueryInterface(IPresetStore::iid, &store), KQ_E_NOINTERFACE);
    EXPECT_EQ(store, nullptr) << "no site before Init";
    ASSERT_EQ(element->Init(host.Object(), 7), KQ_OK);
    ASSERT_EQ(element->QueryInterface(IPresetStore::iid, &store), KQ_OK);
    EXPECT_EQ(store, static_cast<void*>(static_cast<IPresetStore*>(&host.store)));
    static_cast<IPresetStore*>(store)->Release();
    element->Close();
}

TEST_F(PanelElementBaseTest, InitRegistersCreatesAndLaysOutTheChildren) {
    // Replaces the fixture's factors before Init, because sizes are scaled while the children are
    // being registered. 19 at 125 is 23.75, cut to 23, and 10 is 12.5, cut to 12.
    CKQSystemInfo::OverrideScreenMappingFactors(125, 125);
    ASSERT_EQ(element->Init(host.Object(), 7), KQ_OK);
    EXPECT_EQ(panel->panelKey, 7u);
    EXPECT_EQ(element->GetChildCount(), 2);
    ASSERT_GE(first.calls.size(), 2u);
    EXPECT_EQ(first.calls[0], "AttachServices");
    EXPECT_EQ(first.calls[1], "Create 1 first 100x23 268435456 3")
        << "design size (80, 19) at factor 125 is (100, 23)";
    // The two spaces in a row are the empty name: the panel registered this child with a null
    // name, and the site received an empty string.
    EXPECT_EQ(second.calls[1], "Create 2  12x12 0 0");
    EXPECT_EQ(panel->builds, 1);
    EXPECT_EQ(panel->GetLayoutMode(), 1);
    EXPECT_EQ(panel->FindChildSite(1), static_cast<IControlSite*>(&first));
    EXPECT_EQ(panel->FindChildSite(9), nullptr);

    element->Close();
    EXPECT_EQ(first.calls.back(), "DetachServices");
    // Close takes a child down in this order: its window goes first, then its services are
    // detached.
    EXPECT_EQ(first.calls[first.calls.size() - 2], "DestroyWindow");
    EXPECT_EQ(element->GetChildCount(), 0);
    EXPECT_EQ(panel->site, nullptr);
    EXPECT_EQ(element->Close(), KQ_OK) << "a second Close touches nothing";

    ASSERT_EQ(element->Init(host.Object(), 8), KQ_OK) << "Close, then Init binds again";
    EXPECT_EQ(panel->GetLayoutMode(), 1);
    EXPECT_EQ(element->GetChildCount(), 2);
    element->Close();
}

TEST_F(PanelElementBaseTest, InitFailures) {
    // A null host is refused before the key is stored, so the key stays 0. In the next case the
    // host exists but lacks IPanelSite, and there the key 7 remains although Init fails.
    EXPECT_EQ(element->Init(nullptr, 7), KQ_E_FAIL);
    EXPECT_EQ(panel->panelKey, 0u);

    host.Withhold<IPanelSite>();
    EXPECT_EQ(element->Init(host.Object(), 7), KQ_E_FAIL);
    EXPECT_EQ(panel->site, nullptr);
    EXPECT_EQ(panel->panelKey, 7u);
    host.Offer<IPanelSite>();

    panel->failCreate = true;
    EXPECT_EQ(element->Init(host.Object(), 7), KQ_E_FAIL);
    // Children come before the layout, so a failed child hook means the layout builder is not
    // called.
    EXPECT_EQ(panel->builds, 0);
    element->Close();

    // A hook that gives up after registering a child leaves nothing registered.
    panel->failCreate = false;
    panel->failAfterFirst = true;
    EXPECT_EQ(element->Init(host.Object(), 7), KQ_E_FAIL);
    EXPECT_EQ(element->GetChildCount(), 0);
    EXPECT_EQ(panel->childList.GetSize(), 0);
    EXPECT_EQ(first.refs, 0) << "the registry's reference is given back";
    // There is no AttachServices or Create in the list: the hook merely registers children, and
    // their windows are made after it succeeds. The cleanup still sends both closing calls to a
    // child that never had a window.
    EXPECT_EQ(first.calls, (std::vector<std::string>{"DestroyWindow", "DetachServices"}));
    EXPECT_EQ(panel->builds, 0);
    element->Close();

    // Layout operations before Init and after Close touch nothing that is not there.
    CKQxSize size{10, 10};
    CKQxPoint point{3, 4};
    EXPECT_EQ(element->SetSize(&size), KQ_OK);
    EXPECT_EQ(element->SetPosition(&point), KQ_OK);
    EXPECT_EQ(element->Show(1), KQ_OK);
    EXPECT_EQ(element->SetLayoutMode(3), 0);
    EXPECT_EQ(element->GetLayoutMode(), 0);
    EXPECT_EQ(element->ModeTwoRequest(1, 0), 0);
    // Without a layout Relayout still reports success, while SetLayoutMode answers 0 and leaves
    // the mode at 0.
    EXPECT_EQ(element->Relayout(), 1);
    EXPECT_EQ(element->SetSize(nullptr), KQ_E_FAIL);
    // A marker value, to show that a failing GetFont leaves the caller's variable alone.
    KQxFontHandle font = reinterpret_cast<KQxFontHandle>(0x1);
    EXPECT_EQ(element->GetFont(&font), KQ_E_FAIL);
    EXPECT_EQ(font, reinterpret_cast<KQxFontHandle>(0x1));
}

TEST_F(PanelElementBaseTest, LayoutModes) {
    ASSERT_EQ(element->Init(host.Object(), 7), KQ_OK);
    EXPECT_EQ(element->SetLayoutMode(1), 1);
    EXPECT_EQ(panel->builds, 1) << "the current mode builds nothing";

    // A refused mode two is not without effect: the old mode stays, but the panel ends up hidden.
    EXPECT_EQ(element->SetLayoutMode(2), 0) << "the base's mode-two builder refuses";
    EXPECT_EQ(element->GetLayoutMode(), 1);
    EXPECT_EQ(panel->shown, 0) << "and hides the panel";

    CKQxPoint moved{10, 20};
    // Moves the panel off the origin first, so that the reset made by the switch to mode three can
    // be seen.
    element->SetPosition(&moved);
    EXPECT_EQ(element->SetLayoutMode(3), 1);
    EXPECT_EQ(element->GetLayoutMode(), 3);
    CKQxPoint position{-1, -1};
    element->GetPosition(&position);
    EXPECT_EQ(position.x, 0) << "a new layout starts at the origin";
    CKQxSize size{0, 0};
    element->GetSize(&size);
    EXPECT_EQ(size.cx, panel->designSize.cx);

    EXPECT_EQ(element->ModeTwoRequest(1, 5), 0) << "not in mode two";
    panel->failBuild = true;
    EXPECT_EQ(element->SetLayoutMode(4), 0);
    EXPECT_EQ(element->GetLayoutMode(), 3) << "a failed build keeps the old layout";
    element->Close();
}

TEST_F(PanelElementBaseTest, PositionsMoveTheChildrenByTheDifference) {
    ASSERT_EQ(element->Init(host.Object(), 7), KQ_OK);
    // The second child is laid out at (0, 30). The first move shifts it by (10, 20) to (10, 50);
    // the next shifts it by the difference (5, 0) to (15, 50). Adding the whole new position again
    // would give (25, 70).
    CKQxPoint p1{10, 20}, p2{15, 20};
    element->SetPosition(&p1);
    EXPECT_EQ(second.position.x, 10);
    EXPECT_EQ(second.position.y, 50);
    element->SetPosition(&p2);
    EXPECT_EQ(second.position.x, 15);
    EXPECT_EQ(second.position.y, 50);
    CKQxSize size{120, 80};
    element->SetSize(&size);
    auto bounds = ComPtr<IPanelBounds>::QueryFrom(element);
    CKQxRect rect{};
    bounds->GetBounds(&rect);
    EXPECT_EQ(rect.left, 15);
    EXPECT_EQ(rect.top, 20);
    // The right and bottom edges are position plus size: 15 + 120 and 20 + 80.
    EXPECT_EQ(rect.right, 135);
    EXPECT_EQ(rect.bottom, 100);
    EXPECT_EQ(bounds->Reserved4(0), KQ_E_FAIL);

    size_t hidesBefore = static_cast<size_t>(first.hides);
    element->Relayout();
    EXPECT_EQ(first.position.x, 15) << "the new layout is offset by the current position";
    EXPECT_EQ(static_cast<size_t>(first.hides), hidesBefore + 2) << "hidden, then the old layout goes";
    EXPECT_EQ(host.log.Count("IPanelSite::PanelSizeChanged"), 1u);
    element->Close();
}

TEST_F(PanelElementBaseTest, CaptionIsCutToTheCallersBuffer) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // The count includes the terminator: 5 leaves room for the four characters "Two " and a zero,
    // and buffer[5] keeps its filler. A count of 0 has no room even for the terminator and fails.
    EXPECT_EQ(element->GetCaption(buffer, 5), KQ_OK);
    EXPECT_STREQ(buffer, "Two ");
    EXPECT_EQ(buffer[5], 'x') << "nothing written past the count";
    char whole[64];
    EXPECT_EQ(element->GetCaption(whole, sizeof whole), KQ_OK);
    EXPECT_STREQ(whole, "Two children");
    EXPECT_EQ(element->GetSecondText(whole, sizeof whole), KQ_OK);
    EXPECT_STREQ(whole, "");
    EXPECT_EQ(element->GetCaption(nullptr, 10), KQ_E_FAIL);
    EXPECT_EQ(element->GetCaption(buffer, 0), KQ_E_FAIL);
}

TEST_F(PanelElementBaseTest, FixedAnswersOfTheUnnamedSlots) {
    EXPECT_EQ(element->Reserved6(0), 0);
    EXPECT_EQ(element->Reserved7(0), -1);
    EXPECT_EQ(element->Reserved8(), 0);
    EXPECT_EQ(element->Reserved9(0), -1);
    EXPECT_EQ(element->Reserved10(0), 1);
    EXPECT_EQ(element->Reserved11(0, 0), 0);
    EXPECT_EQ(element->Reserved38(), 1);
    EXPECT_EQ(element->Reserved40(), 1);
    EXPECT_EQ(element->GetOptionB(), 1);
    EXPECT_EQ(element->GetOptionC(), 1);
    EXPECT_EQ(element->IsShown(), 1);
}

TEST_F(PanelElementBaseTest, AChildThatCannotBeRegisteredLeavesNoTrace) {
    // Makes the very next allocation fail. The limit has to be lifted straight after the call,
    // before the checks and the second AddChild, which need memory again.
    kq_fail_allocations_after(0);
    int added = panel->AddChild(5, "five", first.Unknown(), CKQxSize{1, 1}, 0, 0);
    kq_fail_allocations_after(-1);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(element->GetChildCount(), 0);
    EXPECT_EQ(panel->childList.GetSize(), 0);
    EXPECT_EQ(first.refs, 0) << "the site's reference is given back";
    EXPECT_EQ(panel->AddChild(5, "five", first.Unknown(), CKQxSize{1, 1}, 0, 0), 1);
    EXPECT_EQ(element->GetChildCount(), 1);
    element->Close();
}

TEST_F(PanelElementBaseTest, RelayoutShowsTheChildrenAndReportsTheDesignSize) {
    ASSERT_EQ(element->Init(host.Object(), 7), KQ_OK);
    // Neither number matches the 200 x 100 design, so the notice to the site and the size kept by
    // the panel can be told apart.
    CKQxSize other{321, 123};
    element->SetSize(&other);
    element->Show(0);
    ASSERT_EQ(first.calls.back(), "Show 0");
    EXPECT_EQ(element->Relayout(), 1);
    EXPECT_EQ(first.calls.back(), "Show 1") << "shown whatever the last Show said";
    EXPECT_EQ(second.calls.back(), "Show 1");
    const testhost::CallRecord* told = host.log.Last("IPanelSite::PanelSizeChanged");
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->args, (std::vector<std::string>{testhost::Arg(7u), "(200, 100)"}))
        << "the design size, not the current one";
    CKQxSize kept{0, 0};
    element->GetSize(&kept);
    EXPECT_EQ(kept.cx, 321);
    element->Close();
}
