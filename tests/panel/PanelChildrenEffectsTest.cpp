// SPDX-License-Identifier: MIT
// What a host and the user see of the bar's children and of the bar's own surfaces: the
// windows as they are made, the order the host is asked to place them in, their styles and
// keyboard order, the background the bar paints, its colours, and its floating frame.
#include "PanelTestSupport.h"

#include "framework/PanelFrame.h"
#include "framework/ScaleToScreen.h"
#include "host/toolkit/CKQDrawHelper.h"
#include "platform/toolkit/QtBridge.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using paneltest::PanelTest;
using testhost::Arg;
using Texts = std::vector<std::string>;

namespace {

class PanelChildrenEffectsTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        CKQxSize border{8, 27};
        CKQSystemInfo::OverrideFrameSize(&border);
        host.store.AddFolder("Jazz");
        // Out of alphabetical order: the list shows them as the store gives them.
        host.store.AddPreset("Jazz", "Zulu Club");
        host.store.AddPreset("Jazz", "Blue Note");
        host.store.AddPreset("Jazz", "Morning");
        host.preferences.values[70] = "Jazz";
    }
    void TearDown() override {
        if (element && panel->IsFrameOpen())
            element->CloseFrame();
        PanelTest::TearDown();
    }
    QWidget* Widget(CKQWindow& w) { return KqWidgetOf(&w); }
    CKQWindow& Button() { return panel->menuButtonSite->buttonControl; }
    std::string WindowArg(CKQWindow& w) { return Arg(w.GetNativeWindow().handle); }
};

uint32_t Rgb(const QColor& c) {
    return (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue());
}

} // namespace

TEST_F(PanelChildrenEffectsTest, AHostThatPlacesTheChildrenItselfFindsThemAtTheirDesignSizes) {
    // A geometry override that takes every move and resize leaves each window as the
    // framework made it: its design size at the screen's scale, shown.
    host.geometry.takesSetPosition = 1;
    host.geometry.takesSetSize = 1;
    for (int32_t factor : {100, 150, 200}) {
        SCOPED_TRACE(testing::Message() << factor << " %");
        CKQSystemInfo::OverrideScreenMappingFactors(factor, factor);
        Bind();
        struct Child {
            const char* name;
            CKQWindow& window;
            CKQxSize design;
        } children[] = {
            {"preset list", Presets(), {35, 10}},
            {"folder list", Folders(), {250, 22}},
            {"button", Button(), {80, 19}},
        };
        for (Child& c : children) {
            const CKQxSize expected{ScaleToScreen(c.design.cx, factor),
                                    ScaleToScreen(c.design.cy, factor)};
            const CKQxSize made = c.window.GetSize();
            EXPECT_EQ(made.cx, expected.cx) << c.name;
            // A drop-down box keeps the height of its closed box; its design height is the
            // open list's.
            if (&c.window != &Folders()) {
                EXPECT_EQ(made.cy, expected.cy) << c.name;
            }
            EXPECT_TRUE(Widget(c.window)->isVisibleTo(hostWindow)) << c.name << " made shown";
            EXPECT_TRUE(Widget(c.window)->isEnabled()) << c.name;
        }
        Drop();
        ASSERT_EQ(YRCreateInstance(&element), KQ_OK);
        panel = static_cast<PresetsPanel*>(static_cast<PanelElementBase*>(element));
    }
}

TEST_F(PanelChildrenEffectsTest, TheHostIsAskedToPlaceEachChildBeforeSizingIt) {
    Bind();
    std::vector<Texts> placements;
    for (const testhost::CallRecord& call : host.log.Entries()) {
        if (call.name == "IGeometryOverride::SetPosition" || call.name == "IGeometryOverride::SetSize")
            placements.push_back(Texts{call.name, call.args[0]});
    }
    // Layout order: the button, the folder list, the preset list.
    const std::vector<Texts> expected = {
        {"IGeometryOverride::SetPosition", WindowArg(Button())},
        {"IGeometryOverride::SetSize", WindowArg(Button())},
        {"IGeometryOverride::SetPosition", WindowArg(Folders())},
        {"IGeometryOverride::SetSize", WindowArg(Folders())},
        {"IGeometryOverride::SetPosition", WindowArg(Presets())},
        {"IGeometryOverride::SetSize", WindowArg(Presets())},
    };
    ASSERT_GE(placements.size(), expected.size());
    EXPECT_EQ(std::vector<Texts>(placements.begin(), placements.begin() + 6), expected);
}

