// SPDX-License-Identifier: MIT
#include "module/ModuleFrame.h"
#include "host/IResourceManager.h"
#include "module/AccessPathRegistry.h"
#include "module/StringResources.h"
#include "module/dllacces.h"
#include "platform/crt/kqcrt.h"
#include "tests/module/TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace {

// Takes the module's frame through its life in the test process, from ConstructStatics and the
// attach, thread and detach notices to DestroyStatics, with the real resource manager. Whether the
// manager library is present is asked of the dynamic loader, so the tests see its real loading and
// unloading. The frame's registry and StringResources::Module() are shared by the whole process,
// so a test that constructs the statics destroys them at its end, and the last test relies on
// finding none.
bool ManagerLoaded() {
    void* handle = dlopen((BinDirectory() + "kqrs3260.so").c_str(), RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD loads nothing, but a handle it returns still counts as a reference. Without this
    // dlclose the probe itself would keep the manager loaded, and the check after detach would
    // fail.
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Attach and detach with the real resource manager, for a module that carries module 9's
// resources the way yrse3260.so does.
TEST(ModuleFrame, AttachRegistersModuleNineAndDetachGivesEverythingBack) {
    DLLAccess standIn;
    ModuleFrame::ConstructStatics();
    ASSERT_EQ(standIn.open("module9.dll", 0), 0);
    const HINSTANCE instance =
        KqInstanceOfAddress(standIn.getEntryPoint(KQ_MODULE_RESOURCES_ENTRY));
    ASSERT_NE(instance, nullptr);
    const long blocksBefore = kq_live_allocations();

    EXPECT_EQ(ModuleEntryHandler(instance, DLL_PROCESS_ATTACH, nullptr), 1);
    StringResources& strings = StringResources::Module();
    ASSERT_TRUE(strings.HasManager());
    EXPECT_TRUE(ManagerLoaded());
    EXPECT_EQ(ModuleFrame::Instance(), instance);

    char caption[256];
    // The high half of the id, 9, is the module and the low half, 0x64, is string 100. The result
    // 14 is the caption's length without its terminator.
    EXPECT_EQ(strings.LoadString(0x00090064u, caption, sizeof caption), 14);
    EXPECT_STREQ(caption, "Visual Presets");
    char item[256];
    // A short id gets the current module put in front, so 101 is looked up as 0x00090065.
    strings.LoadString(101, item, sizeof item);
    EXPECT_STREQ(item, "Open &Visual Presets");
    HKQBITMAP bitmap = strings.LoadBitmap(107);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 18);

    // Thread notifications change nothing.
    EXPECT_EQ(ModuleEntryHandler(instance, DLL_THREAD_ATTACH, nullptr), 1);
    // The null instance must not replace the one stored at attach.
    EXPECT_EQ(ModuleEntryHandler(nullptr, DLL_THREAD_DETACH, nullptr), 1);
    EXPECT_EQ(ModuleFrame::Instance(), instance);
    EXPECT_TRUE(strings.HasManager());
    strings.LoadString(0x00090074u, item, sizeof item);
    EXPECT_STREQ(item, "Edit");

    EXPECT_EQ(ModuleEntryHandler(instance, DLL_PROCESS_DETACH, nullptr), 1);
    EXPECT_FALSE(strings.HasManager());
    EXPECT_FALSE(ManagerLoaded());
    ModuleFrame::DestroyStatics();
    EXPECT_EQ(ModuleFrame::Registry(), nullptr);
    EXPECT_EQ(kq_live_allocations(), blocksBefore);
}

TEST(ModuleFrame, PathsSetBeforeAttachReachLaterSiblings) {
    ModuleFrame::ConstructStatics();
    const std::string block = "DT_Codecs=/opt/codecs" + std::string(2, '\0');
    ModuleFrame::Registry()->Parse(block.c_str());
    EXPECT_STREQ(ModuleFrame::Registry()->GetPath(AccessPathRegistry::DT_Codecs), "/opt/codecs\\");
    DLLAccess sibling;
    ASSERT_EQ(sibling.open("xx3260.dll", 0), 0);
    auto received = reinterpret_cast<const char* (*)(std::size_t*, int*)>(
        sibling.getEntryPoint("SiblingReceived"));
    ASSERT_NE(received, nullptr);
    std::size_t size = 0;
    int calls = 0;
    const char* forwarded = received(&size, &calls);
    // The block has zero bytes inside, so it is compared by size; a C string comparison would stop
    // after the first entry. The backslash shows that the sibling gets the registry's stored form
    // of the path.
    EXPECT_EQ(std::string(forwarded, size), "DT_Codecs=/opt/codecs\\" + std::string(2, '\0'));
    sibling.close();
    ModuleFrame::DestroyStatics();
}

TEST(ModuleFrame, OutsideTheStaticsNothingIsLoadedOrDelivered) {
    EXPECT_EQ(ModuleFrame::Registry(), nullptr);
    EXPECT_EQ(ModuleEntryHandler(nullptr, DLL_PROCESS_ATTACH, nullptr), 1);
    EXPECT_EQ(ModuleEntryHandler(nullptr, DLL_PROCESS_DETACH, nullptr), 1);
    char buffer[8] = "keep";
    EXPECT_EQ(StringResources::Module().LoadString(0x00090064u, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(StringResources::Module().LoadBitmap(107), nullptr);
    EXPECT_FALSE(ManagerLoaded());
}

} // namespace
