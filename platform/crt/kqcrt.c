// SPDX-License-Identifier: MIT
#include "kqcrt.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Wraps the heap, bounded printing and ASCII text helpers, and keeps process-wide counters beside
// them. Both allocators pass one countdown gate before reaching the heap, and each block they
// return raises a live count that kq_free lowers. The formatting and comparison helpers keep no
// state.
static int g_failCountdown = -1;
static int g_assertReports = 0;
static long g_live = 0;

static int allocation_allowed(void) {
    // A negative countdown means no limit. Starting at 2, two requests succeed and bring it to 0,
    // where it stays and refuses the rest.
    if (g_failCountdown < 0)
        return 1;
    if (g_failCountdown == 0)
        return 0;
    --g_failCountdown;
    return 1;
}

void kq_fail_allocations_after(int countdown) { g_failCountdown = countdown; }

void* kq_malloc(size_t size) {
    if (!allocation_allowed())
        return NULL;
    // malloc(0) may return null; asking for one byte keeps null meaning failure alone.
    void* block = malloc(size ? size : 1);
    if (block)
        ++g_live;
    return block;
}

void* kq_calloc(size_t count, size_t size) {
    // Dividing avoids the overflow that count * size could hit; a request refused here uses up no
    // countdown step.
    if (size && count > SIZE_MAX / size)
        return NULL;
    if (!allocation_allowed())
        return NULL;
    void* block = calloc(count ? count : 1, size ? size : 1);
    if (block)
        ++g_live;
    return block;
}

void kq_free(void* block) {
    if (block)
        --g_live;
    free(block);
}

long kq_live_allocations(void) { return g_live; }

int kq_vsnprintf(char* buffer, size_t size, const char* format, va_list args) {
    if (!buffer || size == 0)
        return -1;
    if (!format) {
        buffer[0] = 0;
        return 0;
    }
    int n = vsnprintf(buffer, size, format, args);
    if (n < 0) {
        buffer[0] = 0;
        return -1;
    }
    // vsnprintf returns the full text's length without the terminator, so n == size is already a
    // cut: "abcd" into 4 bytes stores "abc" and yields -1.
    return (size_t)n >= size ? -1 : n;
}

int kq_snprintf(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = kq_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

static int fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int _stricmp(const char* a, const char* b) {
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    for (;; ++a, ++b) {
        int ca = fold((unsigned char)*a), cb = fold((unsigned char)*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int _ismbcspace(unsigned int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void kq_assert_report(const char* expression, const char* file, int line) {
    ++g_assertReports;
    fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression ? expression : "?",
            file ? file : "?", line);
}

int kq_assert_report_count(void) { return g_assertReports; }
