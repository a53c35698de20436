// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QWidget>

#include "foundation/ByteString.h"
#include "foundation/PtrList.h"
#include "host/ComPtr.h"
#include "host/QueryTable.h"
#include "tests/support/TestHostFixture.h"

using namespace testhost;

namespace {

using Names = std::vector<std::string>;

// Stands in for the panel: the three interfaces the host calls back, on one count.
class FakePanel : public IPresetStoreSink, public IPlayerStateSink, public ICommandHandler {
public:
    // Moved by AddRef and Release and nothing else: reaching zero destroys nothing, so a test can
    // keep the panel on the stack and read 0 here once every reference taken has been given back.
    int32_t refs = 0;
    std::vector<int32_t> states;
    std::vector<uint32_t> commands;

    // The table is walked for the requested id. IUnknown is answered through the ICommandHandler
    // base: the panel has several interface bases, so one of them must be fixed as its identity.
    HRESULT32 QueryInterface(const KQIID& id, void** out) override {
        static const QueryTableEntry<FakePanel> entries[] = {
            KQ_QUERY_ENTRY(FakePanel, ICommandHandler),
            KQ_QUERY_ENTRY(FakePanel, IPresetStoreSink),
            KQ_QUERY_ENTRY(FakePanel, IPlayerStateSink),
            KQ_QUERY_ENTRY_AS(FakePanel, IUnknown, ICommandHandler),
            KQ_QUERY_TABLE_END,
        };
        return QueryTableAnswer(this, entries, id, out);
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++refs); }
    // One Release too many shows as -1 in refs and as 0xFFFFFFFF in the return value instead of
    // crashing.
    uint32_t Release() override { return static_cast<uint32_t>(--refs); }
    HRESULT32 OnStoreEvent(int32_t, PresetRecord*) override { return KQ_OK; }
    HRESULT32 OnStateChange(int32_t, int32_t state) override {
        // Kept in order of arrival, so a test can check both which states came and that none came
        // after removal.
        states.push_back(state);
        return KQ_OK;
    }
    HRESULT32 OnOtherEvent(int32_t) override { return KQ_OK; }
    HRESULT32 OnCommand(uint32_t id) override {
        commands.push_back(id);
        // Success is tied to 2003 so that a test can tell the handler's own result from a default:
        // a different id gives KQ_E_FAIL.
        return id == 2003 ? KQ_OK : KQ_E_FAIL;
    }
    HRESULT32 OnCommandNotice(uint32_t) override { return KQ_OK; }
    int32_t IsCommandEnabled(uint32_t) override { return 1; }
    int32_t GetContextMenu(const CKQxPoint*, KQxMenuHandle*) override { return 0; }
    HRESULT32 OnMenuNotice(uint32_t, uint32_t, uint32_t) override { return KQ_OK; }
    HRESULT32 OnIdle() override { return KQ_OK; }
};

// Pairs an interface id with the spelling the query log uses for it, since the expected log line
// is built from the name.
struct Service {
    const KQIID* iid;
    const char* name;
};

const Service kSiteServices[] = {
    {&IPanelSite::iid, "IPanelSite"},
    {&IPresetStore::iid, "IPresetStore"},
    {&IPlayer::iid, "IPlayer"},
    {&IPlayerSinkRegistry::iid, "IPlayerSinkRegistry"},
    {&IPreferences::iid, "IPreferences"},
    {&ICommandRegistry::iid, "ICommandRegistry"},
    {&IPanelToggle::iid, "IPanelToggle"},
    {&IGeometryOverride::iid, "IGeometryOverride"},
    {&IPanelSiteExtra::iid, "IPanelSiteExtra"},
};

// Each service is first seen to work and then withheld, so a failure in the second half can be put
// down to the withholding and not to a service the site never had.
TEST(TestHostTest, WithholdingAServiceMakesEveryQueryForItFail) {
    TestHost host;
    for (const Service& service : kSiteServices) {
        SCOPED_TRACE(service.name);
        void* out = nullptr;
        ASSERT_EQ(host.site.QueryInterface(*service.iid, &out), KQ_OK);
        ASSERT_NE(out, nullptr);
        // The query handed out a counted reference. It is given back here, or the balance check at
        // the end of the test would report the service.
        static_cast<IUnknown*>(out)->Release();

        host.Withhold(*service.iid);
        // A non-null start value makes the null check below meaningful: it passes because the
        // failing query cleared the pointer, not because it was null already.
        out = &host;
        EXPECT_EQ(host.site.QueryInterface(*service.iid, &out), KQ_E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        // The newest log entry belongs to the query just made; for IPlayer it reads
        // "IPanelSite::QueryInterface(IPlayer)=withheld".
        EXPECT_EQ(host.log.Queries().back(),
                  std::string("IPanelSite::QueryInterface(") + service.name + ")=withheld");
        // Put back before the next round, so that one service at a time is missing.
        host.Offer(*service.iid);
    }

    // The host object answers the main-menu access; the menu answers its own second face.
    host.Withhold<IMenuItems>();
    ComPtr<IMenuSource> menu = ComPtr<IMenuSource>::QueryFrom(host.Object());
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu.Query<IMenuItems>());
    host.Offer<IMenuItems>();
    EXPECT_TRUE(menu.Query<IMenuItems>());
    // Withholding concerns new queries: menu still holds the interface it got earlier, while a
    // fresh query on the host comes back empty.
    host.Withhold<IMenuSource>();
    EXPECT_FALSE(ComPtr<IMenuSource>::QueryFrom(host.Object()));
    // The smart pointer must let go before the balance is taken, or its live reference would count
    // as a leak.
    menu = nullptr;
    EXPECT_TRUE(ReferenceImbalances(host).empty());
}

