// SPDX-License-Identifier: MIT
// A sibling module that keeps the directory block it is handed, so a test can compare it.
#include "host/Results.h"

#include <cstddef>
#include <cstring>

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
char received[4096];
std::size_t receivedSize = 0;
int calls = 0;
} // namespace

TEST_EXPORT HRESULT32 SetDLLAccessPath(const char* block) {
    ++calls;
    receivedSize = 0;
    // Up to and with the empty entry that closes the block.
    while (receivedSize + 1 < sizeof received &&
           !(block[receivedSize] == 0 && (receivedSize == 0 || block[receivedSize - 1] == 0)))
        ++receivedSize;
    ++receivedSize;
    std::memcpy(received, block, receivedSize);
    return KQ_OK;
}

TEST_EXPORT const char* SiblingReceived(std::size_t* size, int* callCount) {
    *size = receivedSize;
    *callCount = calls;
    return received;
}
