// SPDX-License-Identifier: MIT
// The C runtime that the module and the host share: whatever one side allocates here the
// other side may free, so every cross-boundary allocation goes through these functions.
#pragma once

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KQCRT_API __attribute__((visibility("default")))

KQCRT_API void* kq_malloc(size_t size);
// Zero-filled block of count * size bytes; null on overflow or exhaustion.
KQCRT_API void* kq_calloc(size_t count, size_t size);
KQCRT_API void kq_free(void* block);

// Bounded printing: never writes more than size bytes and always terminates when size > 0.
// Returns the number of bytes written, or -1 when the text had to be cut.
KQCRT_API int kq_snprintf(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
KQCRT_API int kq_vsnprintf(char* buffer, size_t size, const char* format, va_list args);

// Case-insensitive comparison of the ASCII letters; other bytes compare as unsigned values.
KQCRT_API int _stricmp(const char* a, const char* b);

// Multibyte white-space test. Any value is accepted, including sign-extended bytes.
KQCRT_API int _ismbcspace(unsigned int c);

// Writes one line naming the failed expression to standard error and returns; the caller
// then fails cleanly.
KQCRT_API void kq_assert_report(const char* expression, const char* file, int line);

// Number of assertion reports made so far in this process (for tests).
KQCRT_API int kq_assert_report_count(void);

// Blocks handed out and not yet freed (for tests that check ownership).
KQCRT_API long kq_live_allocations(void);

// Makes the next allocations fail: after `countdown` more successful ones, every allocation
// returns null until the hook is called again with -1 (the default, never fail).
KQCRT_API void kq_fail_allocations_after(int countdown);

#ifdef __cplusplus
}
#endif

#define KQ_ASSERT_REPORT(expr)                                                                    \
    ((expr) ? 1 : (kq_assert_report(#expr, __FILE__, __LINE__), 0))
