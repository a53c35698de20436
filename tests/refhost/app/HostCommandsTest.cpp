// SPDX-License-Identifier: MIT
// The command registry and main-menu access over real menus of the toolkit and of Qt.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <vector>

#include "host/toolkit/CKQMenu.h"
#include "module/AccessPathRegistry.h"
#include "refhost/app/HostCommands.h"
#include "refhost/app/ModuleLoader.h"
#include "tests/refhost/store/StoreFixture.h"

namespace {

// Checks how the host's command registry carries menu choices to a handler, and how the module
// reads the host's directory block. The handler here records the ids and points it is given and
// answers with values the tests set. Main-menu items are real Qt actions that the tests trigger,
// while popup menus are answered by a track hook in place of a user. The hook is static state, so
// it is cleared after each registry test.
class CountingHandler final : public ICommandHandler {
public:
    HRESULT32 QueryInterface(const KQIID&, void** out) override {
        *out = nullptr;
        return KQ_E_NOINTERFACE;
    }
    // The counts are constants because the fixture owns the handler; no Release may destroy it.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT32 OnCommand(uint32_t id) override {
        commands.push_back(id);
        return KQ_OK;
    }
    HRESULT32 OnCommandNotice(uint32_t) override { return KQ_OK; }
    int32_t IsCommandEnabled(uint32_t) override { return enabled; }
    int32_t GetContextMenu(const CKQxPoint* point, KQxMenuHandle* menu) override {
        // Noted before the offer is looked at, so a request that gets no menu counts too.
        asked.push_back(*point);
        if (!offered)
            return 0;
        *menu = offered->GetHandle();
        return 1;
    }
    HRESULT32 OnMenuNotice(uint32_t, uint32_t, uint32_t) override { return KQ_OK; }
    HRESULT32 OnIdle() override { return KQ_OK; }

    std::vector<uint32_t> commands;
    std::vector<CKQxPoint> asked;
    int32_t enabled = 1;
    // Borrowed from the test; null means that no context menu is offered.
    CKQMenu* offered = nullptr;
};

// Positions count from 0, and the hook answers with the item's id, not its position.
uint32_t PickSecond(CKQMenu* menu, const CKQxPoint&, void*) { return menu->GetItemId(1); }

class HostCommandsTest : public ::testing::Test {
protected:
    // Before the fixture's menus are made.
    static void SetUpTestSuite() { refhosttest::EnsureApplication(); }
    void SetUp() override {
        // Submenu numbers follow the array, so valid ones run from 0 to 3.
        for (QMenu& menu : menus)
            submenus.push_back(&menu);
        commands.SetMainMenus(submenus);
    }
    void TearDown() override { CKQMenu::SetTrackHook(nullptr, nullptr); }

    // Declared before commands, which is given pointers to these menus, so they outlive it.
    QMenu menus[4];
    std::vector<QMenu*> submenus;
    refhost::HostCommands commands;
    CountingHandler handler;
};

TEST_F(HostCommandsTest, AMainMenuItemReportsUnderItsOwnIdAndAsksWhetherItIsEnabled) {
    KQxMenuHandle tools = commands.GetMainSubmenu(3);
    ASSERT_EQ(tools, &menus[3]);
    EXPECT_EQ(commands.GetMainSubmenu(4), nullptr);
    // The handler's address stands for a handle that is none of the four menus; 0 is the refusal.
    EXPECT_EQ(commands.AddItem(&handler, 301, "Open", &handler), 0u) << "not a submenu";

    const uint32_t id = commands.AddItem(tools, 301, "Open &Visual Presets", &handler);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(menus[3].actions().size(), 1);
    QAction* item = menus[3].actions().front();
    EXPECT_EQ(item->text(), "Open &Visual Presets");

    handler.enabled = 0;
    // The handler is asked again only here; changing its answer does not alter the item by itself.
    commands.RefreshEnabled();
    EXPECT_FALSE(item->isEnabled());
    handler.enabled = 1;
    commands.RefreshEnabled();
    EXPECT_TRUE(item->isEnabled());

    // Qt does not trigger a disabled action, so the item had to be enabled again first. The
    // handler receives the id AddItem returned.
    item->trigger();
    EXPECT_EQ(handler.commands, std::vector<uint32_t>{id});

    // This removes the action from the menu, so item must not be used afterwards.
    commands.ForgetHandler(&handler);
    EXPECT_TRUE(menus[3].actions().isEmpty());
}

TEST_F(HostCommandsTest, APopupMenuIsShownFromItsHandleAndTheChoiceReported) {
    CKQMenu menu;
    ASSERT_TRUE(menu.CreatePopup());
    menu.InsertItem(-1, 2002, "&New Folder...");
    menu.InsertItem(-1, 2000, "&Organize Presets...");
    // Picks position 1, which is 2000, the second item inserted.
    CKQMenu::SetTrackHook(&PickSecond, nullptr);

    CKQxPoint at{40, 50};
    KQxMenuHandle handle = menu.GetHandle();
    EXPECT_EQ(commands.ShowPopupMenu(&at, &handle, &handler), KQ_OK);
    EXPECT_EQ(handler.commands, std::vector<uint32_t>{2000});

    // A point's address is no menu, and has to be refused without a command being reported.
    KQxMenuHandle stranger = &at;
    EXPECT_EQ(commands.ShowPopupMenu(&at, &stranger, &handler), KQ_E_FAIL);

    // A right click in the panel area goes to the registered handlers.
    EXPECT_FALSE(commands.ShowContextMenuAt(at)) << "no handler registered yet";
    ASSERT_EQ(commands.AddHandler(&handler), KQ_OK);
    EXPECT_FALSE(commands.ShowContextMenuAt(at)) << "the handler offers no menu";
    handler.offered = &menu;
    EXPECT_TRUE(commands.ShowContextMenuAt(at));
    // The first 2000 came from the popup above, the second from this context menu.
    EXPECT_EQ(handler.commands, (std::vector<uint32_t>{2000, 2000}));
    // Two requests reached the handler: the one it declined and the one it answered.
    ASSERT_EQ(handler.asked.size(), 2u);
    EXPECT_EQ(handler.asked[1].x, 40);
    EXPECT_EQ(handler.asked[1].y, 50);
    EXPECT_EQ(commands.RemoveHandler(&handler), KQ_OK);
    // The first call took the handler out, so a second finds nothing to remove.
    EXPECT_EQ(commands.RemoveHandler(&handler), KQ_E_FAIL);
}

TEST(AccessPathBlockTest, TheModuleReadsEveryKindAsTheHostsDirectory) {
    AccessPathRegistry registry;
    const QByteArray block = refhost::AccessPathBlock("/opt/host/bin/");
    // The module's own parser reads what the host wrote, so the two sides have to agree on the
    // format.
    ASSERT_EQ(registry.Parse(block.constData()), KQ_OK);
    for (uint32_t kind : {AccessPathRegistry::DT_Plugins, AccessPathRegistry::DT_Common,
                          AccessPathRegistry::DT_Update})
        EXPECT_STREQ(registry.GetPath(kind), "/opt/host/bin\\") << kind;
    // A kind without an entry gives null, not an empty path.
    EXPECT_EQ(registry.GetPath(AccessPathRegistry::DT_NotDef), nullptr);
}

} // namespace
