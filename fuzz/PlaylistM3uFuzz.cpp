// SPDX-License-Identifier: MIT
// The M3U reader, line by line, with its checks of what a line names.
#include "fuzz/PlaylistFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playlistfuzz::CheckAfter("#EXTM3U\n", data, size);
    return 0;
}
