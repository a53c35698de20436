// SPDX-License-Identifier: MIT
// The module-wide table of the host's directories, filled through SetDLLAccessPath and handed
// on to every sibling module the loader opens.
#pragma once

#include "foundation/HashMaps.h"
#include "host/Results.h"

#include <cstddef>
#include <cstdint>

// A sibling's SetDLLAccessPath entry point.
extern "C" typedef HRESULT32 (*SetDLLAccessPathProc)(const char* block);

class AccessPathRegistry {
public:
    enum Kind : uint32_t {
        DT_NotDef = 0,
        DT_Plugins = 1,
        DT_Codecs = 2,
        DT_EncSDK = 3,
        DT_Common = 4,
        DT_Update = 5,
        KindCount = 6
    };
    static const char* const kindNames[KindCount];

    AccessPathRegistry() : paths(10) {}
    AccessPathRegistry(const AccessPathRegistry&) = delete;
    AccessPathRegistry& operator=(const AccessPathRegistry&) = delete;

    // Reads "name=directory" entries up to the empty entry that closes the block, however far
    // that is: the host gives no length, and the closing entry is its contract. Entries
    // without an equals sign are skipped. A null block is empty. Always 0.
    HRESULT32 Parse(const char* block);
    // Stores the directory, ending in a backslash, under the name, replacing what the name
    // held; a null or empty directory is ignored, and so is one cut inside its last
    // character (a lone lead byte at the end), which names no directory. Always 0.
    HRESULT32 SetPath(const char* name, const char* directory);
    // The directory of a kind (low 16 bits count), or null; valid until the entry is replaced.
    const char* GetPath(uint32_t kind);
    // Hands the whole table to a sibling in the block form Parse reads. 0, or KQ_E_FAIL when
    // the block cannot be allocated; an empty table is not sent.
    HRESULT32 Forward(SetDLLAccessPathProc entry) const;

    const StringMap& Entries() const { return paths; }

private:
    StringMap paths;
};
