// SPDX-License-Identifier: MIT
// Loads the real module into the process the way a host does and checks what loading and
// unloading do: module 9 registered with the real resource manager, the exports, and
// everything given back at the end.
#include "host/IResourceManager.h"
#include "host/PanelInterfaces.h"
#include "platform/crt/kqcrt.h"
#include "tests/module/TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace {

extern "C" typedef HRESULT32 (*SetPathsProc)(const char*);
extern "C" typedef HRESULT32 (*FactoryProc)(void**);

bool Loaded(const char* file) {
    void* handle = dlopen((BinDirectory() + file).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(ModuleLoad, LoadingRegistersModuleNineAndUnloadingGivesEverythingBack) {
    const long blocksBefore = kq_live_allocations();
    void* module = dlopen((BinDirectory() + "yrse3260.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_TRUE(Loaded("kqrs3260.so"));

    // The host's own view of the manager: the module's texts are there as module 9.
    void* manager = dlopen((BinDirectory() + "kqrs3260.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(manager, nullptr);
    auto create = reinterpret_cast<KQCreateInstanceProc>(dlsym(manager, "KQCreateInstance"));
    ASSERT_NE(create, nullptr);
    IResourceManager* resources = nullptr;
    ASSERT_EQ(create(&resources), KQ_OK);
    char caption[256] = {};
    resources->LoadString(0x00090064u, caption, sizeof caption);
    EXPECT_STREQ(caption, "Visual Presets");
    // The host's choice of language reaches the module's texts.
    auto setLanguage =
        reinterpret_cast<HRESULT32 (*)(const char*)>(dlsym(manager, "KQSetLanguage"));
    ASSERT_NE(setLanguage, nullptr);
    ASSERT_EQ(setLanguage("de"), KQ_OK);
    resources->LoadString(0x00090064u, caption, sizeof caption);
    EXPECT_STREQ(caption, "Visuelle Voreinstellungen");
    ASSERT_EQ(setLanguage(""), KQ_OK);
    EXPECT_EQ(setLanguage("../de"), KQ_E_FAIL);

    HKQBITMAP bitmap = resources->LoadBitmap(0x0009006Bu);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 18);
    EXPECT_EQ(bitmap->height, 18);
    EXPECT_EQ(bitmap->bitsPerPixel, 8);

    // Exactly the three entries are visible; the module's own workings are not.
    EXPECT_NE(dlsym(module, "SetDLLAccessPath"), nullptr);
    EXPECT_NE(dlsym(module, "YRCreateInstance"), nullptr);
    EXPECT_NE(dlsym(module, "KQModuleResources"), nullptr);
    EXPECT_EQ(dlsym(module, "_Z18ModuleEntryHandlerP11KqInstance_jPv"), nullptr);
    EXPECT_EQ(dlsym(module, "emptyBuffer"), nullptr);

    // Directories given to the module reach the siblings it loads afterwards; the module
    // loads none by itself after attach, so the check is that the call is accepted.
    auto setPaths = reinterpret_cast<SetPathsProc>(dlsym(module, "SetDLLAccessPath"));
    const std::string block = "DT_Plugins=/opt/plugins" + std::string(2, '\0');
    EXPECT_EQ(setPaths(block.c_str()), KQ_OK);
    EXPECT_EQ(setPaths(nullptr), KQ_OK);

    auto factory = reinterpret_cast<FactoryProc>(dlsym(module, "YRCreateInstance"));
    void* panel = reinterpret_cast<void*>(1);
    ASSERT_EQ(factory(&panel), KQ_OK);
    // The panel is an interface pointer with one reference, captioned from module 9; the
    // host gives it back before it unloads the module.
    ASSERT_NE(panel, nullptr);
    auto* element = static_cast<IPanelElement*>(panel);
    char panelCaption[256] = {};
    EXPECT_EQ(element->GetCaption(panelCaption, sizeof panelCaption), KQ_OK);
    EXPECT_STREQ(panelCaption, "Visual Presets");
    EXPECT_NE(element->GetBitmap(), nullptr);
    EXPECT_EQ(element->Release(), 0u);

    EXPECT_EQ(dlclose(module), 0);
    EXPECT_FALSE(Loaded("yrse3260.so"));
    // Module 9 went with the module.
    char after[64] = "unchanged";
    EXPECT_EQ(resources->LoadString(0x00090064u, after, sizeof after), 0);
    EXPECT_STREQ(after, "");
    EXPECT_EQ(resources->Release(), 0u);
    dlclose(manager);
    EXPECT_FALSE(Loaded("kqrs3260.so"));
    EXPECT_EQ(kq_live_allocations(), blocksBefore);
}

TEST(ModuleLoad, UnloadWithoutAnyoneElseUnloadsTheManager) {
    void* module = dlopen((BinDirectory() + "yrse3260.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_TRUE(Loaded("kqrs3260.so"));
    EXPECT_EQ(dlclose(module), 0);
    EXPECT_FALSE(Loaded("kqrs3260.so"));
}

} // namespace
