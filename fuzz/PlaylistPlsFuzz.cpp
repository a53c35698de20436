// SPDX-License-Identifier: MIT
// The PLS reader.
#include "fuzz/PlaylistFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playlistfuzz::CheckAfter("[playlist]\n", data, size);
    return 0;
}
