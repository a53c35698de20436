// SPDX-License-Identifier: MIT
// Another registered module with resources of its own, to show that each module is served
// from its own table.
#include "host/IResourceManager.h"

namespace {
const KQStringResource strings[] = {{100, u"Twelve"}, {101, u"Zw\u00f6lf %s"}};
const KQModuleResourceTable table = {2, strings, 0, nullptr};
} // namespace

extern "C" __attribute__((visibility("default"))) const KQModuleResourceTable* KQModuleResources() {
    return &table;
}
