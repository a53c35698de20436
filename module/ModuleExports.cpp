// SPDX-License-Identifier: MIT
// The boundary of yrse3260.so: the load and unload hooks that stand in for the system's
// attach and detach notifications, the path export, and the table of the module's own
// resources that the resource manager reads through our instance handle.
#include "host/IResourceManager.h"
#include "host/ModuleEntryPoints.h"
#include "module/AccessPathRegistry.h"
#include "module/ModuleFrame.h"
#include "resources/ModuleResources.h"

#define PB_EXPORT extern "C" __attribute__((visibility("default")))

PB_EXPORT HRESULT32 SetDLLAccessPath(const char* block) {
    AccessPathRegistry* registry = ModuleFrame::Registry();
    return registry ? registry->Parse(block) : KQ_OK;
}

PB_EXPORT const KQModuleResourceTable* KQModuleResources() {
    return &PresetsModuleResources();
}

namespace {

// Any object of ours names the module to the loader; its load address is our instance.
const char instanceAnchor = 0;

__attribute__((constructor)) void OnLibraryLoaded() {
    ModuleFrame::ConstructStatics();
    ModuleEntryHandler(KqInstanceOfAddress(&instanceAnchor), DLL_PROCESS_ATTACH, nullptr);
}

__attribute__((destructor)) void OnLibraryUnloaded() {
    ModuleEntryHandler(ModuleFrame::Instance(), DLL_PROCESS_DETACH, nullptr);
    ModuleFrame::DestroyStatics();
}

} // namespace
