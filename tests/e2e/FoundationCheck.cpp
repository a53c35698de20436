// SPDX-License-Identifier: MIT
// A command-line look at the foundation as the module sees it: prints what the containers do
// under the process code page and under Shift-JIS, and exits non-zero if anything is off.
#include "foundation/ByteString.h"
#include "foundation/HashMaps.h"
#include "foundation/Multibyte.h"
#include "foundation/PtrArray.h"
#include "foundation/PtrList.h"
#include "platform/crt/kqcrt.h"
#include "platform/kernel/kqkernel.h"

#include <cstdio>

namespace {
int failures = 0;

void Check(bool ok, const char* what) {
    std::printf("  [%s] %s\n", ok ? " ok " : "FAIL", what);
    failures += ok ? 0 : 1;
}
} // namespace

int main() {
    std::printf("process code page %u, double-byte %s\n", GetACP(), IsDbcsEnabled() ? "on" : "off");

    std::printf("strings\n");
    ByteString s("abc");
    s.Append("def");
    Check(s.length == 6 && s.capacity == 6, "append grows to the exact size");
    ByteString padded("  presets  ");
    padded.TrimLeft();
    padded.TrimRight();
    Check(padded.length == 7, "trimming both ends");

    std::printf("maps\n");
    StringMap folders;
    folders.FindOrAdd("Jazz")->Assign("3 presets");
    folders.FindOrAdd("Radio")->Assign("5 presets");
    ByteString value;
    Check(folders.Lookup("Radio", value) && value.length == 9, "lookup by folder name");
    IntPtrMap children;
    *children.FindOrAdd(5200) = 1;
    *children.FindOrAdd(5201) = 2;
    *children.FindOrAdd(5202) = 3;
    Check(children.GetCount() == 3, "three children by id");

    std::printf("lists and arrays\n");
    long live = kq_live_allocations();
    {
        ByteStringList names;
        names.AddTail(new ByteString("first"));
        names.AddTail(new ByteString("second"));
        Check(names.GetCount() == 2 && names.IsConsistent(), "an owning list of names");
    }
    Check(kq_live_allocations() == live, "the owning list gave every string back");
    PtrArray array;
    for (int i = 0; i < 41; ++i)
        array.SetAtGrow(i, static_cast<uintptr_t>(i));
    Check(array.size == 41, "an array grown one value at a time");

    // 0x95 0x5C is one Shift-JIS character whose second byte looks like a backslash; the
    // code page is the process's, so run with KQ_CODEPAGE=932 to see it.
    ByteString path("dir\\\x95\x5c");
    if (GetACP() == 932) {
        std::printf("Shift-JIS\n");
        Check(path.ReverseFind('\\') == 3, "a trail byte is never taken for a backslash");
    } else {
        Check(path.ReverseFind('\\') == 5, "single-byte text: every 0x5C is a backslash");
    }

    std::printf("%s\n", failures ? "foundation check FAILED" : "foundation check passed");
    return failures ? 1 : 0;
}
