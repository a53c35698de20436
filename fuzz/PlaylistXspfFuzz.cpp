// SPDX-License-Identifier: MIT
// The XSPF reader: any XML, with or without a document type.
#include "fuzz/PlaylistFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playlistfuzz::CheckAfter("<", data, size);
    return 0;
}
