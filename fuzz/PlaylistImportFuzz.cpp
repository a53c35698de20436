// SPDX-License-Identifier: MIT
// The whole import path: the bytes as a file's content, whatever its format, through the
// sniffing of encodings and formats to every reader (M3U, HLS, PLS, XSPF, RSS, Atom, and the
// refusal of web pages), with the checks of PlaylistFuzzInput.h on every entry.
#include "fuzz/PlaylistFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playlistfuzz::Check(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
