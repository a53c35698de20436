// SPDX-License-Identifier: MIT
#include "module/dllacces.h"

#include "foundation/ByteString.h"
#include "module/AccessPathRegistry.h"
#include "module/ModuleFrame.h"
#include "platform/crt/kqcrt.h"

#include <cstring>

namespace {

// Loads one sibling module, looks up its entry points and unloads it, with openFlag deciding which
// calls are allowed: open needs a closed object, while close and getEntryPoint need an open one. A
// refused call changes just the error record, through Fail, and leaves the module as it was. The
// error text and the loaded path are heap copies that the object owns and replaces.
const char textAlreadyOpen[] = "DLL already open";
const char textUnableToLoad[] = "Unable to load library";
const char textNotLoaded[] = "DLL not loaded";
const char textSymbolNotFound[] = "Symbol not found";

const int moduleVersionMajor = 6;
const int moduleVersionMinor = 0;

// The caller owns the copy and frees it with kq_free; null means there was no memory.
char* CopyText(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(kq_malloc(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

} // namespace

DLLAccess::~DLLAccess() {
    if (openFlag)
        close();
    kq_free(errorText);
    kq_free(loadedPath);
}

void DLLAccess::SetErrorText(const char* text) {
    if (!text)
        return;
    // The new text first: without memory the old one stays rather than none at all.
    char* copy = CopyText(text);
    if (!copy)
        return;
    kq_free(errorText);
    errorText = copy;
}

void DLLAccess::SetLoadedPath(const char* text) {
    if (!text)
        return;
    char* copy = CopyText(text);
    if (!copy)
        return;
    kq_free(loadedPath);
    loadedPath = copy;
}

void DLLAccess::Fail(int32_t code, const char* text) {
    // The code is set even when the text cannot be copied; the text may then still be an older
    // one.
    errorCode = code;
    SetErrorText(text);
}

int32_t DLLAccess::open(const char* name, uint32_t kind) {
    if (!name) {
        kq_assert_report("dllName", "dllacces", 151);
        // Reported, and then nothing is loaded: there is no name to go on with.
        Fail(LoadFailure, textUnableToLoad);
        return LoadFailure;
    }
    if (openFlag) {
        Fail(LoadFailure, textAlreadyOpen);
        return LoadFailure;
    }
    AccessPathRegistry* registry = ModuleFrame::Registry();
    ByteString path;
    // Kind 0, a missing registry or an unregistered kind leaves the path empty, so the name goes
    // to LoadLibraryA as given. A registered directory ends in a backslash, so the name can follow
    // directly.
    if ((kind & 0xFFFFu) != 0 && registry) {
        if (const char* directory = registry->GetPath(kind))
            path.Assign(directory);
    }
    path.Append(name);

    module = LoadLibraryA(path.c_str());
    if (!module) {
        Fail(LoadFailure, textUnableToLoad);
        return LoadFailure;
    }
    errorCode = Success;
    // Must be set before the lookup below, because getEntryPoint refuses a closed object.
    openFlag = 1;
    SetErrorText("");
    SetLoadedPath(path.c_str());

    // Every sibling learns the host's directories from us, so it finds its own siblings.
    auto setPaths = reinterpret_cast<SetDLLAccessPathProc>(getEntryPoint("SetDLLAccessPath"));
    if (setPaths && registry)
        registry->Forward(setPaths);
    // A sibling without SetDLLAccessPath makes the lookup above record LookupFailure, yet the load
    // itself succeeded.
    errorCode = Success;
    return Success;
}

int32_t DLLAccess::close() {
    if (!openFlag) {
        Fail(LoadFailure, textNotLoaded);
        return LoadFailure;
    }
    FreeLibrary(module);
    module = nullptr;
    errorCode = Success;
    openFlag = 0;
    SetErrorText("");
    SetLoadedPath("");
    return Success;
}

void* DLLAccess::getEntryPoint(const char* entryName) {
    if (!openFlag) {
        Fail(LookupFailure, textNotLoaded);
        return nullptr;
    }
    void* address = nullptr;
    // A null name or a failed copy ends like an unknown symbol: null and LookupFailure.
    if (entryName) {
        if (char* copy = CopyText(entryName)) {
            address = GetProcAddress(module, copy);
            kq_free(copy);
        }
    }
    if (!address)
        Fail(LookupFailure, textSymbolNotFound);
    return address;
}

void GetSiblingFileName(const char* prefix, char* buffer, uint32_t* capacity) {
    // Written before the size check, so the buffer needs at least one byte whatever the capacity
    // says.
    buffer[0] = 0;
    // For kqrs the limit is 4 + 32 = 36 bytes, well above the 13 that kqrs3260.dll takes with its
    // terminator.
    if (*capacity < std::strlen(prefix) + 32) {
        *capacity = 0;
        return;
    }
    const int written = kq_snprintf(buffer, *capacity, "%s32%d%d.dll", prefix, moduleVersionMajor,
                                    moduleVersionMinor);
    *capacity = written > 0 ? static_cast<uint32_t>(written) : 0;
}
