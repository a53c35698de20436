// SPDX-License-Identifier: MIT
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
// else derived from the locale's character set (932, 936, 949, 950, 65001 for UTF-8, else
// 1252).
KQKERNEL_API unsigned int GetACP(void);

// Overrides the process code page; 0 returns to the environment's.
KQKERNEL_API void KqSetCodePage(unsigned int codePage);

// Whether the code page has double-byte characters, and whether a byte leads one.
KQKERNEL_API int KqIsDbcsCodePage(unsigned int codePage);
KQKERNEL_API int IsDBCSLeadByteEx(unsigned int codePage, unsigned char byte);
KQKERNEL_API int IsDBCSLeadByte(unsigned char byte);

// The name the system's text converter (iconv) knows the code page by; the Western code
// page for any page it does not list, UTF-8 for 65001.
KQKERNEL_API const char* KqConverterName(unsigned int codePage);

// SM_DBCSENABLED answers whether the process code page is double-byte (UTF-8 is not);
// others answer 0.
KQKERNEL_API int GetSystemMetrics(int index);
// How often GetSystemMetrics was asked (for tests that check a metric is asked once).
KQKERNEL_API int KqSystemMetricsQueries(void);

// The next character after p in the process code page. At the terminator it returns p; a
// lead byte right before the terminator steps a single byte. Under 65001 a character is a
// whole well-formed UTF-8 sequence; a byte that starts none (invalid, or cut short by the
// terminator) is stepped on its own.
KQKERNEL_API char* CharNextA(const char* p);
// The same in a given code page; no flags are defined.
KQKERNEL_API char* CharNextExA(unsigned short codePage, const char* p, unsigned long flags);

KQKERNEL_API int32_t InterlockedIncrement(volatile int32_t* value);
KQKERNEL_API int32_t InterlockedDecrement(volatile int32_t* value);

#ifdef __cplusplus
}
#endif

// ---- Library loading ----------------------------------------------------------------------
// The module speaks Windows paths; these functions translate at the boundary. A module handle
// is the dynamic loader's handle. An instance handle is a module's load address, which stays
// the same however often the module is opened, so it can name a module's resources.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KqModule_* HMODULE;
typedef struct KqInstance_* HINSTANCE;

// Loads a library. Single-byte backslashes become slashes and a trailing ".dll" (any case)
// becomes ".so"; a bare name is found beside the executable, else where the dynamic loader
// searches. Null on failure.
KQKERNEL_API HMODULE LoadLibraryA(const char* path);
// Nonzero on success.
KQKERNEL_API int FreeLibrary(HMODULE module);
KQKERNEL_API void* GetProcAddress(HMODULE module, const char* name);

// With a null module: the executable's full path, slashes turned into backslashes, cut to
// size - 1 bytes and terminated. Returns the bytes written; 0 on failure or for other modules.
KQKERNEL_API uint32_t GetModuleFileNameA(HMODULE module, char* buffer, uint32_t size);

// The instance handle of the module that contains the address; null when none does.
KQKERNEL_API HINSTANCE KqInstanceOfAddress(const void* address);
// An exported symbol of a loaded module, found by its instance handle; null when the
// instance is not a loaded module or lacks the symbol.
KQKERNEL_API void* KqGetInstanceProc(HINSTANCE instance, const char* name);

// Turns a path of the module's world into the file-system path LoadLibraryA opens. Returns the
// length of the converted path, or -1 when it does not fit (the buffer then holds nothing).
KQKERNEL_API int KqConvertLibraryPath(const char* path, char* buffer, uint32_t size);

#ifdef __cplusplus
}
#endif
