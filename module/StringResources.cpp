// SPDX-License-Identifier: MIT
#include "module/StringResources.h"

#include "foundation/ByteString.h"
#include "foundation/Multibyte.h"
#include "module/AccessPathRegistry.h"
#include "module/ModuleFrame.h"
#include "module/dllacces.h"

#include <new>

namespace {
// Loads the manager module on first need and sends this module's string and bitmap lookups to it.
// Registering, choosing the current module and both lookups first run Load, which returns at once
// when a manager is held and otherwise tries again. Lookups then pass their id through ResolveId.
// Shutdown gives the manager back, and the destructor runs it too.
constexpr uint32_t pathCapacity = 260;
}

StringResources::StringResources(const char* managerPrefix) : prefix(managerPrefix) {}

StringResources::~StringResources() {
    Shutdown();
    // A manager module without a factory stays open on its record until now.
    delete loader;
}

StringResources& StringResources::Module() {
    if (StringResources* strings = ModuleFrame::Strings())
        return *strings;
    // Outside the module's life there is no manager to ask; this client never finds one.
    static StringResources detached(nullptr);
    return detached;
}

void StringResources::Load() {
    if (manager || !prefix)
        return;
    char fileName[pathCapacity];
    uint32_t capacity = pathCapacity;
    GetSiblingFileName(prefix, fileName, &capacity);

    // The fallback is the manager beside the host's executable.
    char executable[pathCapacity];
    GetModuleFileNameA(nullptr, executable, pathCapacity);
    ByteString fallback;
    // The count includes the separator: in C:\App\play.exe it stands at index 6, so 7 characters
    // are copied and the file name can follow directly.
    if (const char* lastSeparator = FindLastChar(executable, '\\'))
        fallback.Append(static_cast<int32_t>(lastSeparator - executable + 1), executable);
    fallback.Append(fileName);

    delete loader;
    loader = new (std::nothrow) DLLAccess;
    if (!loader)
        return;
    // A failed open leaves the loader closed, so the same object can try again. DT_NotDef keeps
    // the registry out, since the fallback brings its own directory.
    if (loader->open(fileName, AccessPathRegistry::DT_Common) != DLLAccess::Success)
        loader->open(fallback.c_str(), AccessPathRegistry::DT_NotDef);

    // The opens need no check of their own: a closed loader answers null here.
    auto create =
        reinterpret_cast<KQCreateInstanceProc>(loader->getEntryPoint(KQ_CREATE_INSTANCE_ENTRY));
    if (create)
        create(&manager);
}

void StringResources::RegisterModule(HINSTANCE instance, uint32_t moduleNumber) {
    Load();
    if (!manager)
        return;
    manager->RegisterModule(instance, moduleNumber);
    if (!registeredHandle)
        registeredHandle = instance;
}

void StringResources::SetCurrentModule(uint32_t moduleNumber) {
    Load();
    currentModule = static_cast<uint16_t>(moduleNumber & 0xFFFFu);
    currentModuleSet = 1;
}

uint32_t StringResources::ResolveId(uint32_t id) const {
    // With module 9 current, 101 (0x65) becomes 0x00090065; 0xFFFF0065 becomes 0x65, and
    // 0x00090064 passes unchanged.
    const uint32_t high = id >> 16;
    if (high == 0xFFFFu)
        return id & 0xFFFFu;
    if (high != 0)
        return id;
    return currentModuleSet ? (static_cast<uint32_t>(currentModule) << 16) | id : id;
}

int32_t StringResources::LoadString(uint32_t id, char* buffer, int32_t size) {
    Load();
    if (!manager)
        return 0;
    return manager->LoadString(ResolveId(id), buffer, size);
}

HKQBITMAP StringResources::LoadBitmap(uint32_t id) {
    Load();
    if (!manager)
        return nullptr;
    return manager->LoadBitmap(ResolveId(id));
}

void StringResources::Shutdown() {
    if (!manager)
        return;
    // The handle is unregistered while our reference still keeps the manager alive, and that
    // reference goes before the module holding the manager's code is unloaded.
    if (registeredHandle) {
        manager->UnregisterModule(registeredHandle);
        registeredHandle = nullptr;
    }
    if (manager->Release() == 0 && loader)
        loader->close();
    manager = nullptr;
    delete loader;
    loader = nullptr;
}
