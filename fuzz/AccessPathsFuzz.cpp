// SPDX-License-Identifier: MIT
// Feeds arbitrary blocks to the directory table: nothing may crash or read past the block,
// and the table must survive being forwarded and parsed again. The first byte picks the
// code page, so double-byte text is covered too.
#include "foundation/Multibyte.h"
#include "fuzz/AccessPathRoundTrip.h"
#include "platform/kernel/kqkernel.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const unsigned int codePages[] = {1252, 932, 936, 949, 950};
    KqSetCodePage(codePages[data[0] % 5]);
    foundation_testing::ResetDbcsQuery();
    // The host's block is closed by an empty entry; without one, Parse would rightly read on.
    std::vector<char> block(data + 1, data + size);
    block.push_back(0);
    block.push_back(0);
    if (!roundtrip::RoundTripHolds(block.data()))
        std::abort();
    return 0;
}
