// SPDX-License-Identifier: MIT
#include "FakeSite.h"

#include "framework/PanelLayout.h"
#include "framework/ScaleToScreen.h"
#include "host/toolkit/CKQConstraintLayoutMgr.h"
#include "host/toolkit/CKQSystemInfo.h"

#include <gtest/gtest.h>

namespace {

// Tests the scaling of design units to pixels and how PanelLayout places, moves, shows and
// releases its children. A scope object fixes the screen factors for a test and clears them on the
// way out, and a dummy owner gives the layout something to ask. The layouts act on FakeSite
// children inside an inner block, so that the sites outlive the layout and the checks after the
// block see what its destruction did.
struct Factors {
    Factors(int32_t fx, int32_t fy) { CKQSystemInfo::OverrideScreenMappingFactors(fx, fy); }
    ~Factors() { CKQSystemInfo::ClearOverrides(); }
};

// The owner a layout manager asks for its bounds; the tests never constrain, so it answers
// nothing.
class NoOwner final : public IUnknown {
public:
    HRESULT32 QueryInterface(const KQIID&, void** out) override {
        *out = nullptr;
        return KQ_E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
};

} // namespace

TEST(ScaleToScreen, CutsTowardZero) {
    // 315 at factor 125 is 393.75 and becomes 393; -10 is -12.5 and becomes -12, where rounding
    // down would give -13.
    struct Case {
        int32_t factor, value, pixels;
    } cases[] = {
        {100, 315, 315}, {100, -7, -7}, {125, 315, 393}, {125, 19, 23},  {125, -10, -12},
        {150, 33, 49},   {150, -33, -49}, {125, 80, 100}, {150, 0, 0},   {175, 171, 299},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleToScreen(c.value, c.factor), c.pixels) << c.factor << " x " << c.value;

    // The two factors differ so that swapped axes would show: 80 at 125 is 100, and 19 at 150 is
    // 28.5, cut to 28.
    Factors f(125, 150);
    CKQxSize size = ScaleToScreen(CKQxSize{80, 19});
    EXPECT_EQ(size.cx, 100);
    EXPECT_EQ(size.cy, 28);
}

TEST(PanelLayout, AddItemPlacesThroughTheSiteAndRecordsTheConstraint) {
    // The second and third rows differ in the flag 0x10000000 alone: without it 154 x 133 scales
    // to 192 x 199, with it the size stays as given. The position scales in both.
    struct Case {
        int32_t fx, fy;
        CKQxPoint position;
        CKQxSize size;
        uint32_t flags;
        CKQxPoint placed;
        CKQxSize sized;
    } cases[] = {
        {100, 100, {112, 6}, {47, 22}, 16, {112, 6}, {47, 22}},
        {125, 150, {5, 33}, {154, 133}, 4369, {6, 49}, {192, 199}},
        {125, 150, {5, 33}, {154, 133}, 0x10000000u | 4369, {6, 49}, {154, 133}},
        {125, 125, {-10, -3}, {8, 8}, 17, {-12, -3}, {10, 10}},
    };
    for (const Case& c : cases) {
        Factors f(c.fx, c.fy);
        NoOwner owner;
        FakeSite site;
        {
            PanelLayout layout(&owner);
            layout.AddItem(5202, site.Unknown(), c.position, c.size, c.flags);
            EXPECT_EQ(site.position.x, c.placed.x);
            EXPECT_EQ(site.position.y, c.placed.y);
            EXPECT_EQ(site.size.cx, c.sized.cx);
            EXPECT_EQ(site.size.cy, c.sized.cy);
            EXPECT_EQ(site.refs, 2) << "one reference for each interface the layout holds";
            ASSERT_NE(layout.constraints, nullptr);
            EXPECT_EQ(layout.constraints->GetItemCount(), 1);
        }
        EXPECT_EQ(site.refs, 0);
        EXPECT_EQ(site.hides, 1) << "destroying the layout hides the child once";
    }
}

TEST(PanelLayout, OffsetAllAndShowAll) {
    Factors f(100, 100);
    NoOwner owner;
    FakeSite a, b;
    {
        PanelLayout layout(&owner);
        layout.AddItem(1, a.Unknown(), CKQxPoint{5, 6}, CKQxSize{10, 10}, 0);
        layout.AddItem(2, b.Unknown(), CKQxPoint{50, 60}, CKQxSize{10, 10}, 0);
        // The shift is the point less the two numbers: (30, 40) less (10, 10) moves both children
        // by (20, 30).
        layout.OffsetAll(CKQxPoint{30, 40}, 10, 10);
        EXPECT_EQ(a.position.x, 25);
        EXPECT_EQ(a.position.y, 36);
        EXPECT_EQ(b.position.x, 70);
        EXPECT_EQ(b.position.y, 90);
        layout.ShowAll(1);
        layout.ShowAll(0);
        EXPECT_EQ(a.shows, 1);
        EXPECT_EQ(a.hides, 1);
    }
    // One hide came from ShowAll(0), the other from the layout's destruction.
    EXPECT_EQ(a.hides, 2);
    EXPECT_EQ(b.hides, 2);
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 0);
}

TEST(PanelLayout, EmptyLayoutAndNullItems) {
    NoOwner owner;
    {
        PanelLayout layout(&owner);
        layout.ShowAll(1);
        layout.OffsetAll(CKQxPoint{1, 1}, 0, 0);
        // A null child still gets an entry under its id.
        layout.AddItem(7, nullptr, CKQxPoint{0, 0}, CKQxSize{1, 1}, 0);
        EXPECT_EQ(layout.items.GetCount(), 1);
        EXPECT_EQ(layout.mode, 1);
    }
    FakeSite site;
    {
        PanelLayout layout(&owner);
        layout.AddItem(3, site.Unknown(), CKQxPoint{0, 0}, CKQxSize{1, 1}, 0);
        layout.AddItem(3, site.Unknown(), CKQxPoint{4, 4}, CKQxSize{1, 1}, 0);
        EXPECT_EQ(site.refs, 2) << "a repeated id gives the older entry's references back";
    }
    EXPECT_EQ(site.refs, 0);
}
