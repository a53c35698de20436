// SPDX-License-Identifier: MIT
#include "framework/ListBoxSite.h"
#include "framework/MenuButtonSite.h"
#include "framework/PopupListSite.h"
#include "host/ComPtr.h"
#include "host/toolkit/CKQDrawHelper.h"
#include "host/toolkit/CKQMenu.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "tests/support/TestHostFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testhost::TestHostFixture;

namespace {

// A site whose control has no window at all.
class WindowlessSite final : public ControlSite {
public:
    using ControlSite::ControlSite;
    // Success is reported without a window being made, so tests can use a site's counting and
    // failure paths with no control behind it.
    HRESULT32 Create(_KQxWindow*, int32_t, const char*, const CKQxPoint*, const CKQxSize*, uint32_t,
                     int32_t) override {
        return KQ_OK;
    }
};

// An owner that answers IPanelElement queries by handing them to the host's panel site, as
// a bound panel does, and counts its own references.
class FakeOwner final : public IPanelElement {
public:
    explicit FakeOwner(IUnknown* hostServices) : services(hostServices) {}
    // The count starts at 0 because the tests keep this object on the stack. It never deletes
    // itself, and a count back at 0 shows that the site returned each reference it took.
    int32_t refs = 0;
    IUnknown* services;
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        if (IsEqualKQIID(id, IPanelElement::iid) || IsEqualKQIID(id, IUnknown::iid)) {
            ++refs;
            *out = this;
            return KQ_OK;
        }
        // Without services the comma expression clears the output before it yields
        // KQ_E_NOINTERFACE. With them, the host's own answer is passed through, reference
        // included.
        return services ? services->QueryInterface(id, out) : (*out = nullptr, KQ_E_NOINTERFACE);
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++refs); }
    uint32_t Release() override {
        // Running the hook ahead of the decrement lets a test look at the host's other counts at
        // the very moment the site gives up its owner.
        if (onRelease)
            onRelease();
        return static_cast<uint32_t>(--refs);
    }
    // Runs at every Release, before the count goes down.
    std::function<void()> onRelease;
    HRESULT32 Init(IUnknown*, uint32_t) override { return KQ_OK; }
    HRESULT32 Close() override { return KQ_OK; }
    int32_t GetChildCount() override { return 0; }
    int32_t Reserved6(int32_t) override { return 0; }
    int32_t Reserved7(int32_t) override { return 0; }
    int32_t Reserved8() override { return 0; }
    int32_t Reserved9(int32_t) override { return 0; }
    int32_t Reserved10(int32_t) override { return 0; }
    int32_t Reserved11(int32_t, int32_t) override { return 0; }
    HRESULT32 GetInitialSize(CKQxSize*) override { return KQ_OK; }
    HRESULT32 GetDesignSize(CKQxSize*) override { return KQ_OK; }
    HRESULT32 GetSize(CKQxSize*) override { return KQ_OK; }
    HRESULT32 SetSize(const CKQxSize*) override { return KQ_OK; }
    HRESULT32 Show(int32_t) override { return KQ_OK; }
    HRESULT32 GetFrameWindowSize(CKQxSize*) override { return KQ_OK; }
    HRESULT32 OpenFrame(const CKQxPoint*) override { return KQ_OK; }
    HRESULT32 CloseFrame() override { return KQ_OK; }
    int32_t IsShown() override { return 1; }
    int32_t GetOptionA() override { return 0; }
    int32_t GetOptionB() override { return 0; }
    int32_t IsFloatOnly() override { return 0; }
    int32_t SetLayoutMode(int32_t) override { return 0; }
    int32_t GetLayoutMode() override { return 0; }
    int32_t ModeTwoRequest(int32_t, int32_t) override { return 0; }
    int32_t IsFrameOpen() override { return 0; }
    HRESULT32 GetCaption(char*, uint32_t) override { return KQ_OK; }
    HRESULT32 GetSecondText(char*, uint32_t) override { return KQ_OK; }
    KQxBitmapHandle GetBitmap() override { return nullptr; }
    HRESULT32 GetPosition(CKQxPoint*) override { return KQ_OK; }
    HRESULT32 SetPosition(const CKQxPoint*) override { return KQ_OK; }
    HRESULT32 RefreshColors() override { return KQ_OK; }
    HRESULT32 PaintBackground(KQxDCHandle*) override { return KQ_OK; }
    HRESULT32 GetFont(KQxFontHandle*) override { return KQ_OK; }
    int32_t GetOptionC() override { return 0; }
    int32_t GetOptionD() override { return 0; }
    int32_t Reserved38() override { return 0; }
    int32_t Relayout() override { return 0; }
    int32_t Reserved40() override { return 0; }
};

