// SPDX-License-Identifier: MIT
// A mouse cursor by id (KQ_CURSOR_HAND and the others in ToolkitApi.h).
#pragma once

#include <cstdint>

#include "host/toolkit/ToolkitApi.h"

class KQGU_API CKQCursor {
public:
    CKQCursor() : id(KQ_CURSOR_ARROW) {}
    // Returns 1 for a known id; an unknown id leaves the cursor as it was and returns 0.
    int Load(uint32_t cursorId);
    uint32_t GetId() const { return id; }

private:
    uint32_t id;
};