// Wires a panel up the way a host client would, then checks the two records separately: Calls for
// the interface methods, Queries for the interface look-ups with their outcome.
TEST(TestHostTest, LogKeepsTheCallsInOrderWithTheirArguments) {
    TestHost host;
    FakePanel panel;
    ComPtr<IPanelSite> site = ComPtr<IPanelSite>::QueryFrom(host.Object());
    ASSERT_TRUE(site);
    // The smart pointers declared in these conditions end with their if statement, so their
    // references are gone before the balance check.
    if (auto store = ComPtr<IPresetStore>::QueryFrom(site.get()))
        store->AddSink(&panel);
    if (auto player = ComPtr<IPlayer>::QueryFrom(site.get()))
        if (auto registry = player.Query<IPlayerSinkRegistry>())
            registry->AddStateSink(static_cast<IPlayerStateSink*>(&panel));
    // The withheld query leaves the pointer empty and the WriteString branch is skipped. That is
    // why no IPreferences call appears in the expected list, though the attempt itself appears
    // among the queries.
    host.Withhold<IPreferences>();
    if (auto preferences = ComPtr<IPreferences>::QueryFrom(site.get()))
        preferences->WriteString(70, "never", 0);
    if (auto commands = ComPtr<ICommandRegistry>::QueryFrom(site.get()))
        commands->AddHandler(&panel);
    site = nullptr;

    EXPECT_EQ(host.log.Calls(), (Names{"IPresetStore::AddSink", "IPlayerSinkRegistry::AddStateSink",
                                       "ICommandRegistry::AddHandler"}));
    // The argument is a prefix: "IPresetStore::" picks one of the three calls made.
    EXPECT_EQ(host.log.Calls("IPresetStore::"), Names{"IPresetStore::AddSink"});
    EXPECT_EQ(host.log.Count("IPresetStore::Commit"), 0u);
    ASSERT_NE(host.log.Last("IPresetStore::AddSink"), nullptr);
    // The cast matters. With several bases, the address of the IPresetStoreSink part can differ
    // from that of the panel, and the log holds the pointer as the store received it.
    EXPECT_EQ(host.log.Last("IPresetStore::AddSink")->args,
              Names{Arg(static_cast<IPresetStoreSink*>(&panel))});
    // The text before the colons names the object that was asked, so the sink registry is listed
    // under IPlayer and the others under the site. AddRef and Release leave no trace here.
    EXPECT_EQ(host.log.Queries(),
              (Names{"host::QueryInterface(IPanelSite)=answered",
                     "IPanelSite::QueryInterface(IPresetStore)=answered",
                     "IPanelSite::QueryInterface(IPlayer)=answered",
                     "IPlayer::QueryInterface(IPlayerSinkRegistry)=answered",
                     "IPanelSite::QueryInterface(IPreferences)=withheld",
                     "IPanelSite::QueryInterface(ICommandRegistry)=answered"}));
    EXPECT_EQ(host.store.sinks, std::vector<IPresetStoreSink*>{&panel});
    EXPECT_EQ(panel.refs, 0) << "registrations are not counted";
    EXPECT_TRUE(ReferenceImbalances(host).empty());
}