class ControlSiteTest : public TestHostFixture {
protected:
    void SetUp() override {
        TestHostFixture::SetUp();
        // The base fixture has to be set up first, since the record attached here is the one of
        // its host window.
        hostArea.Attach(HostWindowRecord());
    }
    void TearDown() override {
        // The host window belongs to the base fixture, so hostArea lets go of it before that
        // fixture is torn down.
        hostArea.Detach();
        TestHostFixture::TearDown();
    }
    CKQWindow hostArea;

    // Creates the site's window in the host window at (10, 20), 100 x 30.
    template <class Site> void CreateIn(Site& site) {
        _KQxWindow parent = HostWindowRecord();
        CKQxPoint at{10, 20};
        CKQxSize extent{100, 30};
        site.Create(&parent, 5201, "", &at, &extent, 0x10000000u, 0);
    }
};

} // namespace

TEST_F(ControlSiteTest, OneIdentityAndOneCountAcrossTheThreeInterfaces) {
    FakeOwner owner(nullptr);
    auto* site = new WindowlessSite(&owner);
    EXPECT_EQ(owner.refs, 1) << "the site counts its owner";
    // A new site starts with a count of 0. This query takes the first reference, and from here on
    // the smart pointers keep the site alive.
    ComPtr<IControlLayout> layout = ComPtr<IControlLayout>::QueryFrom(site->AsControlSite());
    ASSERT_TRUE(layout);
    ComPtr<IControlSite> back = layout.Query<IControlSite>();
    EXPECT_EQ(back.get(), site->AsControlSite());
    ComPtr<IUnknown> unknown = ComPtr<IUnknown>::QueryFrom(layout.get());
    // Asking any interface of an object for IUnknown must give the same pointer, as COM compares
    // identities that way.
    EXPECT_EQ(unknown.get(), static_cast<IUnknown*>(site->AsControlSite()));
    ComPtr<IControlWindow> window = layout.Query<IControlWindow>();
    ASSERT_TRUE(window);
    // One reference each for layout, back, unknown and window. The raw pointer from new holds
    // none.
    EXPECT_EQ(site->refCount, 4);
    window->AddRef();
    EXPECT_EQ(site->refCount, 5);
    window->Release();
    // The owner does answer IPanelElement, so a site that handed unknown queries on to it would
    // fail here.
    EXPECT_FALSE((layout.Query<IPanelElement>())) << "a site answers only its own interfaces";

    // Detaching returns the owner's reference while the site itself lives on, held by the four
    // smart pointers.
    site->DetachServices();
    EXPECT_EQ(owner.refs, 0);
    back = nullptr;
    unknown = nullptr;
    window = nullptr;
    // Released by hand because the test needs the returned count, which the smart pointer's own
    // release would hide.
    EXPECT_EQ(layout->Release(), 0u) << "the last release destroys the site";
    // The site is gone by now. Without this, the destructor of layout would release it a second
    // time.
    layout.detach();
}

