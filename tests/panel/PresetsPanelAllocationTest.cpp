// SPDX-License-Identifier: MIT
// The panel's life from the factory to the last Release with memory running out at every
// point in turn: each run must end in a failure result or a working panel, and give back
// every reference, host registration and block of the shared heap.
#include "PanelTestSupport.h"

#include "platform/crt/kqcrt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using paneltest::PanelTest;

namespace {

class PanelAllocationTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The sweep makes its own panels.
        Drop();
        host.store.AddFolder("Jazz");
        host.store.AddFolder("Radio");
        host.store.AddFolder("Talk");
        host.store.AddPreset("Jazz", "Blue Note", "http://jazz.example/blue");
        host.store.AddPreset("Jazz", "Late Set", "http://jazz.example/late");
        host.store.AddPreset("Radio", "News", "http://radio.example/news");
        host.preferences.values[70] = "Jazz";
        host.commands.chosenCommand = 2003;
        host.MarkBaselines();
    }
    void TearDown() override {
        kq_fail_allocations_after(-1);
        paneltest::FailNothrowNewAfter(-1);
        PanelTest::TearDown();
    }

    // One life of a panel; `where` names the run in failure messages.
    void Life(const std::string& where) {
        firstShowDone = 0;
        keepPresetSelection = 0;
        IPanelElement* made = nullptr;
        if (YRCreateInstance(&made) != KQ_OK) {
            EXPECT_EQ(made, nullptr) << where;
            return;
        }
        auto* p = static_cast<PresetsPanel*>(static_cast<PanelElementBase*>(made));
        HRESULT32 bound = made->Init(host.Object(), 42);
        if (bound == KQ_OK) {
            made->Show(1);
            p->OnCommand(2012);
            p->OnCommand(2000);
            // A right click on the preset list, answered with "play".
            CKQEvent event(KQ_EVENT_NOTIFY, KQ_NOTIFY_CONTEXT);
            event.Word(1) = reinterpret_cast<uintptr_t>(
                static_cast<CKQWindow*>(&p->presetListSite->listControl));
            event.SetWordInt(3, 0);
            event.Word(4) = CKQEvent::PackPoint(3, 4);
            static_cast<CKQRouter*>(p->presetListSite)->HandleEvent(event);
            // A bound panel has its three children registered and reachable; a child whose
            // window the toolkit could not make stays registered without one.
            EXPECT_EQ(made->GetChildCount(), 3) << where;
            EXPECT_NE(p->folderListSite, nullptr) << where;
            EXPECT_NE(p->presetListSite, nullptr) << where;
            EXPECT_NE(p->menuButtonSite, nullptr) << where;
        } else {
            EXPECT_EQ(bound, KQ_E_FAIL) << where;
            EXPECT_EQ(made->GetChildCount(), 0) << where;
            EXPECT_EQ(p->folderListSite, nullptr) << where;
            EXPECT_EQ(p->presetListSite, nullptr) << where;
            EXPECT_EQ(p->menuButtonSite, nullptr) << where;
            EXPECT_EQ(p->refCount, 1) << where << ": a site kept its reference to the panel";
        }
        made->Close();
        EXPECT_EQ(made->Release(), 0u) << where;
    }

    // Runs lives with `arm(k)` for k = 0, 1, ... until a life asks for no more than k blocks.
    void Sweep(const char* heap, const std::function<void(long)>& arm,
               const std::function<bool()>& failed) {
        long k = 0;
        for (;; ++k) {
            std::string where = std::string(heap) + " fails after " + std::to_string(k);
            long blocks = kq_live_allocations();
            arm(k);
            Life(where);
            bool ranOut = failed();
            arm(-1);
            testhost::FlushDeferredDeletes();
            EXPECT_EQ(kq_live_allocations(), blocks) << where;
            EXPECT_EQ(testhost::ReferenceImbalances(host), std::vector<std::string>{}) << where;
            EXPECT_TRUE(host.store.sinks.empty()) << where;
            EXPECT_TRUE(host.commands.handlers.empty()) << where;
            EXPECT_TRUE(host.player.stateSinks.empty()) << where;
            if (::testing::Test::HasFailure() || !ranOut)
                break;
        }
        EXPECT_GT(k, 10) << "the life asks for memory often";
    }
};

} // namespace

TEST_F(PanelAllocationTest, EveryNothrowAllocationMayFail) {
    Sweep("new (std::nothrow)", paneltest::FailNothrowNewAfter, paneltest::NothrowNewFailed);
}

TEST_F(PanelAllocationTest, EverySharedHeapAllocationMayFail) {
    Sweep(
        "the shared heap", [](long k) { kq_fail_allocations_after(static_cast<int>(k)); },
        [] {
            // While the countdown is spent, the next block is refused as well.
            void* probe = kq_malloc(1);
            kq_free(probe);
            return probe == nullptr;
        });
}

TEST_F(PanelAllocationTest, ARegistrationThatRunsOutFailsInitAndFreesEverySite) {
    long k = 0;
    for (;; ++k) {
        firstShowDone = 0;
        IPanelElement* made = nullptr;
        ASSERT_EQ(YRCreateInstance(&made), KQ_OK);
        auto* p = static_cast<PresetsPanel*>(static_cast<PanelElementBase*>(made));
        paneltest::FailNothrowNewAfter(k);
        HRESULT32 bound = made->Init(host.Object(), 42);
        paneltest::FailNothrowNewAfter(-1);
        if (bound == KQ_OK) {
            made->Close();
            EXPECT_EQ(made->Release(), 0u);
            break;
        }
        EXPECT_EQ(made->GetChildCount(), 0) << k;
        EXPECT_EQ(p->refCount, 1) << k << ": the host's last Release must destroy the panel";
        // Memory is back: the same panel binds and works.
        ASSERT_EQ(made->Init(host.Object(), 42), KQ_OK) << k;
        EXPECT_EQ(made->GetChildCount(), 3);
        made->Show(1);
        EXPECT_EQ(p->folderListSite->popupControl.GetCount(), 3) << k;
        made->Close();
        EXPECT_EQ(made->Release(), 0u) << k;
    }
    EXPECT_GT(k, 4) << "the sites and their registrations ask for memory";
}
