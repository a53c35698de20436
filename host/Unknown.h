// SPDX-License-Identifier: MIT
// The component conventions of the host: 16-byte interface ids compared byte for byte,
// reference-counted interfaces that begin with QueryInterface, AddRef and Release.
#pragma once

#include "host/Results.h"

#include <cstdint>
#include <cstring>

struct KQIID {
    uint8_t bytes[16];
};

inline bool IsEqualKQIID(const KQIID& a, const KQIID& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Every interface carries its id as `iid`, so templates can ask for it. The ids are this
// project's own; the host and the module share these headers.
#define KQ_INTERFACE_ID(...) static constexpr KQIID iid = {{__VA_ARGS__}}

class IUnknown {
public:
    KQ_INTERFACE_ID(0x6b, 0x71, 0x1d, 0x00, 0x5e, 0x7a, 0x4c, 0x01, 0x9b, 0x3e, 0x20, 0x11, 0x00,
                    0x00, 0x00, 0x00);
    // Fills *out with a counted pointer for the id, or null and KQ_E_NOINTERFACE.
    virtual HRESULT32 QueryInterface(const KQIID& id, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
};
