// What the fuzz targets share: a check that aborts with the failed condition, and the switch
// for faults that are known and not yet mended.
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

namespace fuzzcheck {

// Known faults (each has an input under fuzz/regressions/) are stepped around so that the
// short runs stay useful; PB_FUZZ_STRICT=1 in the environment checks them too.
inline bool KnownFaultsTolerated() {
    static const bool tolerated = [] {
        const char* strict = std::getenv("PB_FUZZ_STRICT");
        return !(strict && *strict && *strict != '0');
    }();
    return tolerated;
}

} // namespace fuzzcheck
