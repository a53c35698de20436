// SPDX-License-Identifier: MIT
// What the fuzz targets share: a check that aborts with the failed condition.
#pragma once

#include <cstdio>
#include <cstdlib>

#define CHECK(cond)                                                                               \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);       \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)
