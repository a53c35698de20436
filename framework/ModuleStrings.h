// SPDX-License-Identifier: MIT
// The module's texts and pictures by id. Outside the module's lifetime (no resource client)
// a lookup delivers nothing and leaves the caller's buffer as it was.
#pragma once

#include "host/IResourceManager.h"
#include "module/ModuleFrame.h"
#include "module/StringResources.h"

#include <cstdint>

inline int32_t LoadModuleString(uint32_t id, char* buffer, int32_t size) {
    StringResources* strings = ModuleFrame::Strings();
    return strings ? strings->LoadString(id, buffer, size) : 0;
}

inline HKQBITMAP LoadModuleBitmap(uint32_t id) {
    StringResources* strings = ModuleFrame::Strings();
    return strings ? strings->LoadBitmap(id) : nullptr;
}