TEST_F(ControlSiteTest, WithoutAWindowEveryWindowOperationFails) {
    ComPtr<IControlSite> site(new WindowlessSite(nullptr));
    IControlSite* s = site.get();
    auto* layout = static_cast<ControlSite*>(s)->AsControlSite();
    EXPECT_EQ(s->DestroyWindow(), KQ_E_FAIL);
    EXPECT_EQ(s->Show(1), KQ_E_FAIL);
    EXPECT_EQ(s->SetFocus(), KQ_E_FAIL);
    EXPECT_EQ(s->GetId(), 0);
    EXPECT_EQ(s->Enable(1), KQ_E_FAIL);
    _KQxWindow none{nullptr};
    EXPECT_EQ(s->SetParentWindow(&none), KQ_E_FAIL);
    // One interface is reached from another by casting down to ControlSite and up again. The bases
    // lie at different addresses within the object, and only casts through the common class adjust
    // the pointer.
    auto* geometry = static_cast<IControlLayout*>(static_cast<ControlSite*>(layout));
    // The values are set beforehand so that a failing call which still wrote its output would
    // show, as the check of p.x does.
    CKQxPoint p{7, 7};
    CKQxSize size{7, 7};
    CKQxRect rect{7, 7, 7, 7};
    EXPECT_EQ(geometry->GetPosition(&p), KQ_E_FAIL);
    EXPECT_EQ(geometry->GetSize(&size), KQ_E_FAIL);
    EXPECT_EQ(geometry->GetRect(&rect), KQ_E_FAIL);
    EXPECT_EQ(geometry->SetRect(&rect), KQ_E_FAIL);
    EXPECT_EQ(p.x, 7);
    auto* control = static_cast<IControlWindow*>(static_cast<ControlSite*>(layout));
    // This made-up address is compared and never followed. Starting from null could not tell an
    // untouched output from one set to null.
    CKQWindow* w = reinterpret_cast<CKQWindow*>(0x1);
    EXPECT_EQ(control->GetWindow(&w), KQ_E_FAIL);
    EXPECT_EQ(w, reinterpret_cast<CKQWindow*>(0x1)) << "nothing written";
    EXPECT_EQ(control->GetWindowPointer(0), nullptr);
    EXPECT_EQ(control->Reserved4(), 1);
    EXPECT_EQ(control->Reserved6(), 0);
    EXPECT_EQ(s->AttachServices(), KQ_OK) << "no owner, no services, no failure";
}

TEST_F(ControlSiteTest, GeometryGoesToTheWindowUnlessTheOverrideTakesIt) {
    FakeOwner owner(&host.site);
    ComPtr<IControlSite> site(new ListBoxSite(&owner));
    auto* list = static_cast<ListBoxSite*>(static_cast<ControlSite*>(site.get()));
    // The geometry override is fetched here through the owner, which passes the query on to
    // host.site. Until then the site has no override to ask.
    site->AttachServices();
    CreateIn(*list);
    auto* geometry = static_cast<IControlLayout*>(list);

    CKQxRect rect{0, 0, 0, 0};
    // The rectangle is put together from position and size: 10 + 100 gives the right edge of 110,
    // and 20 + 30 the bottom of 50.
    geometry->GetRect(&rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 110);
    EXPECT_EQ(rect.bottom, 50);
    // The way back splits the rectangle into the position (5, 6) and the size 105 - 5 by 26 - 6,
    // which is 100 x 20.
    CKQxRect moved{5, 6, 105, 26};
    geometry->SetRect(&moved);
    EXPECT_EQ(list->listControl.GetPosition().x, 5);
    EXPECT_EQ(list->listControl.GetSize().cy, 20);

    // Only the size is taken over here. The left edge still comes from the window, so the right
    // edge mixes both sources: 5 + 300.
    host.geometry.takesGetSize = 1;
    host.geometry.size = CKQxSize{300, 40};
    geometry->GetRect(&rect);
    EXPECT_EQ(rect.right, 5 + 300) << "the override decides the size";
    host.geometry.takesGetSize = 0;
    geometry->GetRect(&rect);
    EXPECT_EQ(rect.right, 105);

    host.geometry.takesSetPosition = 1;
    CKQxPoint elsewhere{60, 60};
    geometry->SetPosition(&elsewhere);
    EXPECT_EQ(list->listControl.GetPosition().x, 5) << "taken over: the window stays";

    EXPECT_EQ(site->GetId(), 5201);
    site->DestroyWindow();
    site->DetachServices();
    EXPECT_EQ(owner.refs, 0);
    // The owner was given back by the detach, so there is nobody left to ask for services, and
    // that is no failure.
    EXPECT_EQ(site->AttachServices(), KQ_OK);
    EXPECT_EQ(list->geometryOverride, nullptr) << "after detaching, attaching takes nothing";
}

