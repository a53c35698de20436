// SPDX-License-Identifier: MIT
#include "PanelTestSupport.h"

#include "framework/ScaleToScreen.h"

#include <gtest/gtest.h>

using paneltest::PanelTest;

// Checks where the panel puts its button and two lists: after binding, after a caption or scale
// change, after a move or resize, and after a refused Init. Expected positions are in design
// units, passed through ScaleToScreen where the scale varies. Caption, scale and position changes
// are followed by Relayout before the controls are measured, while SetSize moves the children by
// itself.
TEST_F(PanelTest, ButtonWidensToItsCaptionAndTheFolderListGivesWay) {
    // Every byte measures 10 pixels (the fixture's text metrics).
    struct Case {
        const char* caption;
        int32_t fx;
        // Design units the button gains over its base width of 47. A caption needs 10 pixels per
        // byte plus 12, so "Edit" takes 52 and gains 5.
        int32_t d;
    } cases[] = {
        {"abc", 100, 0},    // 42 pixels: within 47
        {"abcdef", 100, 25}, // 72 pixels
        {"abcdef", 125, 10}, // threshold 58.75; trunc(72 * 100 / 125) - 47
        {"Edit", 100, 5},
    };
    Bind();
    for (const Case& c : cases) {
        CKQSystemInfo::OverrideScreenMappingFactors(c.fx, 100);
        panel->menuButtonSite->buttonControl.SetText(c.caption);
        element->Relayout();
        CKQWindow& button = panel->menuButtonSite->buttonControl;
        // The left edge moves by as much as the width grows, so the right edge stays at 112 + 47 =
        // 159 units, and the folder list gives up the same d.
        EXPECT_EQ(button.GetPosition().x, ScaleToScreen(112 - c.d, c.fx)) << c.caption;
        EXPECT_EQ(button.GetSize().cx, ScaleToScreen(47 + c.d, c.fx)) << c.caption;
        EXPECT_EQ(Folders().GetSize().cx, ScaleToScreen(105 - c.d, c.fx)) << c.caption;
        EXPECT_EQ(Folders().GetPosition().x, ScaleToScreen(5, c.fx));
    }
}

TEST_F(PanelTest, PresetListSitsBelowTheFolderListAsItWasPlaced) {
    Bind();
    // The folder list's height is read from the control, and the preset list's top is derived from
    // it.
    int32_t h0 = Folders().GetSize().cy;
    // The builder reads the folder list's top after placing it, so the top is 6 + h0 + 5.
    EXPECT_EQ(Presets().GetPosition().y, 6 + h0 + 5);
    EXPECT_EQ(Presets().GetPosition().x, 5);
    EXPECT_EQ(Presets().GetSize().cx, 154);
    EXPECT_EQ(Presets().GetSize().cy, 133);
    CKQxPoint moved{0, 40};
    element->SetPosition(&moved);
    element->Relayout();
    EXPECT_EQ(Presets().GetPosition().y, 40 + 6 + h0 + 5) << "placed, then moved with the panel";
    moved = CKQxPoint{0, 0};
    element->SetPosition(&moved);
    CKQxSize design{0, 0};
    element->GetDesignSize(&design);
    EXPECT_EQ(design.cx, 166);
    EXPECT_EQ(design.cy, 171);
}

TEST_F(PanelTest, ChildrenFollowThePanelsSize) {
    Bind();
    CKQxSize design{0, 0};
    element->GetDesignSize(&design);
    CKQxSize wider{design.cx + 100, design.cy + 50};
    // Taken before SetSize, because the resize overwrites the positions and sizes the checks
    // compare with.
    int32_t buttonX = panel->menuButtonSite->buttonControl.GetPosition().x;
    int32_t folderWidth = Folders().GetSize().cx;
    int32_t presetHeight = Presets().GetSize().cy;
    element->SetSize(&wider);
    EXPECT_EQ(panel->menuButtonSite->buttonControl.GetPosition().x, buttonX + 100)
        << "the button keeps its distance to the right edge";
    EXPECT_EQ(Folders().GetSize().cx, folderWidth + 100) << "the folder list stretches across";
    EXPECT_EQ(Presets().GetSize().cy, presetHeight + 50) << "the preset list stretches both ways";
}

TEST_F(PanelTest, ARefusedInitKeepsTheBoundChildren) {
    host.store.AddFolder("Jazz");
    host.store.AddFolder("Radio");
    Bind();
    element->Show(1);
    // Init without a host must fail before it touches the children or registrations of the earlier
    // successful Init.
    EXPECT_EQ(element->Init(nullptr, 7), KQ_E_FAIL);
    EXPECT_EQ(element->GetChildCount(), 3);
    ASSERT_NE(panel->folderListSite, nullptr);
    ASSERT_NE(panel->presetListSite, nullptr);
    ASSERT_NE(panel->menuButtonSite, nullptr);
    // Talk makes three folders, which the list can show only if the store's notices still reach
    // the panel.
    host.store.AddFolder("Talk");
    host.store.Notify(8483, nullptr);
    EXPECT_EQ(Folders().GetCount(), 3) << "a folder notice still refills the list";
    element->Relayout();
    EXPECT_TRUE(Folders().IsShown());
    EXPECT_TRUE(Presets().IsShown());
    EXPECT_TRUE(panel->menuButtonSite->buttonControl.IsShown()) << "the layout still has its children";
}
