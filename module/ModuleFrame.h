// SPDX-License-Identifier: MIT
// The module-wide state and the entry handler that the library's load and unload hooks call.
// The statics are constructed, in declaration order, before the first attach and destroyed in
// reverse order after the last detach.
#pragma once

#include "platform/kernel/kqkernel.h"

#include <cstdint>

class AccessPathRegistry;
class StringResources;

enum EntryReason : uint32_t {
    DLL_PROCESS_DETACH = 0,
    DLL_PROCESS_ATTACH = 1,
    DLL_THREAD_ATTACH = 2,
    DLL_THREAD_DETACH = 3
};

// The resource module number of this module's own strings and bitmap.
constexpr uint32_t presetsResourceModule = 9;

class ModuleFrame {
public:
    // Run by the load hook before attach, and by the unload hook after detach.
    static void ConstructStatics();
    static void DestroyStatics();

    // Null outside the statics' lifetime.
    static AccessPathRegistry* Registry();
    static StringResources* Strings();
    // The handle attach was given; null before attach.
    static HINSTANCE Instance();
};

// Attach: load the resource manager, register `instance` as module 9 and make 9 current.
// Detach: shut the resource client down. Thread notifications do nothing. Always 1.
int ModuleEntryHandler(HINSTANCE instance, uint32_t reason, void* reserved);
