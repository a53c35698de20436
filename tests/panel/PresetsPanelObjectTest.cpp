// SPDX-License-Identifier: MIT
#include "PanelTestSupport.h"

#include "host/ComPtr.h"
#include "host/toolkit/CKQMenu.h"
#include "host/toolkit/CKQWindow.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <map>

using paneltest::PanelTest;
using testhost::TestMainMenu;
using Calls = std::vector<std::string>;

namespace {
// The calls among `names`, in the order the host received them.
Calls Only(const testhost::CallLog& log, const Calls& names) {
    Calls picked;
    for (const std::string& c : log.Calls())
        for (const std::string& n : names)
            if (c == n)
                picked.push_back(c);
    return picked;
}
} // namespace

TEST_F(PanelTest, FactoryGivesOneCountedPanelEachCall) {
    EXPECT_EQ(panel->refCount, 1);
    IPanelElement* second = nullptr;
    ASSERT_EQ(YRCreateInstance(&second), KQ_OK);
    EXPECT_NE(second, element);
    EXPECT_EQ(second->Release(), 0u) << "from 1 to 0 destroys the panel";

    paneltest::failNothrowNew = true;
    IPanelElement* none = reinterpret_cast<IPanelElement*>(0x1);
    HRESULT32 result = YRCreateInstance(&none);
    paneltest::failNothrowNew = false;
    EXPECT_EQ(result, KQ_E_OUTOFMEMORY);
    EXPECT_EQ(none, nullptr);
}

TEST_F(PanelTest, ConstructionTakesCaptionSizesAndBitmapFromTheModule) {
    char caption[256];
    element->GetCaption(caption, sizeof caption);
    EXPECT_STREQ(caption, "Visual Presets");
    CKQxSize initial{0, 0};
    element->GetInitialSize(&initial);
    EXPECT_EQ(initial.cx, 315);
    EXPECT_EQ(initial.cy, 76);
    EXPECT_NE(element->GetBitmap(), nullptr);
    EXPECT_EQ(element->GetOptionA(), 0);
    EXPECT_EQ(element->IsFloatOnly(), 0);
}

