// The M3U reader: the playlist library behind the host's own checks and copy.
#include "fuzz/PlaylistFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playlistfuzz::CheckAfter("#EXTM3U\n", data, size);
    return 0;
}