TEST_F(PanelChildrenEffectsTest, TheChildrenTakeTheKeyboardInTheirOrderOnTheBar) {
    // The preset list first, then the folder list, then the button: Tab goes on from each to
    // the next.
    Bind();
    element->Show(1);
    QWidget* presets = Widget(Presets());
    QWidget* folders = Widget(Folders());
    QWidget* button = Widget(Button());
    auto NextOf = [&](QWidget* from) {
        for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
            if (w == presets || w == folders || w == button)
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    EXPECT_EQ(NextOf(presets), folders);
    EXPECT_EQ(NextOf(folders), button);
    EXPECT_EQ(NextOf(button), presets);
}

TEST_F(PanelChildrenEffectsTest, TheListsShowTheirLinesAsTheStoreGivesThem) {
    Bind();
    element->Show(1);
    EXPECT_EQ(PresetTexts(), (Texts{"Zulu Club", "Blue Note", "Morning"})) << "not sorted";
    for (CKQWindow* w : {static_cast<CKQWindow*>(&Presets()), static_cast<CKQWindow*>(&Folders()),
                         &Button()}) {
        EXPECT_TRUE(Widget(*w)->isVisible()) << Widget(*w)->metaObject()->className();
        EXPECT_TRUE(Widget(*w)->isEnabled()) << Widget(*w)->metaObject()->className();
    }
    // A context request on the second line plays that line's preset, through the
    // notifications the list's site passes on.
    host.commands.chosenCommand = 2003;
    CKQxRect line{};
    ASSERT_EQ(Presets().GetItemRect(1, &line), 1);
    CKQEvent request(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT);
    request.Word(1) = reinterpret_cast<uintptr_t>(static_cast<CKQWindow*>(&Presets()));
    request.SetWordInt(3, 1);
    request.Word(4) = CKQEvent::PackPoint(line.left + 2, line.top + 2);
    Presets().NotifyObservers(request);
    ASSERT_NE(host.log.Last("IPresetStore::PlayPreset"), nullptr);
    EXPECT_EQ(host.log.Last("IPresetStore::PlayPreset")->args[0],
              Arg(static_cast<const void*>(host.store.presets[1].get())));
}

TEST_F(PanelChildrenEffectsTest, TheBackgroundCoversThePanelsSize) {
    Bind();
    struct Case {
        CKQxSize size;
    } cases[] = {{{300, 171}}, {{166, 60}}, {{10, 10}}};
    const uint32_t face = CKQDrawHelper::Get3dFaceColor().GetRGB();
    const QColor outside(255, 0, 255);
    ASSERT_NE(Rgb(outside), face);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.cx << " x " << c.size.cy);
        CKQxSize size = c.size;
        element->SetSize(&size);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(outside);
        {
            QPainter painter(&image);
            KQxDCHandle dc = KqCreatePainterDC(&painter);
            EXPECT_EQ(element->PaintBackground(&dc), KQ_OK);
            KqDestroyPainterDC(dc);
        }
        EXPECT_EQ(Rgb(image.pixelColor(0, 0)), face);
        EXPECT_EQ(Rgb(image.pixelColor(c.size.cx - 1, c.size.cy - 1)), face);
        EXPECT_EQ(Rgb(image.pixelColor(c.size.cx, c.size.cy - 1)), Rgb(outside));
        EXPECT_EQ(Rgb(image.pixelColor(c.size.cx - 1, c.size.cy)), Rgb(outside));
    }
}

