// SPDX-License-Identifier: MIT
// The toolkit loaded and unloaded again and again, as a host does when the only module that
// needs it comes and goes. What the toolkit keeps for itself must go with it: under the
// sanitizer preset the leak checker at exit sees every block an unload left behind.
#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>
#include <string>

#include "host/toolkit/CKQFont.h"
#include "tests/module/TestPaths.h"

namespace {

using ControlsFontProc = const CKQFont& (*)();

const std::string& ToolkitPath() {
    static const std::string path = BinDirectory() + "libkqgu3260.so";
    return path;
}

bool ToolkitLoaded() {
    void* handle = dlopen(ToolkitPath().c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// One cycle: load, take the controls font the way the presets bar paints with it, unload.
void LoadUseAndUnload() {
    void* toolkit = dlopen(ToolkitPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(toolkit, nullptr) << dlerror();
    auto controlsFont =
        reinterpret_cast<ControlsFontProc>(dlsym(toolkit, "_ZN13CKQDrawHelper15GetControlsFontEv"));
    ASSERT_NE(controlsFont, nullptr);
    EXPECT_TRUE(controlsFont().IsValid());
    EXPECT_EQ(dlclose(toolkit), 0);
    EXPECT_FALSE(ToolkitLoaded()) << "the toolkit must really go for the cycle to mean anything";
}

std::unique_ptr<QApplication> MakeApplication() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "toolkit_unload_tests";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

TEST(ToolkitUnload, EachCycleGivesBackTheControlsFontWithoutAnApplication) {
    ASSERT_FALSE(ToolkitLoaded());
    for (int cycle = 0; cycle < 8; ++cycle)
        LoadUseAndUnload();
}

TEST(ToolkitUnload, EachCycleGivesBackTheControlsFontWhileTheApplicationRuns) {
    ASSERT_FALSE(ToolkitLoaded());
    auto app = MakeApplication();
    for (int cycle = 0; cycle < 8; ++cycle)
        LoadUseAndUnload();
}

// A host that keeps the toolkit loaded ends its application first and exits afterwards: the
// font's face goes with each application, the font stays one object, and the exit tears
// nothing down twice.
TEST(ToolkitUnload, AToolkitKeptLoadedOutlivesTheApplication) {
    void* toolkit = dlopen(ToolkitPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(toolkit, nullptr) << dlerror();
    auto controlsFont =
        reinterpret_cast<ControlsFontProc>(dlsym(toolkit, "_ZN13CKQDrawHelper15GetControlsFontEv"));
    ASSERT_NE(controlsFont, nullptr);
    const CKQFont* kept = nullptr;
    for (int run = 0; run < 2; ++run) {
        auto app = MakeApplication();
        QFont big = QApplication::font();
        big.setPixelSize(31 + run);
        QApplication::setFont(big);
        const CKQFont& font = controlsFont();
        EXPECT_TRUE(font.IsValid());
        if (kept) {
            EXPECT_EQ(&font, kept) << "a reference to the font stays good";
        }
        kept = &font;
        app.reset();
        EXPECT_FALSE(kept->IsValid()) << "the face went with the application";
    }
    EXPECT_TRUE(controlsFont().IsValid()) << "and without an application it is still a font";
    // Left loaded on purpose: the process exit tears it down.
}

} // namespace