// Takes the check through a surplus, a deficit and a moved baseline; each report gives the object,
// its count and the count expected.
TEST(TestHostTest, ReferenceCheckNamesTheObjectsOutOfBalance) {
    TestHost host;
    void* out = nullptr;
    // The store starts with an expected count of 1, and this query raises it to 2, which the next
    // line reports by name.
    ASSERT_EQ(host.site.QueryInterface(IPresetStore::iid, &out), KQ_OK);
    EXPECT_EQ(ReferenceImbalances(host), Names{"IPresetStore: 2 references, expected 1"});

    static_cast<IPresetStore*>(out)->Release();
    EXPECT_TRUE(ReferenceImbalances(host).empty());

    // A reference given back that was never taken.
    EXPECT_EQ(host.player.clip.title.Release(), 0u);
    EXPECT_EQ(ReferenceImbalances(host), Names{"IClipText title: 0 references, expected 1"});
    // The title outlives its count of zero, so this AddRef can bring it back to 1 before the next
    // part starts from a balanced host.
    host.player.clip.title.AddRef();

    // A reference the test keeps on purpose.
    IClipText* source = host.player.clip.GetSource();
    // Takes the present counts as the expected ones. The source is now expected at 2, so the
    // Release below, which brings it to 1, is reported although 1 was the balanced count before.
    host.MarkBaselines();
    EXPECT_TRUE(ReferenceImbalances(host).empty());
    source->Release();
    EXPECT_EQ(ReferenceImbalances(host), Names{"IClipText source: 1 references, expected 2"});
}

TEST(TestHostTest, TopLevelCheckSeesWindowsUntilTheirDeferredDeletion) {
    // Qt needs an application object before the first widget is made.
    EnsureApplication();
    EXPECT_TRUE(LeftoverTopLevelWidgets().empty());
    // A widget without a parent is a top-level window even if it is never shown, so the check has
    // to find it.
    auto* stray = new QWidget;
    stray->setObjectName(QStringLiteral("stray"));
    stray->setWindowTitle(QStringLiteral("Stray"));
    EXPECT_EQ(LeftoverTopLevelWidgets(), Names{"QWidget \"stray\" titled \"Stray\""});

    // Has neither object name nor title, so its entry is the bare class name.
    auto* child = new QWidget(stray);
    EXPECT_EQ(LeftoverChildWidgets(stray), Names{"QWidget"});
    delete child;
    EXPECT_TRUE(LeftoverChildWidgets(stray).empty());

    // Deletion is merely scheduled here and no event loop runs in the test. The check must still
    // come back empty, so a window already on its way out is not held against a test.
    stray->deleteLater();
    EXPECT_TRUE(LeftoverTopLevelWidgets().empty());
}