TEST_F(ControlSiteTest, ServicesAreTakenAndGivenBackInTheirOrder) {
    FakeOwner owner(&host.site);
    ComPtr<IControlSite> site(new WindowlessSite(&owner));
    // Clearing the log here keeps queries made during construction out of the exact list compared
    // below.
    host.log.Clear();
    site->AttachServices();
    EXPECT_EQ(host.log.Queries(),
              (std::vector<std::string>{"IPanelSite::QueryInterface(IPlayerSinkRegistry)=answered",
                                        "IPanelSite::QueryInterface(IPlayer)=answered",
                                        "IPanelSite::QueryInterface(IGeometryOverride)=answered",
                                        "IPanelSite::QueryInterface(IPanelSiteExtra)=answered"}));
    // The player (which is also the sink registry) goes before the owner; the geometry
    // override and the extra after it.
    const int32_t playerHeld = host.player.Refs();
    const int32_t geometryHeld = host.geometry.Refs();
    const int32_t extraHeld = host.siteExtra.Refs();
    bool checked = false;
    // The checks run inside the owner's Release, the only point at which the order can be seen.
    // After DetachServices returns, every reference is gone and the counts alone would tell
    // nothing about it.
    owner.onRelease = [&] {
        checked = true;
        // Two references, because the one player object was taken both as IPlayer and as
        // IPlayerSinkRegistry.
        EXPECT_EQ(host.player.Refs(), playerHeld - 2);
        EXPECT_EQ(host.geometry.Refs(), geometryHeld);
        EXPECT_EQ(host.siteExtra.Refs(), extraHeld);
    };
    site->DetachServices();
    // The hook refers to local variables of this test, so it is dropped before anything else can
    // release the owner.
    owner.onRelease = nullptr;
    EXPECT_TRUE(checked);
    EXPECT_EQ(host.geometry.Refs(), geometryHeld - 1);
    EXPECT_EQ(host.siteExtra.Refs(), extraHeld - 1);
}

