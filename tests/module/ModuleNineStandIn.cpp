// SPDX-License-Identifier: MIT
// A module that carries module 9's real resources and exports them the way yrse3260.so
// does, for the tests that run without the toolkit.
#include "resources/ModuleResources.h"

extern "C" __attribute__((visibility("default"))) const KQModuleResourceTable* KQModuleResources() {
    return &PresetsModuleResources();
}
