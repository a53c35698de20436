// SPDX-License-Identifier: MIT
// A sibling module without SetDLLAccessPath (and without a resource-manager factory).
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

TEST_EXPORT int SiblingAnswer() {
    return 42;
}