TEST_F(ControlSiteTest, TheGeometryOverrideIsAskedFirstForEachOperation) {
    FakeOwner owner(&host.site);
    ComPtr<IControlSite> site(new ListBoxSite(&owner));
    auto* list = static_cast<ListBoxSite*>(static_cast<ControlSite*>(site.get()));
    site->AttachServices();
    CreateIn(*list);
    auto* geometry = static_cast<IControlLayout*>(list);
    const std::string window = testhost::Arg(list->listControl.GetNativeWindow().handle);
    host.geometry.position = CKQxPoint{70, 80};
    host.geometry.size = CKQxSize{90, 11};
    using Args = std::vector<std::string>;
    // A call missing from the log yields a marker instead of a null record, so the comparison
    // fails with a readable text.
    auto ArgsOf = [this](const char* call) {
        const testhost::CallRecord* last = host.log.Last(call);
        return last ? last->args : Args{"not called"};
    };
    // The override is asked with the same arguments in both rounds, and only its answer differs.
    // At 0 it declines and the window does the work, at 1 its own answer counts.
    for (int32_t takes : {0, 1}) {
        host.geometry.takesGetPosition = host.geometry.takesGetSize = takes;
        host.geometry.takesSetPosition = host.geometry.takesSetSize = takes;
        // Going straight to the control avoids the override and puts the window back to a known
        // state, since the first round has moved and resized it.
        list->listControl.Move(CKQxPoint{10, 20});
        list->listControl.SetSize(CKQxSize{100, 30});
        CKQxPoint at{0, 0};
        geometry->GetPosition(&at);
        EXPECT_EQ(at.x, takes ? 70 : 10) << takes;
        EXPECT_EQ(ArgsOf("IGeometryOverride::GetPosition"), (Args{window}));
        CKQxSize size{0, 0};
        geometry->GetSize(&size);
        EXPECT_EQ(size.cy, takes ? 11 : 30) << takes;
        EXPECT_EQ(ArgsOf("IGeometryOverride::GetSize"), (Args{window}));
        CKQxPoint to{33, 44};
        geometry->SetPosition(&to);
        // When the override takes the call, the window must stay at the 10 set above. Otherwise it
        // moves to 33.
        EXPECT_EQ(list->listControl.GetPosition().x, takes ? 10 : 33) << takes;
        EXPECT_EQ(ArgsOf("IGeometryOverride::SetPosition"), (Args{window, "(33, 44)"}));
        CKQxSize resized{55, 66};
        geometry->SetSize(&resized);
        EXPECT_EQ(list->listControl.GetSize().cx, takes ? 100 : 55) << takes;
        EXPECT_EQ(ArgsOf("IGeometryOverride::SetSize"), (Args{window, "(55, 66)"}));
    }
    // The rectangle operations go through the site's own operations: size first when
    // reading, position first when writing.
    host.log.Clear();
    CKQxRect rect{0, 0, 0, 0};
    // The override still takes every operation after the last round, so this rectangle is built
    // wholly from its values: left 70, bottom 80 + 11 = 91.
    geometry->GetRect(&rect);
    EXPECT_EQ(rect.left, 70);
    EXPECT_EQ(rect.bottom, 80 + 11);
    CKQxRect placed{1, 2, 3, 4};
    geometry->SetRect(&placed);
    EXPECT_EQ(host.log.Calls("IGeometryOverride::"),
              (Args{"IGeometryOverride::GetSize", "IGeometryOverride::GetPosition",
                    "IGeometryOverride::SetPosition", "IGeometryOverride::SetSize"}));
    site->DestroyWindow();
    site->DetachServices();
}

TEST_F(ControlSiteTest, SinkRegistryIsSwappedWithRemoveThenAdd) {
    ComPtr<IControlSite> site(new WindowlessSite(nullptr));
    // The preset store offers no sink registry. The attempt is refused and leaves no registry call
    // behind, as the count of three below confirms.
    EXPECT_EQ(site->SetSinkRegistry(static_cast<IPresetStore*>(&host.store)), KQ_E_NOREGISTRY);
    EXPECT_EQ(site->SetSinkRegistry(static_cast<IPlayer*>(&host.player)), KQ_OK);
    // Setting the same player again is not skipped. It removes the sink and adds it once more, so
    // two settings make three calls: add, remove, add.
    EXPECT_EQ(site->SetSinkRegistry(static_cast<IPlayer*>(&host.player)), KQ_OK);
    auto calls = host.log.Calls("IPlayerSinkRegistry::");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_NE(calls[0].find("AddStateSink"), std::string::npos);
    EXPECT_NE(calls[1].find("RemoveStateSink"), std::string::npos);
    EXPECT_NE(calls[2].find("AddStateSink"), std::string::npos);
    // The last AddStateSink is still in force, so it is undone before the site is let go and the
    // player keeps no pointer to it.
    host.player.RemoveStateSink(site.get());
    static_cast<ControlSite*>(site.get())->DetachServices();
}

