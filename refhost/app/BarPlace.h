// SPDX-License-Identifier: MIT
// Where the bar goes when it floats and how high it stands docked, kept for the next start.
// Inside refhost/app only.
#pragma once

#include <QRect>

#include <cstdint>

namespace refhost::barplace {

// The host's own number for the presets bar; the panel hands it back in its calls.
inline constexpr uint32_t kPresetsPanelKey = 7;

// The host's own settings for the bar's place, kept beside the bar's numbered preferences.
inline const char* const kBarFloatsKey = "barFloats";
inline const char* const kFloatingPositionKey = "floatingPosition";  // the frame's outer corner
inline const char* const kFloatingSizeKey = "floatingSize";          // the bar's size inside it
inline const char* const kDockedHeightKey = "dockedHeight";

// The work area a window belongs on: the one it overlaps most, or, when it is off every
// one (its screen gone, or the desktop smaller than when it was saved), the nearest.
QRect AreaFor(const QRect& outer);

} // namespace refhost::barplace
