// SPDX-License-Identifier: MIT
// Module 9's real string table in a module of its own, so that the resource manager linked
// into the language pack target can register it through an instance handle.
#include "resources/ModuleResources.h"

extern "C" __attribute__((visibility("default"))) const KQModuleResourceTable* KQModuleResources() {
    return &PresetsModuleResources();
}
