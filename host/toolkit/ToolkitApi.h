// SPDX-License-Identifier: MIT
// Shared ground of the toolkit's declarations: the export macro and the style bits the
// toolkit gives a meaning to. The declarations name no type of the window library beneath.
#pragma once

#include <cstdint>

#include "host/Geometry.h"
#include "host/NativeHandles.h"

// The toolkit's classes are what the library exports; everything else in it stays hidden.
#define KQGU_API __attribute__((visibility("default")))

// Window style bits. Bits the toolkit does not list here are accepted and ignored.
constexpr uint32_t KQ_WS_VISIBLE = 0x10000000u;
constexpr uint32_t KQ_WS_DISABLED = 0x08000000u;
// A list box that keeps its lines in ascending order of their texts.
constexpr uint32_t KQ_LBS_SORT = 0x00000002u;
// A frame drawn as a small tool window that stays above the window it was created over.
constexpr uint32_t KQ_FS_TOOLWINDOW = 0x00080000u;
// A frame the user can resize.
constexpr uint32_t KQ_FS_SIZABLE = 0x00000001u;

// Cursor ids for CKQCursor::Load.
constexpr uint32_t KQ_CURSOR_ARROW = 0x00080080u;
constexpr uint32_t KQ_CURSOR_HAND = 0x00080081u;
constexpr uint32_t KQ_CURSOR_IBEAM = 0x00080082u;
constexpr uint32_t KQ_CURSOR_WAIT = 0x00080083u;

// System colour indices for CKQColor.
constexpr int32_t KQ_COLOR_WINDOW = 5;
constexpr int32_t KQ_COLOR_WINDOWTEXT = 8;
constexpr int32_t KQ_COLOR_HIGHLIGHT = 13;
constexpr int32_t KQ_COLOR_HIGHLIGHTTEXT = 14;
constexpr int32_t KQ_COLOR_3DFACE = 15;
constexpr int32_t KQ_COLOR_3DSHADOW = 16;
constexpr int32_t KQ_COLOR_GRAYTEXT = 17;
constexpr int32_t KQ_COLOR_BUTTONTEXT = 18;
constexpr int32_t KQ_COLOR_3DHIGHLIGHT = 20;
constexpr int32_t KQ_COLOR_INFOTEXT = 23;
constexpr int32_t KQ_COLOR_INFOBK = 24;

// Brush styles: a hollow brush paints nothing; every other style fills solidly.
constexpr int32_t KQ_BS_HOLLOW = 1;
