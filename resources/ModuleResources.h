// SPDX-License-Identifier: MIT
// The resources of module 9, this module: strings 100 to 117 and bitmap 107 (18 x 18, and 36 x 36
// for screens of 150 % and more).
#pragma once

#include "host/IResourceManager.h"

// The table the resource manager reads through the module's instance handle.
const KQModuleResourceTable& PresetsModuleResources();