TEST_F(ControlSiteTest, SitesNameTheSourceOfTheEventsTheyPassOn) {
    FakeOwner owner(&host.site);
    ComPtr<IControlSite> folders(new PopupListSite(&owner));
    ComPtr<IControlSite> button(new MenuButtonSite(&owner));
    auto* popup = static_cast<PopupListSite*>(static_cast<ControlSite*>(folders.get()));
    auto* menuButton = static_cast<MenuButtonSite*>(static_cast<ControlSite*>(button.get()));
    CreateIn(*popup);
    CreateIn(*menuButton);
    EXPECT_TRUE(popup->popupControl.Exists());
    ASSERT_NE(menuButton->buttonControl.GetPopupMenu(), nullptr);

    struct Listener : CKQRouter {
        uintptr_t source = 0;
        int HandleEvent(CKQEvent& e) override {
            // Word 1 carries the source of a notification, and the listener keeps it for
            // comparison with what each site is expected to name.
            source = e.Word(1);
            return 1;
        }
    } fromList, fromButton;
    // The listeners observe the sites while the events below start at the inner controls, so a
    // recorded source shows that the site passed the event on.
    static_cast<CKQRouter*>(popup)->AddObserver(&fromList, KQ_EVENT_NOTIFY, -1);
    static_cast<CKQRouter*>(menuButton)->AddObserver(&fromButton, KQ_EVENT_NOTIFY, -1);
    CKQEvent pick(KQ_EVENT_NOTIFY, KQ_NOTIFY_SELECT);
    popup->popupControl.NotifyObservers(pick);
    // The list site names its window as the source, unlike the button site further down, which
    // names its own router. A receiver comparing sources has to know which kind it deals with.
    EXPECT_EQ(fromList.source, reinterpret_cast<uintptr_t>(popup->GetWindow()));
    CKQEvent command(KQ_EVENT_NOTIFY, KQ_NOTIFY_MENUCOMMAND);
    command.Word(4) = 2000;
    menuButton->buttonControl.NotifyObservers(command);
    EXPECT_EQ(fromButton.source, reinterpret_cast<uintptr_t>(static_cast<CKQRouter*>(menuButton)));

    button->RefreshColors();
    // The expected colour is asked from the draw helper at run time, so the check does not depend
    // on the colours of the machine.
    EXPECT_EQ(menuButton->buttonControl.GetButtonFaceColor(), CKQDrawHelper::Get3dFaceColor().GetRGB());
    folders->DestroyWindow();
    button->DestroyWindow();
    folders->DetachServices();
    button->DetachServices();
}

namespace {

class PresetListTest : public ControlSiteTest {
protected:
    void SetUp() override {
        ControlSiteTest::SetUp();
        // Fixed metrics make the width of a line equal to its length in bytes, so tests can build
        // lines that meet a pixel limit exactly. They are set before the list exists and gets its
        // first lines.
        CKQSystemInfo::OverrideTextMetrics(1, 16); // a byte is a pixel wide
        site = new ListBoxSite(nullptr);
        // This is the fixture's one reference, which keeps the raw pointer valid until TearDown
        // releases it.
        site->AddRef();
        _KQxWindow parent = HostWindowRecord();
        CKQxPoint at{0, 0};
        CKQxSize extent{200, 120};
        site->Create(&parent, 5201, "", &at, &extent, 0, 0);
    }
    void TearDown() override {
        site->DestroyWindow();
        // A result of 0 proves that no test left a reference to the site behind.
        EXPECT_EQ(site->Release(), 0u);
        // The overrides are static and outlive the fixture, so they are cleared lest later tests
        // measure with them.
        CKQSystemInfo::ClearOverrides();
        ControlSiteTest::TearDown();
    }
    PresetListBox& List() { return site->listControl; }
    ListBoxSite* site = nullptr;
};

} // namespace

