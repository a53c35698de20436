// SPDX-License-Identifier: MIT
// Result codes that cross the boundary between the module and the host.
#pragma once

#include <cstdint>

using HRESULT32 = int32_t;

constexpr HRESULT32 KQ_OK = 0;
constexpr HRESULT32 KQ_E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr HRESULT32 KQ_E_NOINTERFACE = static_cast<int32_t>(0x80004002u);
constexpr HRESULT32 KQ_E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
// A site's registry object lacks the interface the site expects.
constexpr HRESULT32 KQ_E_NOREGISTRY = static_cast<int32_t>(0x80040009u);
// The panel site named no window for the bar's children (IPanelSite::GetWindow).
constexpr HRESULT32 KQ_E_INVALID_WINDOW = static_cast<int32_t>(0x80070578u);
