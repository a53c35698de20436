// SPDX-License-Identifier: MIT
// The exports of kqrs3260.so: the factory every client calls, and the host's choice of
// language.
#include "ResourceManager.h"
#include "host/ModuleEntryPoints.h"

#define KQRS_EXPORT extern "C" __attribute__((visibility("default")))

KQRS_EXPORT HRESULT32 KQCreateInstance(IResourceManager** out) {
    if (!out)
        return KQ_E_FAIL;
    *out = ResourceManager::Acquire();
    return *out ? KQ_OK : KQ_E_OUTOFMEMORY;
}

// Chooses the language pack (kqrs3260.<language>.lang beside this file); null or "" for the
// modules' own texts. KQ_E_FAIL for a language name that cannot name a pack.
KQRS_EXPORT HRESULT32 KQSetLanguage(const char* language) {
    return ResourceManager::SetLanguage(language) ? KQ_OK : KQ_E_FAIL;
}
