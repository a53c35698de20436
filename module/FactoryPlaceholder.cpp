// SPDX-License-Identifier: MIT
// Stands in for the presets panel's factory until the panel is linked into the module: the
// host gets a clean failure and a null pointer instead of a missing export.
#include "host/Results.h"

extern "C" __attribute__((visibility("default"))) HRESULT32 YRCreateInstance(void** out) {
    if (out)
        *out = nullptr;
    return KQ_E_OUTOFMEMORY;
}