TEST_F(PanelTest, QueriesAnswerInTheirOrder) {
    struct Case {
        const KQIID* id;
        void* expected;
    } own[] = {
        {&ICommandHandler::iid, panel->AsCommandHandler()},
        {&IPresetStoreSink::iid, panel->AsStoreSink()},
        {&IPlayerStateSink::iid, panel->AsPlayerSink()},
        {&IUnknown::iid, element},
        {&IPanelElement::iid, element},
        {&IPanelBounds::iid, panel->AsPanelBounds()},
        {&IHostedComponent::iid, panel->AsHostedComponent()},
    };
    for (const Case& c : own) {
        void* out = nullptr;
        ASSERT_EQ(element->QueryInterface(*c.id, &out), KQ_OK);
        EXPECT_EQ(out, c.expected);
        static_cast<IUnknown*>(out)->Release();
    }
    EXPECT_EQ(panel->refCount, 1);

    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(element->QueryInterface(IPresetStore::iid, &out), KQ_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    Bind();
    ASSERT_EQ(element->QueryInterface(IPresetStore::iid, &out), KQ_OK) << "the site answers";
    EXPECT_EQ(out, static_cast<void*>(static_cast<IPresetStore*>(&host.store)));
    static_cast<IUnknown*>(out)->Release();
}

TEST_F(PanelTest, InitAddsTheMainMenuItemAndCreatesTheChildren) {
    Bind();
    ASSERT_EQ(host.mainMenu.items.size(), 1u);
    const TestMainMenu::Item& item = host.mainMenu.items[0];
    EXPECT_EQ(item.submenu, TestMainMenu::SubmenuHandle(3));
    EXPECT_EQ(item.command, 301u);
    EXPECT_EQ(item.text, "Open &Visual Presets");
    EXPECT_EQ(item.handler, panel->AsCommandHandler());
    EXPECT_EQ(panel->openCommandId, item.assignedId);
    EXPECT_EQ(element->GetChildCount(), 3);
    EXPECT_TRUE(Folders().Exists());
    EXPECT_TRUE(Presets().Exists());
    char caption[40];
    panel->menuButtonSite->buttonControl.GetText(caption, sizeof caption);
    EXPECT_STREQ(caption, "Edit");
    ASSERT_NE(ButtonMenu(), nullptr);
    EXPECT_EQ(ButtonMenu()->GetItemCount(), 8);
}

TEST_F(PanelTest, InitWithoutMenuAccessStillBinds) {
    host.Withhold<IMenuItems>();
    Bind();
    EXPECT_EQ(panel->openCommandId, 0u);
    EXPECT_EQ(element->GetChildCount(), 3);
    Drop();
    host.Offer<IMenuItems>();

    host.Withhold<IMenuSource>();
    ASSERT_EQ(YRCreateInstance(&element), KQ_OK);
    panel = static_cast<PresetsPanel*>(static_cast<PanelElementBase*>(element));
    Bind();
    EXPECT_EQ(panel->openCommandId, 0u);
    EXPECT_EQ(host.log.Count("IMenuItems::AddItem"), 0u);
}

TEST_F(PanelTest, InitFailsCleanly) {
    EXPECT_EQ(element->Init(nullptr, 1), KQ_E_FAIL);
    host.Withhold<IPanelSite>();
    EXPECT_EQ(element->Init(host.Object(), 1), KQ_E_FAIL);
    host.Offer<IPanelSite>();
    paneltest::failNothrowNew = true;
    HRESULT32 result = element->Init(host.Object(), 1);
    paneltest::failNothrowNew = false;
    EXPECT_EQ(result, KQ_E_FAIL) << "no child sites, no panel";
    EXPECT_EQ(element->GetChildCount(), 0);
    EXPECT_EQ(panel->refCount, 1) << "sites that were made gave their references back";
}

// A host that hands over its widget as it is, without a toolkit window of its own over it,
// still gets the bar inside that widget; Close leaves the widget as the host gave it.
TEST_F(PanelTest, APlainHostWidgetHoldsTheBar) {
    hostArea.Detach();
    ASSERT_EQ(XKQWindow::GetKQWindow(HostWindowRecord()), nullptr);
    Bind();
    EXPECT_NE(XKQWindow::GetKQWindow(HostWindowRecord()), nullptr);
    element->Show(1);
    for (CKQWindow* child : {static_cast<CKQWindow*>(&Folders()), static_cast<CKQWindow*>(&Presets()),
                             static_cast<CKQWindow*>(&panel->menuButtonSite->buttonControl)}) {
        auto* widget = static_cast<QWidget*>(child->GetNativeWindow().handle);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(hostWindow->isAncestorOf(widget)) << widget->metaObject()->className();
        EXPECT_TRUE(widget->isVisible()) << widget->metaObject()->className();
    }
    Drop();
    EXPECT_EQ(XKQWindow::GetKQWindow(HostWindowRecord()), nullptr);
    EXPECT_EQ(hostArea.Attach(HostWindowRecord()), 1) << "the host may wrap its widget again";
}

// A site that names no window cannot hold the bar: Init says so, in its result and on the
// error output, and keeps nothing of the host's.
TEST_F(PanelTest, ASiteWithoutAWindowFailsInit) {
    hostArea.Detach();
    host.site.windowHandle = nullptr;
    ::testing::internal::CaptureStderr();
    const HRESULT32 result = element->Init(host.Object(), 42);
    const std::string message = ::testing::internal::GetCapturedStderr();
    host.site.windowHandle = hostWindow;
    EXPECT_EQ(result, KQ_E_INVALID_WINDOW);
    EXPECT_NE(message.find("IPanelSite::GetWindow"), std::string::npos) << message;
    EXPECT_EQ(element->GetChildCount(), 0);
    EXPECT_EQ(panel->site, nullptr);
    EXPECT_EQ(panel->refCount, 1);

    // Given a window, the same panel binds.
    Bind();
    EXPECT_EQ(element->GetChildCount(), 3);
}

TEST_F(PanelTest, FirstShowRegistersAndCloseUnregistersInOrder) {
    Bind();
    element->Show(1);
    Calls added{"IPresetStore::AddSink", "IPlayerSinkRegistry::AddStateSink",
                "ICommandRegistry::AddHandler"};
    EXPECT_EQ(Only(host.log, added), (Calls{"IPresetStore::AddSink", "IPlayerSinkRegistry::AddStateSink",
                                    "ICommandRegistry::AddHandler"}));
    element->Show(0);
    element->Show(1);
    EXPECT_EQ(host.log.Count("IPresetStore::AddSink"), 1u) << "once per module";
    element->Close();
    Calls removed{"IPresetStore::RemoveSink", "IPlayerSinkRegistry::RemoveStateSink",
                  "ICommandRegistry::RemoveHandler"};
    EXPECT_EQ(Only(host.log, removed), (Calls{"IPresetStore::RemoveSink", "IPlayerSinkRegistry::RemoveStateSink",
                               "ICommandRegistry::RemoveHandler"}));
    EXPECT_TRUE(host.store.sinks.empty());
    EXPECT_TRUE(host.commands.handlers.empty());
}

TEST_F(PanelTest, ASecondPanelOfTheModuleNeverRunsFirstShow) {
    Bind();
    element->Show(1);
    IPanelElement* second = nullptr;
    ASSERT_EQ(YRCreateInstance(&second), KQ_OK);
    ASSERT_EQ(second->Init(host.Object(), 43), KQ_OK);
    second->Show(1);
    EXPECT_EQ(host.log.Count("IPresetStore::AddSink"), 1u);
    second->Close();
    EXPECT_EQ(host.log.Count("IPresetStore::RemoveSink"), 1u)
        << "its Close still unregisters";
    EXPECT_EQ(second->Release(), 0u);
}

TEST_F(PanelTest, CloseOfANeverShownPanelStillUnregisters) {
    Bind();
    element->Close();
    EXPECT_EQ(host.log.Count("IPresetStore::RemoveSink"), 1u);
    EXPECT_EQ(host.log.Count("IPlayerSinkRegistry::RemoveStateSink"), 1u);
    EXPECT_EQ(host.log.Count("ICommandRegistry::RemoveHandler"), 1u);
}

// The host may stop handing out a service between the first show and Close. The panel
// still unregisters from the very object it registered with, under the same pointer, and
// every reference it took comes back by the end of Close.
TEST_F(PanelTest, CloseUnregistersFromServicesTheHostNoLongerHandsOut) {
    struct Case {
        const char* what;
        std::vector<const KQIID*> withdrawn;
    } cases[] = {
        {"store", {&IPresetStore::iid}},
        {"player", {&IPlayer::iid}},
        {"player's sink registry", {&IPlayerSinkRegistry::iid}},
        {"command registry", {&ICommandRegistry::iid}},
        {"all of them", {&IPresetStore::iid, &IPlayer::iid, &ICommandRegistry::iid}},
    };
    struct Registration {
        const char* added;
        const char* removed;
    } registrations[] = {
        {"IPresetStore::AddSink", "IPresetStore::RemoveSink"},
        {"IPlayerSinkRegistry::AddStateSink", "IPlayerSinkRegistry::RemoveStateSink"},
        {"ICommandRegistry::AddHandler", "ICommandRegistry::RemoveHandler"},
    };
    Drop();
    for (const Case& c : cases) {
        firstShowDone = 0;
        host.log.Clear();
        ASSERT_EQ(YRCreateInstance(&element), KQ_OK);
        panel = static_cast<PresetsPanel*>(static_cast<PanelElementBase*>(element));
        Bind();
        element->Show(1);
        for (const KQIID* id : c.withdrawn)
            host.Withhold(*id);
        element->Close();
        for (const KQIID* id : c.withdrawn)
            host.Offer(*id);

        for (const Registration& r : registrations) {
            const testhost::CallRecord* added = host.log.Last(r.added);
            const testhost::CallRecord* removed = host.log.Last(r.removed);
            EXPECT_NE(added, nullptr) << c.what << ": " << r.added;
            EXPECT_NE(removed, nullptr) << c.what << ": " << r.removed;
            if (added && removed) {
                EXPECT_EQ(removed->args, added->args) << c.what << ": " << r.removed;
            }
        }
        EXPECT_TRUE(host.store.sinks.empty()) << c.what;
        EXPECT_TRUE(host.player.stateSinks.empty()) << c.what;
        EXPECT_TRUE(host.commands.handlers.empty()) << c.what;
        EXPECT_EQ(testhost::ReferenceImbalances(host), Calls{}) << c.what << ", after Close";
        EXPECT_EQ(element->Release(), 0u) << c.what;
        element = nullptr;
        panel = nullptr;
    }
}

TEST_F(PanelTest, PanelKeyFromInitOrFromTheHostedComponent) {
    Bind();
    EXPECT_EQ(panel->panelKey, 42u);
    auto hosted = ComPtr<IHostedComponent>::QueryFrom(element);
    ASSERT_TRUE(hosted);
    hosted->SetPanelKey(77);
    EXPECT_EQ(panel->panelKey, 77u);
    EXPECT_EQ(panel->OnCommand(panel->openCommandId), KQ_OK);
    const testhost::CallRecord* shown = host.log.Last("IPanelToggle::ShowPanel");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->args, (Calls{testhost::Arg(77), testhost::Arg(1)}));
}

