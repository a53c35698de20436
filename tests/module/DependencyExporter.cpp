// SPDX-License-Identifier: MIT
// A library whose export a module gets only by depending on it: the module's own entry
// points must not include it.
#include "host/Results.h"

extern "C" __attribute__((visibility("default"))) HRESULT32 SetDLLAccessPath(const char*) {
    return KQ_OK;
}
