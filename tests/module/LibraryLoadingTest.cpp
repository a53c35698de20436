// SPDX-License-Identifier: MIT
#include "platform/kernel/kqkernel.h"
#include "tests/foundation/CodePageScope.h"
#include "tests/module/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

// Backslashes become slashes and a closing .dll, in either case, becomes .so. "a.dllx" stays as it
// is because the ending must match to the last character.
TEST(LibraryLoading, PathsAreConvertedAtTheBoundary) {
    const struct {
        unsigned int codePage;
        const char* path;
        const char* expected;
    } cases[] = {
        {1252, "\\opt\\host\\kqrs3260.dll", "/opt/host/kqrs3260.so"},
        {1252, "kqrs3260.DLL", "kqrs3260.so"},
        {1252, "plain.so", "plain.so"},
        {1252, "a.dllx", "a.dllx"},
        {1252, ".dll", ".so"},
        {1252, "\\d\\" SJIS_SO "\\x.dll", "/d/\x83//x.so"},
        // The trail byte of a double-byte character is not a separator.
        {932, "\\d\\" SJIS_SO "\\x.dll", "/d/" SJIS_SO "/x.so"},
        {932, "\\" SJIS_HYOU ".dll", "/" SJIS_HYOU ".so"},
    };
    for (const auto& c : cases) {
        // The code page decides what a backslash is: under 1252 the second byte of SJIS_SO turns
        // into a slash, giving the double slash expected above, and under 932 it stays.
        CodePageScope scope(c.codePage);
        char buffer[64];
        const int length = KqConvertLibraryPath(c.path, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.expected) << c.path;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected))) << c.path;
    }
    // The room is measured on the result: "abc.so" needs 6 characters and a terminator, so 7 bytes
    // do and 6 do not, though "abc.dll" itself would not fit in 7.
    char small[7];
    EXPECT_EQ(KqConvertLibraryPath("abc.dll", small, 6), -1);
    EXPECT_EQ(KqConvertLibraryPath("abcdefg", small, sizeof small), -1);
    EXPECT_EQ(KqConvertLibraryPath("abc.dll", small, sizeof small), 6);
    EXPECT_STREQ(small, "abc.so");
}

TEST(LibraryLoading, ExecutableFileNameUsesBackslashes) {
    const std::string expected = WindowsStyle(BinDirectory()) + "module_frame_tests";
    char buffer[260];
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    char cut[5];
    // Four characters and the terminator fill the buffer; the return value counts the characters
    // written.
    EXPECT_EQ(GetModuleFileNameA(nullptr, cut, sizeof cut), 4u);
    EXPECT_EQ(std::string(cut), expected.substr(0, 4));
    // The address of a local buffer belongs to no loaded module, which gives a length of 0.
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(cut), buffer, sizeof buffer), 0u);
}

TEST(LibraryLoading, LoadFindUnloadAndInstanceLookup) {
    HMODULE module = LoadLibraryA((WindowsStyle(BinDirectory()) + "xy3260.dll").c_str());
    ASSERT_NE(module, nullptr);
    void* entry = GetProcAddress(module, "SiblingAnswer");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(GetProcAddress(module, "Missing"), nullptr);
    // An address inside the module is enough to find its instance; the exported function serves as
    // one.
    const HINSTANCE instance = KqInstanceOfAddress(entry);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(KqGetInstanceProc(instance, "SiblingAnswer"), entry);
    EXPECT_EQ(KqGetInstanceProc(instance, "Missing"), nullptr);
    // Only a module's load address is an instance.
    EXPECT_EQ(KqGetInstanceProc(reinterpret_cast<HINSTANCE>(entry), "SiblingAnswer"), nullptr);
    EXPECT_NE(FreeLibrary(module), 0);
    EXPECT_EQ(LoadLibraryA("nosuch3260.dll"), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST(LibraryLoading, EntryPointsAreTheModulesOwnExportsOnly) {
    HMODULE own = LoadLibraryA((WindowsStyle(BinDirectory()) + "xx3260.dll").c_str());
    // This module depends on a library that exports SetDLLAccessPath. A plain dlsym on its handle
    // would search the dependencies too and find that entry.
    HMODULE dependent = LoadLibraryA((WindowsStyle(BinDirectory()) + "dep3260.dll").c_str());
    ASSERT_NE(own, nullptr);
    ASSERT_NE(dependent, nullptr);
    EXPECT_NE(GetProcAddress(own, "SetDLLAccessPath"), nullptr);
    EXPECT_NE(GetProcAddress(dependent, "SiblingUsesItsDependency"), nullptr);
    EXPECT_EQ(GetProcAddress(dependent, "SetDLLAccessPath"), nullptr)
        << "an export of a library the module depends on is not the module's entry point";
    // The same rule for a look-up by instance, for a module and for the program.
    const HINSTANCE ownInstance = KqInstanceOfAddress(GetProcAddress(own, "SetDLLAccessPath"));
    const HINSTANCE dependentInstance =
        KqInstanceOfAddress(GetProcAddress(dependent, "SiblingUsesItsDependency"));
    EXPECT_EQ(KqGetInstanceProc(ownInstance, "SetDLLAccessPath"),
              GetProcAddress(own, "SetDLLAccessPath"));
    EXPECT_NE(KqGetInstanceProc(dependentInstance, "SiblingUsesItsDependency"), nullptr);
    EXPECT_EQ(KqGetInstanceProc(dependentInstance, "SetDLLAccessPath"), nullptr);
    // Serves for its address alone, which lies in the program's own image and so leads to the
    // program's instance.
    static const int inProgram = 0;
    const HINSTANCE program = KqInstanceOfAddress(&inProgram);
    ASSERT_NE(program, nullptr);
    // Shows that the symbol can be found in the process, so the null below comes from the rule
    // about own exports and not from a missing symbol.
    EXPECT_NE(dlsym(RTLD_DEFAULT, "KqGetInstanceProc"), nullptr) << "the program links the kernel";
    EXPECT_EQ(KqGetInstanceProc(program, "KqGetInstanceProc"), nullptr)
        << "the program is not served the kernel's exports";
    // The handles were in use up to here, the instances included, so both modules are released
    // last.
    EXPECT_NE(FreeLibrary(dependent), 0);
    EXPECT_NE(FreeLibrary(own), 0);
}

} // namespace
