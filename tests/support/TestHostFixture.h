// SPDX-License-Identifier: MIT
// The GoogleTest fixture that stands in for the host: one offscreen QApplication per
// process, a host window whose QWidget pointer is the native handle IPanelSite::GetWindow
// hands out, and the recording host. At tear-down it checks that every host object's count
// is back at its baseline and that no top-level window is left.
//
//     class PanelBindingTest : public testhost::TestHostFixture {};
//
//     TEST_F(PanelBindingTest, InitWithoutMenuAccessStillBinds) {
//         host.Withhold<IMenuSource>();
//         ... panel->Init(host.Object(), 7) ... panel->Show(1) ... panel->Close() ...
//         EXPECT_EQ(host.log.Calls("IPresetStore::"),
//                   (std::vector<std::string>{"IPresetStore::AddSink", ...}));
//         EXPECT_EQ(host.log.Count("IPresetStore::Commit"), 0u);
//         panel->Release();
//     }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Geometry.h"
#include "tests/support/TestHost.h"

class QWidget;

namespace testhost {

// Creates the process's QApplication on the offscreen platform unless one exists.
void EnsureApplication();

// Runs the deletions that deleteLater queued, then pending events.
void FlushDeferredDeletes();

// One line per top-level widget still alive after FlushDeferredDeletes; empty when none.
std::vector<std::string> LeftoverTopLevelWidgets();

// One line per widget still living inside the window; empty when none.
std::vector<std::string> LeftoverChildWidgets(const QWidget* window);

class TestHostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The native window record of the host window, as the panel site hands it out.
    _KQxWindow HostWindowRecord() const { return _KQxWindow{hostWindow}; }

    TestHost host;
    // A shown 640 x 480 top-level window; deleted at tear-down.
    QWidget* hostWindow = nullptr;
    // Whether tear-down also requires the host window to have no children left, that is,
    // every control window the module made is gone.
    bool expectEmptyHostWindow = true;
};

}  // namespace testhost
