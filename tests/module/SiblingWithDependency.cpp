// SPDX-License-Identifier: MIT
// A sibling without entry points of its own that links a library which has one.
extern "C" long SetDLLAccessPath(const char*);

extern "C" __attribute__((visibility("default"))) long SiblingUsesItsDependency() {
    return SetDLLAccessPath(nullptr);
}
