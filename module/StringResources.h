// SPDX-License-Identifier: MIT
// The module's client of the host's resource manager: it loads the manager module, registers
// this module's resources as module 9, turns short ids into full ids and forwards lookups.
// Panels call the module-wide client: StringResources::Module().LoadString(0x00090064, ...).
#pragma once

#include "host/IResourceManager.h"
#include "platform/kernel/kqkernel.h"

#include <cstdint>

class DLLAccess;

class StringResources {
public:
    // `managerPrefix` names the manager module ("kqrs" gives kqrs3260.dll); null for a client
    // that never loads one.
    explicit StringResources(const char* managerPrefix = "kqrs");
    StringResources(const StringResources&) = delete;
    StringResources& operator=(const StringResources&) = delete;
    ~StringResources();

    // The module-wide client, which exists from library load to unload; outside that time a
    // client without a manager, so lookups deliver nothing and leave buffers untouched.
    static StringResources& Module();

    // Makes sure a manager exists; a failed attempt is repeated by the next operation.
    void Load();
    void RegisterModule(HINSTANCE instance, uint32_t moduleNumber);
    // Makes the module current for short ids (below 0x10000).
    void SetCurrentModule(uint32_t moduleNumber);
    // Without a manager: 0, and the buffer is left exactly as it was.
    int32_t LoadString(uint32_t id, char* buffer, int32_t size);
    // Null without a manager or for an unknown id.
    HKQBITMAP LoadBitmap(uint32_t id);
    // Unregisters, releases the manager and unloads its module.
    void Shutdown();

    // The id the manager is asked for: module 0 for 0xFFFF in the high half, the current
    // module for a short id once one is set, the id itself otherwise.
    uint32_t ResolveId(uint32_t id) const;

    bool HasManager() const { return manager != nullptr; }
    const DLLAccess* GetLoader() const { return loader; }

private:
    const char* prefix;
    DLLAccess* loader = nullptr;
    IResourceManager* manager = nullptr;
    HINSTANCE registeredHandle = nullptr;
    uint16_t currentModule = 0;
    uint32_t currentModuleSet = 0;
};