TEST_F(PanelTest, AfterCloseNothingReachesTheGoneChildren) {
    host.store.AddFolder("Jazz");
    PresetRecord* record = host.store.AddPreset("Jazz", "Blue Note");
    Bind();
    element->Close();
    EXPECT_EQ(panel->folderListSite, nullptr);
    EXPECT_EQ(panel->presetListSite, nullptr);
    EXPECT_EQ(panel->menuButtonSite, nullptr);
    // Whatever the host still calls, the children that went with Close are not touched.
    element->Show(1);
    for (uint32_t id : {2003u, 2005u, 2006u, 2007u, 2010u, 2011u, 2000u})
        panel->OnCommand(id);
    EXPECT_EQ(panel->OnStoreEvent(13107, record), KQ_E_FAIL);
    EXPECT_EQ(panel->OnStoreEvent(8483, nullptr), KQ_OK);
    panel->OnStateChange(0, 3);
    EXPECT_EQ(element->SetLayoutMode(1), 0);
    EXPECT_EQ(host.log.Count("IPresetStore::PlayPreset"), 0u);
}

TEST_F(PanelTest, EveryWayThroughTheLifecycleGivesEveryReferenceBack) {
    // Each row ends with the host's Close and last Release (the fixture's Drop), which must
    // destroy the panel, and with every host object's count back where it started.
    struct Case {
        const char* name;
        void (*steps)(IPanelElement* element, testhost::TestHost& host);
    } cases[] = {
        {"init", [](IPanelElement* e, testhost::TestHost& h) { e->Init(h.Object(), 1); }},
        {"init twice",
         [](IPanelElement* e, testhost::TestHost& h) {
             e->Init(h.Object(), 1);
             e->Init(h.Object(), 2);
         }},
        {"init, show, float",
         [](IPanelElement* e, testhost::TestHost& h) {
             e->Init(h.Object(), 1);
             e->Show(1);
             CKQxPoint at{40, 40};
             e->OpenFrame(&at);
         }},
        {"init without a site, then with one",
         [](IPanelElement* e, testhost::TestHost& h) {
             h.Withhold<IPanelSite>();
             e->Init(h.Object(), 1);
             h.Offer<IPanelSite>();
             e->Init(h.Object(), 2);
         }},
    };
    Drop();
    for (const Case& c : cases) {
        firstShowDone = 0;
        ASSERT_EQ(YRCreateInstance(&element), KQ_OK);
        panel = static_cast<PresetsPanel*>(static_cast<PanelElementBase*>(element));
        c.steps(element, host);
        element->Close();
        EXPECT_EQ(element->Release(), 0u) << c.name;
        element = nullptr;
        EXPECT_TRUE(testhost::ReferenceImbalances(host).empty()) << c.name;
    }
}

