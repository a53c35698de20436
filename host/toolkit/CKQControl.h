// SPDX-License-Identifier: MIT
// A child control: a window with the child id its parent knows it by.
#pragma once

#include <cstdint>

#include "host/toolkit/CKQWindow.h"

class KQGU_API CKQControl : public XKQWindow {
public:
    CKQControl() : controlId(0) {}
    // The id given at Create; 0 before.
    int32_t GetId() const { return controlId; }

protected:
    int32_t controlId;
};
