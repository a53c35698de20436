// SPDX-License-Identifier: MIT
// Runs a test under a given process code page and puts the previous one back afterwards.
#pragma once

#include "foundation/Multibyte.h"
#include "platform/kernel/kqkernel.h"

class CodePageScope {
public:
    explicit CodePageScope(unsigned int codePage) {
        KqSetCodePage(codePage);
        foundation_testing::ResetDbcsQuery();
    }
    ~CodePageScope() {
        KqSetCodePage(0);
        foundation_testing::ResetDbcsQuery();
    }
};

// Shift-JIS characters whose trail byte is a backslash.
#define SJIS_SO "\x83\x5c"
#define SJIS_NOU "\x94\x5c"
#define SJIS_HYOU "\x95\x5c"
