// SPDX-License-Identifier: MIT
// The preset store's record of one preset. The store creates the records and keeps them; the
// module reads `name` and `folderName` in place, so both sides must agree on this layout: the
// table pointer, then the three texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/ByteString.h"
#include "foundation/SharedHeap.h"

class PresetRecord : public SharedHeapObject {
public:
    PresetRecord() = default;
    PresetRecord(const PresetRecord&) = delete;
    PresetRecord& operator=(const PresetRecord&) = delete;

    // Frees location, folderName and name, in that order, as the store expects.
    virtual ~PresetRecord() = default;

    // A null text assigns the empty text; white space is trimmed from the end, then the start.
    virtual void SetName(const char* text) {
        name.Assign(text);
        name.TrimRight();
        name.TrimLeft();
    }
    // Kept exactly as given.
    virtual void SetLocation(const char* text) { location.Assign(text); }
    virtual void SetFolderName(const char* text) {
        folderName.Assign(text);
        folderName.TrimRight();
        folderName.TrimLeft();
    }

    ByteString name;
    ByteString folderName;
    ByteString location;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(PresetRecord, name) == sizeof(void*) &&
                  offsetof(PresetRecord, folderName) == sizeof(void*) + sizeof(ByteString) &&
                  offsetof(PresetRecord, location) == sizeof(void*) + 2 * sizeof(ByteString),
              "a table pointer, then name, folderName and location");
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(PresetRecord) == 76, "a table pointer and three texts of 24 bytes");
#endif
#pragma GCC diagnostic pop
