// Kernel and user services as the module expects them from the system: code pages and
// multibyte stepping, system metrics, interlocked counters.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KQKERNEL_API __attribute__((visibility("default")))

enum { SM_DBCSENABLED = 42 };

// The process code page: set by KqSetCodePage, else KQ_CODEPAGE from the environment,
// else derived from the locale's character set (932, 936, 949, 950 or 1252).
KQKERNEL_API unsigned int GetACP(void);

// Overrides the process code page; 0 returns to the environment's.
KQKERNEL_API void KqSetCodePage(unsigned int codePage);

// Whether the code page has double-byte characters, and whether a byte leads one.
KQKERNEL_API int KqIsDbcsCodePage(unsigned int codePage);
KQKERNEL_API int IsDBCSLeadByteEx(unsigned int codePage, unsigned char byte);
KQKERNEL_API int IsDBCSLeadByte(unsigned char byte);

// SM_DBCSENABLED answers whether the process code page is double-byte; others answer 0.
KQKERNEL_API int GetSystemMetrics(int index);
// How often GetSystemMetrics was asked (for tests that check a metric is asked once).
KQKERNEL_API int KqSystemMetricsQueries(void);

// The next character after p in the process code page. At the terminator it returns p; a
// lead byte right before the terminator steps a single byte.
KQKERNEL_API char* CharNextA(const char* p);

KQKERNEL_API int32_t InterlockedIncrement(volatile int32_t* value);
KQKERNEL_API int32_t InterlockedDecrement(volatile int32_t* value);

#ifdef __cplusplus
}
#endif
