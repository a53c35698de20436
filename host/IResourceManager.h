// SPDX-License-Identifier: MIT
// The host's resource manager: it serves every registered module's strings and bitmaps by
// full id (module number in the high 16 bits, resource number in the low 16 bits) and may put
// a language pack's texts in place of a module's own.
#pragma once

#include "host/Unknown.h"
#include "platform/kernel/kqkernel.h"

#include <cstddef>
#include <cstdint>

// A bitmap as the manager hands it out: the bitmap file as it is stored in the module's
// resources, with its header already read. The manager owns it; it stays valid while the
// module it came from is registered.
struct KQxBitmap {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    uint32_t fileSize;
    const uint8_t* fileBytes;
};
using HKQBITMAP = const KQxBitmap*;

class IResourceManager : public IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x00, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x52,
                    0x53, 0x4d, 0x31);
    // Makes the resources of the module behind `instance` answer for `moduleNumber`.
    virtual HRESULT32 RegisterModule(HINSTANCE instance, uint32_t moduleNumber) = 0;
    virtual HRESULT32 UnregisterModule(HINSTANCE instance) = 0;
    // Null when the id names no bitmap.
    virtual HKQBITMAP LoadBitmap(uint32_t fullId) = 0;
    // Writes the text, cut to size - 1 bytes and terminated, in the process code page, and
    // returns the bytes written; an unknown id gives an empty text and 0.
    virtual int32_t LoadString(uint32_t fullId, char* buffer, int32_t size) = 0;
};

// The manager module's factory: fills *out with a manager holding one reference, or leaves
// it null.
extern "C" typedef HRESULT32 (*KQCreateInstanceProc)(IResourceManager** out);
#define KQ_CREATE_INSTANCE_ENTRY "KQCreateInstance"

// ---- A module's own resources --------------------------------------------------------------
// Every module that registers with the manager exports one table under this name; the
// manager finds it from the module's instance handle.
#define KQ_MODULE_RESOURCES_ENTRY "KQModuleResources"

struct KQStringResource {
    uint16_t id;
    const char16_t* text; // UTF-16, terminated
};

struct KQBitmapResource {
    uint16_t id;
    uint32_t size;
    const uint8_t* bytes; // a complete bitmap file
};

struct KQModuleResourceTable {
    uint32_t stringCount;
    const KQStringResource* strings;
    uint32_t bitmapCount;
    const KQBitmapResource* bitmaps;
};