// Presets of two folders are interleaved, so a walk for "News" has to pass over a "Rock" record in
// the middle.
TEST(TestHostTest, StoreDeliversOnlyTheNamedFoldersOwnRecords) {
    TestHost host;
    host.store.AddFolder("Rock");
    host.store.AddFolder("News");
    // The blanks around the name are deliberate: the stored record is expected to hold "Morning".
    PresetRecord* first = host.store.AddPreset("News", " Morning ", "tv://1");
    host.store.AddPreset("Rock", "Loud", "radio://2");
    PresetRecord* last = host.store.AddPreset("News", "Evening", "tv://3");

    ByteStringList names;
    ASSERT_EQ(host.store.GetFolderNames(&names), KQ_OK);
    ASSERT_EQ(names.GetCount(), 2);
    ListPosition pos = names.GetHeadPosition();
    // GetNext returns the entry at pos and moves pos on, so these two lines must stay in this
    // order, which is the order the folders were added.
    EXPECT_STREQ(reinterpret_cast<ByteString*>(names.GetNext(pos))->c_str(), "Rock");
    EXPECT_STREQ(reinterpret_cast<ByteString*>(names.GetNext(pos))->c_str(), "News");

    std::vector<PresetRecord*> delivered;
    int steps = 0;
    PresetCursor cursor = host.store.GetFirstPreset();
    // The bound of 10 keeps a cursor that never reaches 0 from hanging the test; the step count
    // below then fails instead.
    while (cursor != 0 && steps < 10) {
        ByteString scratch;
        PresetRecord* record = nullptr;
        // One call moves the cursor over one record of the whole store. For another folder's
        // record it returns false and leaves record null, which does not mean the end: three
        // records take three steps and give two deliveries.
        if (host.store.GetNextPreset(&cursor, "News", &scratch, &record))
            delivered.push_back(record);
        else
            EXPECT_EQ(record, nullptr);
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    // Compared as pointers: the store delivers the very records AddPreset returned.
    EXPECT_EQ(delivered, (std::vector<PresetRecord*>{first, last}));
    EXPECT_STREQ(first->name.c_str(), "Morning");

    // No current folder is reported as null, which differs from a folder with an empty name.
    host.store.currentFolder.reset();
    EXPECT_EQ(host.store.GetCurrentFolder(), nullptr);
    host.store.SetCurrentFolder("Rock");
    EXPECT_STREQ(host.store.GetCurrentFolder(), "Rock");
}

// Follows one pick through the menu: the onShowPopupMenu hook runs first, then the handler gets
// the command, then ShowPopupMenu returns.
TEST(TestHostTest, PickedCommandReachesTheHandlerBeforeTheMenuReturns) {
    TestHost host;
    FakePanel panel;
    CKQxPoint seenAt{-1, -1};
    host.commands.onShowPopupMenu = [&](const CKQxPoint& p, KQxMenuHandle) {
        seenAt = p;
        // Still empty at this point, which proves that the command is delivered after the menu is
        // shown.
        EXPECT_TRUE(panel.commands.empty());
    };
    // Stands for the user's choice, so no real menu has to be operated.
    host.commands.chosenCommand = 2003;
    CKQxPoint at{120, 45};
    int tag = 0;
    KQxMenuHandle menu = &tag;
    EXPECT_EQ(host.commands.ShowPopupMenu(&at, &menu, &panel), KQ_OK);
    EXPECT_EQ(panel.commands, std::vector<uint32_t>{2003});
    // KQ_OK is what the panel returns for 2003; the host keeps the handler's answer apart from its
    // own return value.
    EXPECT_EQ(host.commands.lastChoiceResult, KQ_OK);
    EXPECT_EQ(seenAt.x, 120);
    EXPECT_EQ(seenAt.y, 45);
    // The log takes the point by its coordinates and the menu by its handle, not by the address of
    // the variable that was passed.
    EXPECT_EQ(host.log.Last("ICommandRegistry::ShowPopupMenu")->args,
              (Names{"(120, 45)", Arg(menu), Arg(static_cast<ICommandHandler*>(&panel))}));

    uint32_t id = host.mainMenu.AddItem(TestMainMenu::SubmenuHandle(3), 301, "Open", &panel);
    EXPECT_EQ(host.mainMenu.items.at(0).assignedId, id);
    // The same submenu and the same 301 again still get a new id, so an id stands for one added
    // item.
    EXPECT_NE(host.mainMenu.AddItem(TestMainMenu::SubmenuHandle(3), 301, "Again", &panel), id);
}

TEST(TestHostTest, PlayerNotifiesTheRegisteredStateSinksOnly) {
    TestHost host;
    FakePanel panel;
    // The cast picks one base of the panel, because it can be seen as an interface in several
    // ways. Removal below passes the same pointer.
    host.player.AddStateSink(static_cast<IPlayerStateSink*>(&panel));
    // Registering an object that lacks the state interface must do no harm: NotifyState passes
    // over it, and the reference check at the end stays balanced.
    host.player.AddStateSink(static_cast<IPanelSite*>(&host.site));  // no IPlayerStateSink
    host.player.NotifyState(4);
    EXPECT_EQ(panel.states, std::vector<int32_t>{4});
    EXPECT_EQ(panel.refs, 0);
    host.player.RemoveStateSink(static_cast<IPlayerStateSink*>(&panel));
    host.player.NotifyState(3);
    // Unchanged after state 3, so a removed sink hears nothing more.
    EXPECT_EQ(panel.states, std::vector<int32_t>{4});

    // Not released anywhere in this test, and the balance still holds at the end: the clip is
    // lent, whereas GetTitle below returns a counted reference that has to be released.
    ICurrentClip* clip = host.player.GetCurrentClip();
    ASSERT_EQ(clip, &host.player.clip);
    // A title object without text is still handed out; its GetText then returns null.
    host.player.clip.title.text.reset();
    IClipText* title = clip->GetTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), nullptr);
    title->Release();
    host.player.hasClip = false;
    EXPECT_EQ(host.player.GetCurrentClip(), nullptr);
    EXPECT_TRUE(ReferenceImbalances(host).empty());
}

class TestHostFixtureTest : public TestHostFixture {};

TEST_F(TestHostFixtureTest, SiteHandsOutTheHostWindowAndCutsTextsToTheBuffer) {
    // Starts as null so that the handle compared below must have been written by GetWindow.
    _KQxWindow record{nullptr};
    EXPECT_EQ(host.site.GetWindow(&record), KQ_OK);
    EXPECT_EQ(record.handle, static_cast<void*>(hostWindow));
    EXPECT_EQ(record.handle, HostWindowRecord().handle);

    // Room for four characters and the terminator, which is why the text is cut to "Test".
    char text[5];
    host.site.GetText(text, sizeof text);
    EXPECT_STREQ(text, "Test");

    host.preferences.values[70] = "Documentaries";
    char folder[8];
    EXPECT_EQ(host.preferences.ReadString(70, folder, sizeof folder, 0), KQ_OK);
    // Eight bytes hold seven characters and the terminator, so "Documentaries" ends after
    // "Documen".
    EXPECT_STREQ(folder, "Documen");
    EXPECT_EQ(host.preferences.ReadString(71, folder, sizeof folder, 0), KQ_E_FAIL);
    // A missing value also empties the buffer, so the text of the read before does not linger.
    EXPECT_STREQ(folder, "");
}

}  // namespace