TEST_F(PresetListTest, TooltipsForExactlyTheLinesTooWideForTheBox) {
    // The box's own width less 20 is the limit; measure it as the site does.
    int32_t limit = List().GetSize().cx - 20;
    // A line exactly as wide as the limit gets no tooltip and one a pixel wider does. Of the four
    // lines only those at index 1 and 3 qualify.
    List().AddString(std::string(static_cast<size_t>(limit), 'a').c_str());
    List().AddString(std::string(static_cast<size_t>(limit + 1), 'b').c_str());
    List().AddString("short");
    List().AddString(std::string(static_cast<size_t>(limit + 40), 'c').c_str());
    List().UpdateToolTips();
    ASSERT_EQ(List().GetToolTipCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        CKQxRect tip{};
        char text[600] = {0};
        List().GetToolTip(i, &tip, text, sizeof text);
        // The order of the tooltips is not assumed. The first letter of the text tells which line
        // each belongs to.
        int32_t line = text[0] == 'b' ? 1 : 3;
        CKQxRect item{};
        List().GetItemRect(line, &item);
        EXPECT_EQ(tip.top, item.top);
        EXPECT_EQ(tip.bottom, item.bottom - 1) << "the line's last pixel row is left out";
        EXPECT_EQ(tip.right, item.right);
    }
    List().RemoveString(3);
    List().RemoveString(1);
    List().UpdateToolTips();
    EXPECT_EQ(List().GetToolTipCount(), 0) << "no tooltip of a removed line stays behind";
}

TEST_F(PresetListTest, HandOverLinesOnlyWhenThereAreLines) {
    CKQEvent setCursor(KQ_EVENT_WINDOW, KQ_WINDOW_SETCURSOR);
    CKQxRect first{};
    List().AddString("line");
    List().GetItemRect(0, &first);
    CKQxPoint over{first.left + 2, first.top + 2};
    // Item rectangles are in client coordinates, while the cursor position is given on the screen.
    List().ClientToScreen(over);
    CKQSystemInfo::OverrideCursorPosition(&over);
    EXPECT_EQ(List().OnEvent(setCursor), 1);
    EXPECT_EQ(CKQSystemInfo::GetCurrentCursorId(), KQ_CURSOR_HAND);

    List().RemoveAll();
    // The cursor has not moved since the first check, so only the missing lines can change the
    // outcome.
    EXPECT_EQ(List().OnEvent(setCursor), 0) << "an empty list keeps the default cursor";
    EXPECT_NE(CKQSystemInfo::GetCurrentCursorId(), KQ_CURSOR_HAND);
}

TEST_F(PresetListTest, OnlyNotificationsRebuildTheTooltipsOnTheirWay) {
    struct Listener : CKQRouter {
        int seen = 0;
        int HandleEvent(CKQEvent&) override { return ++seen; }
    } panel;
    static_cast<CKQRouter*>(site)->AddObserver(&panel, 0x80000009u, -1);
    // At one pixel a byte this line is 400 wide in a box of 200, so a rebuild yields exactly one
    // tooltip.
    List().AddString(std::string(400, 'w').c_str());
    struct Case {
        uint32_t eventClass;
        uint32_t type;
        int32_t tooltipsAfter;
    } cases[] = {{KQ_EVENT_COMMAND, KQ_COMMAND_CONTROL, 0}, {KQ_EVENT_FOCUS, KQ_FOCUS_GAINED, 0},
                 {KQ_EVENT_NOTIFY, KQ_NOTIFY_DOUBLECLICK, 1}};
    for (const Case& c : cases) {
        // Each round starts without tooltips, so a count of 1 means that this very event rebuilt
        // them.
        List().RemoveAllToolTips();
        CKQEvent event(c.eventClass, c.type);
        // An arbitrary mark that must come through untouched, whichever class the event has.
        event.Word(4) = 77;
        static_cast<CKQRouter*>(site)->HandleEvent(event);
        EXPECT_EQ(List().GetToolTipCount(), c.tooltipsAfter) << c.eventClass;
        EXPECT_EQ(event.Word(4), 77u) << "passed on unchanged";
    }
    EXPECT_EQ(panel.seen, 3) << "every class in the mask reaches the panel";
}
