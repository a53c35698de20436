// SPDX-License-Identifier: MIT
#define _GNU_SOURCE
#include "kqkernel.h"

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

int KqConvertLibraryPath(const char* path, char* buffer, uint32_t size) {
    if (!path || !buffer || size == 0)
        return -1;
    size_t length = strlen(path);
    const size_t suffix = 4; /* ".dll" */
    int renames = length >= suffix && strcasecmp(path + length - suffix, ".dll") == 0;
    size_t outLength = renames ? length - 1 : length;
    if (outLength + 1 > size) {
        buffer[0] = 0;
        return -1;
    }
    /* Step by whole characters: in a double-byte code page the trail byte of a character
       may be 0x5C, and that byte is part of the character, not a separator. */
    size_t stem = renames ? length - suffix : length;
    const char* p = path;
    while ((size_t)(p - path) < stem) {
        const char* next = CharNextA(p);
        if (next == p)
            next = p + 1;
        if ((size_t)(next - path) > stem)
            next = path + stem;
        if (next - p == 1 && *p == '\\')
            buffer[p - path] = '/';
        else
            memcpy(buffer + (p - path), p, (size_t)(next - p));
        p = next;
    }
    if (renames)
        memcpy(buffer + stem, ".so", 4);
    else
        buffer[stem] = 0;
    return (int)outLength;
}

/* A bare name is looked for beside the executable first, as the host's system does; what
   the dynamic loader would search depends on who calls it, which a sanitizer changes. */
static void* open_beside_executable(const char* name) {
    char directory[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", directory, sizeof directory - 1);
    if (n <= 0)
        return NULL;
    directory[n] = 0;
    char* slash = strrchr(directory, '/');
    if (!slash)
        return NULL;
    slash[1] = 0;
    char full[PATH_MAX];
    size_t used = strlen(directory), length = strlen(name);
    if (used + length + 1 > sizeof full)
        return NULL;
    memcpy(full, directory, used);
    memcpy(full + used, name, length + 1);
    if (access(full, F_OK) != 0)
        return NULL;
    return dlopen(full, RTLD_NOW | RTLD_LOCAL);
}

HMODULE LoadLibraryA(const char* path) {
    char converted[PATH_MAX];
    if (KqConvertLibraryPath(path, converted, sizeof converted) < 0 || !converted[0])
        return NULL;
    if (!strchr(converted, '/')) {
        void* beside = open_beside_executable(converted);
        if (beside)
            return (HMODULE)beside;
    }
    return (HMODULE)dlopen(converted, RTLD_NOW | RTLD_LOCAL);
}

int FreeLibrary(HMODULE module) {
    return module && dlclose(module) == 0;
}

void* GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name)
        return NULL;
    void* symbol = dlsym(module, name);
    if (!symbol)
        return NULL;
    /* The dynamic loader also searches what the module depends on; an entry point is only
       the module's own export. */
    struct link_map* own = NULL;
    struct link_map* holder = NULL;
    Dl_info info;
    if (dlinfo(module, RTLD_DI_LINKMAP, &own) == 0 &&
        dladdr1(symbol, &info, (void**)&holder, RTLD_DL_LINKMAP) && holder && holder != own)
        return NULL;
    return symbol;
}

uint32_t GetModuleFileNameA(HMODULE module, char* buffer, uint32_t size) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    if (module)
        return 0;
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return 0;
    if ((size_t)n > size - 1)
        n = (ssize_t)(size - 1);
    for (ssize_t i = 0; i < n; ++i)
        buffer[i] = path[i] == '/' ? '\\' : path[i];
    buffer[n] = 0;
    return (uint32_t)n;
}

HINSTANCE KqInstanceOfAddress(const void* address) {
    Dl_info info;
    if (!address || !dladdr(address, &info) || !info.dli_fbase)
        return NULL;
    return (HINSTANCE)info.dli_fbase;
}

void* KqGetInstanceProc(HINSTANCE instance, const char* name) {
    Dl_info info;
    if (!instance || !name || !dladdr((const void*)instance, &info) ||
        info.dli_fbase != (void*)instance || !info.dli_fname)
        return NULL;
    /* The main program is reached through the null name; any other module by its file. */
    void* handle = dlopen(info.dli_fname[0] ? info.dli_fname : NULL, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return NULL;
    void* symbol = dlsym(handle, name);
    /* The module stays loaded under its owner's reference; this look-up holds none. */
    dlclose(handle);
    /* As for GetProcAddress: what the loader finds in a dependency, or for the program in
       any library of the global scope, is not this instance's export. */
    Dl_info holder;
    if (symbol && (!dladdr(symbol, &holder) || holder.dli_fbase != (void*)instance))
        return NULL;
    return symbol;
}
