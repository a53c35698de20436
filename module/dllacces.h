// SPDX-License-Identifier: MIT
// DLLAccess loads one sibling module of the host, optionally from the directory registered
// for a directory kind, finds its entry points and unloads it. It keeps the outcome of the
// last operation as a code and a text.
#pragma once

#include "platform/kernel/kqkernel.h"

#include <cstddef>
#include <cstdint>

class DLLAccess {
public:
    enum ErrorCode : int32_t { Success = 0, LoadFailure = 1, LookupFailure = 2 };

    DLLAccess() = default;
    DLLAccess(const DLLAccess&) = delete;
    DLLAccess& operator=(const DLLAccess&) = delete;
    // Closes the module if it is still open.
    ~DLLAccess();

    // Loads `name`, from the directory of `kind` when one is registered, and hands the
    // directory table to the module's SetDLLAccessPath. Returns the error code.
    int32_t open(const char* name, uint32_t kind);
    int32_t close();
    // The address of an entry point, or null; a success leaves the error code as it was.
    void* getEntryPoint(const char* entryName);

    int32_t GetErrorCode() const { return errorCode; }
    // Null before the first operation, empty after a success.
    const char* GetErrorText() const { return errorText; }
    bool IsOpen() const { return openFlag != 0; }
    const char* GetLoadedPath() const { return loadedPath; }
    HMODULE GetModule() const { return module; }

private:
    void SetErrorText(const char* text);
    void SetLoadedPath(const char* text);
    void Fail(int32_t code, const char* text);

    HMODULE module = nullptr;
    int32_t errorCode = 0;
    char* errorText = nullptr;
    uint32_t openFlag = 0;
    char* loadedPath = nullptr;
};

// Writes the file name of a sibling module ("<prefix>3260.dll") into the buffer and the
// number of characters written into *capacity, which holds the buffer's size on entry; a
// buffer smaller than the prefix plus 32 gets nothing and *capacity becomes 0.
void GetSiblingFileName(const char* prefix, char* buffer, uint32_t* capacity);

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(DLLAccess) == 20, "DLLAccess is five 32-bit fields");
#endif
