// SPDX-License-Identifier: MIT
// The system's drawing defaults.
#pragma once

#include "host/toolkit/CKQColor.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/ToolkitApi.h"

class KQGU_API CKQDrawHelper {
public:
    // The font controls use; the toolkit keeps it.
    static const CKQFont& GetControlsFont();
    // The 3-D face colour as the system shows it now.
    static CKQColor Get3dFaceColor();
    static CKQBrush Get3dFaceBrush();
};