TEST_F(PanelChildrenEffectsTest, RefreshedColoursAreTheSystemsFaceWhateverTheHostWindowUses) {
    // A host window of its own colours: the button follows the system's 3-D face once the
    // host says the system colours changed.
    QPalette own = hostWindow->palette();
    own.setColor(QPalette::Button, QColor(10, 120, 30));
    hostWindow->setPalette(own);
    Bind();
    element->Show(1);
    auto& button = panel->menuButtonSite->buttonControl;
    ASSERT_EQ(button.GetButtonFaceColor(), Rgb(QColor(10, 120, 30)));
    EXPECT_EQ(element->RefreshColors(), KQ_OK);
    EXPECT_EQ(button.GetButtonFaceColor(), CKQDrawHelper::Get3dFaceColor().GetRGB());
    EXPECT_NE(button.GetButtonFaceColor(), Rgb(QColor(10, 120, 30)));
}

TEST_F(PanelChildrenEffectsTest, TheFloatingFrameIsAToolWindowSizedToThePanel) {
    Bind();
    element->Show(1);
    CKQxPoint at{100, 100};
    ASSERT_EQ(element->OpenFrame(&at), KQ_OK);
    QWidget* frame = KqWidgetOf(panel->frame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    element->Show(1);
    // The host's size is the client area's; the frame adds its border.
    const CKQxSize sizes[] = {{300, 200}, {166, 171}, {500, 90}};
    for (const CKQxSize& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.cx << " x " << s.cy);
        CKQxSize asked = s;
        element->SetSize(&asked);
        CKQxRect outer = panel->frame->GetWindowRect();
        EXPECT_EQ(outer.right - outer.left, s.cx + 8);
        EXPECT_EQ(outer.bottom - outer.top, s.cy + 27);
        CKQxSize now{0, 0};
        element->GetSize(&now);
        EXPECT_EQ(now.cx, s.cx);
        EXPECT_EQ(now.cy, s.cy);
    }
}

TEST_F(PanelChildrenEffectsTest, AFloatingBarIsShownOnlyWhileItsFrameIs) {
    Bind();
    element->Show(1);
    CKQxPoint at{100, 100};
    ASSERT_EQ(element->OpenFrame(&at), KQ_OK);
    element->Show(1);
    QWidget* frame = KqWidgetOf(panel->frame);
    ASSERT_TRUE(frame->isVisible());
    EXPECT_EQ(element->IsShown(), 1);
    // The window system hid the frame (the user minimised it away, a desktop switch).
    frame->hide();
    EXPECT_EQ(element->IsShown(), 0);
    CKQxPoint inside{10, 10};
    hostArea.ClientToScreen(inside);
    KQxMenuHandle menu = nullptr;
    EXPECT_EQ(panel->GetContextMenu(&inside, &menu), 0) << "no menu for a bar nobody sees";
    frame->show();
    EXPECT_EQ(element->IsShown(), 1);
}

TEST_F(PanelChildrenEffectsTest, TheButtonWidensOnlyPastFortySevenDesignUnits) {
    // A byte measures one pixel here; the caption plus 12 pixels, in design units, is the
    // button's width once it is more than 47. Just past the limit at 100 % the button widens
    // by one unit; at 125 % and 150 % the first pixels past the limit still round to 47.
    CKQSystemInfo::OverrideTextMetrics(1, 16);
    struct Case {
        int32_t factor;
        int32_t captionPlusMargin;
        int32_t d;
    } cases[] = {
        {100, 47, 0}, {100, 48, 1}, {100, 60, 13},
        {125, 58, 0}, {125, 59, 0}, {125, 60, 1},
        {150, 70, 0}, {150, 71, 0}, {150, 72, 1},
        // The caption is read into 80 bytes: a longer one measures as its first 79.
        {100, 91, 44}, {100, 112, 44},
    };
    Bind();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << " %, " << c.captionPlusMargin << " pixels");
        CKQSystemInfo::OverrideScreenMappingFactors(c.factor, 100);
        const std::string caption(static_cast<size_t>(c.captionPlusMargin - 12), 'w');
        Button().SetText(caption.c_str());
        element->Relayout();
        EXPECT_EQ(Button().GetSize().cx, ScaleToScreen(47 + c.d, c.factor));
        EXPECT_EQ(Button().GetPosition().x, ScaleToScreen(112 - c.d, c.factor));
        EXPECT_EQ(Folders().GetSize().cx, ScaleToScreen(105 - c.d, c.factor));
    }
}