// What the bar holds of the host's objects, and from when to when, as the host's guide tells
// it: the site from Init to Close; the three child controls each the player (also as its
// sink registry), the geometry override and the site's extra from Init to Close; the store,
// the player's registry and the command registry from the first show to Close. The counts
// stay put while the bar runs (hiding, showing, notices, menus, commands, floating), and
// everything is back at the host's own after Close. A second panel of the module never runs
// the first show, and so holds none of the three.
TEST_F(PanelTest, TheBarHoldsTheHostsObjectsFromInitOrTheFirstShowToClose) {
    using Held = std::map<std::string, int32_t>;
    const auto held = [this] {
        Held extra;
        for (const testhost::HostObject* o : host.Objects())
            if (o->Refs() != o->Baseline())
                extra[o->Name()] = o->Refs() - o->Baseline();
        return extra;
    };
    const Held bound{{"IPanelSite", 1}, {"IPlayer", 6}, {"IGeometryOverride", 3},
                     {"IPanelSiteExtra", 3}};
    Held registered = bound;
    registered["IPresetStore"] = 1;
    registered["IPlayer"] += 1;
    registered["ICommandRegistry"] = 1;

    EXPECT_EQ(held(), Held{}) << "created";
    Bind();
    EXPECT_EQ(held(), bound) << "after Init";
    element->Show(1);
    EXPECT_EQ(held(), registered) << "after the first show";

    element->Show(0);
    element->Show(1);
    host.store.Notify(8483, nullptr);
    host.player.NotifyState(3);
    panel->BuildFolderMenu(0);
    EXPECT_EQ(panel->OnCommand(2011), KQ_OK);
    CKQxPoint at{10, 10};
    ASSERT_EQ(element->OpenFrame(&at), KQ_OK);
    element->CloseFrame();
    EXPECT_EQ(held(), registered) << "while running";

    // Another panel of the same module, bound and shown beside the first.
    IPanelElement* second = nullptr;
    ASSERT_EQ(YRCreateInstance(&second), KQ_OK);
    ASSERT_EQ(second->Init(host.Object(), 43), KQ_OK);
    second->Show(1);
    Held both = registered;
    for (const auto& [name, count] : bound)
        both[name] += count;
    EXPECT_EQ(held(), both) << "a second panel holds what Init takes, and no registration";
    second->Close();
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(held(), registered);

    element->Close();
    EXPECT_EQ(held(), Held{}) << "after Close";
    EXPECT_EQ(element->Release(), 0u);
    element = nullptr;
    panel = nullptr;
}
