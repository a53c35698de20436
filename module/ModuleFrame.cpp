// SPDX-License-Identifier: MIT
#include "module/ModuleFrame.h"

#include "module/AccessPathRegistry.h"
#include "module/StringResources.h"

#include <new>

namespace {

// The statics live in storage of their own so that their construction and destruction
// happen exactly where the hooks say, whatever order the toolchain gives static objects of
// different units.
alignas(AccessPathRegistry) unsigned char registryStorage[sizeof(AccessPathRegistry)];
alignas(StringResources) unsigned char stringsStorage[sizeof(StringResources)];
AccessPathRegistry* registry = nullptr;
StringResources* strings = nullptr;
HINSTANCE moduleInstance = nullptr;

} // namespace

void ModuleFrame::ConstructStatics() {
    if (registry)
        return;
    registry = new (registryStorage) AccessPathRegistry;
    strings = new (stringsStorage) StringResources;
    moduleInstance = nullptr;
}

void ModuleFrame::DestroyStatics() {
    if (!registry)
        return;
    strings->~StringResources();
    strings = nullptr;
    registry->~AccessPathRegistry();
    registry = nullptr;
    moduleInstance = nullptr;
}

AccessPathRegistry* ModuleFrame::Registry() {
    return registry;
}
StringResources* ModuleFrame::Strings() {
    return strings;
}
HINSTANCE ModuleFrame::Instance() {
    return moduleInstance;
}

int ModuleEntryHandler(HINSTANCE instance, uint32_t reason, void* reserved) {
    if (!strings)
        return 1;
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        strings->Load();
        strings->RegisterModule(instance, presetsResourceModule);
        strings->SetCurrentModule(presetsResourceModule);
        moduleInstance = instance;
        break;
    case DLL_PROCESS_DETACH:
        strings->Shutdown();
        break;
    default:
        break;
    }
    return 1;
}
