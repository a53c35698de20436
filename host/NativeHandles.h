// SPDX-License-Identifier: MIT
// Native handles that cross the boundary between the module, the toolkit and the host. On
// this platform each is an opaque pointer owned by the toolkit or the host; the module only
// passes them along.
#pragma once

using KQxMenuHandle = void*;
using KQxFontHandle = void*;
using KQxDCHandle = void*;
using KQxBitmapHandle = void*;
using KQxIconHandle = void*;
