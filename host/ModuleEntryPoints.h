// SPDX-License-Identifier: MIT
// The functions a host looks up by name after loading the bar (yrse3260.so) and its resource
// manager (kqrs3260.so), with the pointer types to cast dlsym's answer to. The host resolves
// them at run time and does not link either library, so the names come as text as well.
//
//     void* module = dlopen(".../yrse3260.so", RTLD_NOW | RTLD_LOCAL);
//     auto create = reinterpret_cast<YRCreateInstanceProc>(dlsym(module, YR_CREATE_INSTANCE_ENTRY));
#pragma once

#include "host/PanelInterfaces.h"
#include "host/Results.h"

extern "C" {

// ---- yrse3260.so ------------------------------------------------------------------------------

// Makes a panel holding one reference, the caller's; each call makes another panel. KQ_OK and
// *out set, KQ_E_OUTOFMEMORY and *out null, or KQ_E_FAIL for a null out.
HRESULT32 YRCreateInstance(IPanelElement** out);

// Hands the module the host's directory table: "kind=directory" entries, each terminated by
// a zero byte, the table closed by an empty entry (DT_Plugins, DT_Codecs, DT_EncSDK, DT_Common,
// DT_Update). The module passes it on to every sibling it loads. Always KQ_OK.
HRESULT32 SetDLLAccessPath(const char* block);

// ---- kqrs3260.so ------------------------------------------------------------------------------

// Chooses the language pack kqrs3260.<language>.lang beside the manager; null or "" for the
// modules' own texts. KQ_E_FAIL for a name that cannot name a pack.
HRESULT32 KQSetLanguage(const char* language);

}  // extern "C"

using YRCreateInstanceProc = HRESULT32 (*)(IPanelElement** out);
using SetDLLAccessPathProc = HRESULT32 (*)(const char* block);
using KQSetLanguageProc = HRESULT32 (*)(const char* language);

#define YR_CREATE_INSTANCE_ENTRY "YRCreateInstance"
#define SET_DLL_ACCESS_PATH_ENTRY "SetDLLAccessPath"
#define KQ_SET_LANGUAGE_ENTRY "KQSetLanguage"
