// SPDX-License-Identifier: MIT
#include "module/AccessPathRegistry.h"
#include "module/ModuleFrame.h"
#include "module/dllacces.h"
#include "platform/crt/kqcrt.h"
#include "tests/module/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

// The loader reads the module-wide table, so every test runs inside the module's statics.
class DLLAccessTest : public ::testing::Test {
protected:
    // Runs before each test body. The registry exists between this call and TearDown, so Registry
    // must not be used outside that span.
    void SetUp() override { ModuleFrame::ConstructStatics(); }
    void TearDown() override { ModuleFrame::DestroyStatics(); }
    AccessPathRegistry& Registry() { return *ModuleFrame::Registry(); }
};

// A null text means that GetErrorText itself must return null, as on a fresh record; this is
// distinct from the empty text that stands after a success.
void ExpectState(const DLLAccess& record, int32_t code, const char* text, bool open,
                 const char* step) {
    EXPECT_EQ(record.GetErrorCode(), code) << step;
    if (text)
        EXPECT_STREQ(record.GetErrorText(), text) << step;
    else
        EXPECT_EQ(record.GetErrorText(), nullptr) << step;
    EXPECT_EQ(record.IsOpen(), open) << step;
}

bool IsLoaded(const std::string& file) {
    // RTLD_NOLOAD asks without loading. When the library is present the call still adds a
    // reference, and without the dlclose below the question itself would keep it loaded.
    void* handle = dlopen((BinDirectory() + file).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// One record goes through all the steps, and each check depends on the state left by the one
// before, so the order matters. Failed opens and closes give code 1, failed look-ups code 2.
TEST_F(DLLAccessTest, CodesAndTextsThroughEveryState) {
    DLLAccess record;
    ExpectState(record, 0, nullptr, false, "fresh");
    EXPECT_EQ(record.close(), 1);
    ExpectState(record, 1, "DLL not loaded", false, "close while closed");
    EXPECT_EQ(record.getEntryPoint("SiblingAnswer"), nullptr);
    ExpectState(record, 2, "DLL not loaded", false, "lookup while closed");

    EXPECT_EQ(record.open("nosuch3260.dll", 0), 1);
    ExpectState(record, 1, "Unable to load library", false, "failed open");

    // A failed open leaves the record closed, so the same record may try again.
    EXPECT_EQ(record.open("xx3260.dll", 0), 0);
    ExpectState(record, 0, "", true, "open");
    EXPECT_STREQ(record.GetLoadedPath(), "xx3260.dll");
    const HMODULE first = record.GetModule();

    // Opening an open record is refused and the first library stays in place with its module and
    // path. The code is then 1 although IsOpen is true, so the code does not tell whether a
    // library is loaded.
    EXPECT_EQ(record.open("xy3260.dll", 0), 1);
    ExpectState(record, 1, "DLL already open", true, "second open");
    EXPECT_EQ(record.GetModule(), first);
    EXPECT_STREQ(record.GetLoadedPath(), "xx3260.dll");

    EXPECT_EQ(record.getEntryPoint("NoSuchEntry"), nullptr);
    ExpectState(record, 2, "Symbol not found", true, "missing entry");
    EXPECT_NE(record.getEntryPoint("SiblingReceived"), nullptr);
    // A successful look-up does not clear an earlier error, so callers must judge by the returned
    // pointer and not by the code.
    ExpectState(record, 2, "Symbol not found", true, "found entry keeps the code");

    EXPECT_EQ(record.close(), 0);
    ExpectState(record, 0, "", false, "close");
    EXPECT_STREQ(record.GetLoadedPath(), "");
    // The file on disk ends in .so, while the record keeps the .dll name it was asked for.
    EXPECT_FALSE(IsLoaded("xx3260.so"));
}

TEST_F(DLLAccessTest, NullNameIsReportedAndFailsWithoutLoading) {
    DLLAccess record;
    // The counter runs for the whole process, so the test compares with its value at the start.
    const int reports = kq_assert_report_count();
    testing::internal::CaptureStderr();
    // The null name is reported, but the program goes on: open returns 1 like any failed load.
    EXPECT_EQ(record.open(nullptr, 4), 1);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kq_assert_report_count(), reports + 1);
    EXPECT_NE(report.find("dllName"), std::string::npos);
    EXPECT_NE(report.find("dllacces"), std::string::npos);
    EXPECT_NE(report.find("151"), std::string::npos);
    ExpectState(record, 1, "Unable to load library", false, "null name");
}

TEST_F(DLLAccessTest, DirectoryOfTheKindGoesInFrontOfTheName) {
    // Already ends in a separator, so the file name can follow directly.
    const std::string bin = WindowsStyle(BinDirectory());
    const struct {
        const char* title;
        const char* commonDirectory; // null: none registered
        uint32_t kind;
        std::string expectedPath;
    } cases[] = {
        {"kind 0 ignores DT_NotDef", nullptr, 0, "xy3260.dll"},
        {"kind 4 without a directory", nullptr, 4, "xy3260.dll"},
        {"kind 4 with DT_Common", "common", 4, bin + "xy3260.dll"},
        {"high bits do not count", "common", 0xABCD0004u, bin + "xy3260.dll"},
        {"kind 0 with DT_Common", "common", 0x00010000u, "xy3260.dll"},
    };
    for (const auto& c : cases) {
        // SetUp has already built the statics. Rebuilding them empties the table for each case and
        // leaves them standing for TearDown.
        ModuleFrame::DestroyStatics();
        ModuleFrame::ConstructStatics();
        // Registered in every case to show that kind 0 ignores it, although the registry itself
        // would return it for kind 0.
        Registry().SetPath("DT_NotDef", bin.c_str());
        // Only tested for null; the directory registered is the real one, or the load would fail.
        if (c.commonDirectory)
            Registry().SetPath("DT_Common", bin.c_str());
        DLLAccess record;
        EXPECT_EQ(record.open("xy3260.dll", c.kind), 0) << c.title;
        EXPECT_EQ(std::string(record.GetLoadedPath()), c.expectedPath) << c.title;
    }
}

// Opening a library passes the module's table on to it when it exports SetDLLAccessPath. Both
// outcomes are checked, with the entry and without.
TEST_F(DLLAccessTest, LoadedSiblingReceivesTheTable) {
    const std::string bin = WindowsStyle(BinDirectory());
    const std::string block = "a=x" + std::string(1, '\0') + "b=y" + std::string(2, '\0');
    Registry().Parse(block.c_str());

    DLLAccess withEntry;
    ASSERT_EQ(withEntry.open("xx3260.dll", 0), 0);
    auto received = reinterpret_cast<const char* (*)(std::size_t*, int*)>(
        withEntry.getEntryPoint("SiblingReceived"));
    ASSERT_NE(received, nullptr);
    std::size_t size = 0;
    int calls = 0;
    // Read while withEntry is still open, since the pointer comes from the loaded library.
    const char* forwarded = received(&size, &calls);
    EXPECT_EQ(calls, 1);
    // The block went in as "a=x" and "b=y" and arrives with backslashes, because it is written
    // from the stored table and not copied from the input. The size is needed as the text holds
    // NULs.
    EXPECT_EQ(std::string(forwarded, size), std::string("a=x\\\0b=y\\\0\0", 11));

    EXPECT_STREQ(withEntry.GetErrorText(), "");

    // A sibling without the entry loads all the same. The failed look-up's text stays, as
    // the steps of open leave it; only the code is put back to success.
    DLLAccess withoutEntry;
    EXPECT_EQ(withoutEntry.open("xy3260.dll", 0), 0);
    ExpectState(withoutEntry, 0, "Symbol not found", true, "no SetDLLAccessPath");
}

TEST_F(DLLAccessTest, DestructionClosesTheModule) {
    {
        // The inner scope ends the record without a call to close, so the destructor alone must
        // unload the library.
        DLLAccess record;
        ASSERT_EQ(record.open("xy3260.dll", 0), 0);
        EXPECT_TRUE(IsLoaded("xy3260.so"));
    }
    EXPECT_FALSE(IsLoaded("xy3260.so"));
}

// The capacity must be at least the prefix length plus 32: "kqrs" needs 4 + 32 = 36, so 35 fails,
// and "xx" needs 34, so 33 fails. The finished name is much shorter than that.
TEST(SiblingFileName, NeedsRoomForThePrefixAndThirtyTwo) {
    const struct {
        const char* prefix;
        uint32_t capacity;
        const char* expected;
        uint32_t expectedCapacity;
    } cases[] = {
        {"kqrs", 35, "", 0},
        {"kqrs", 36, "kqrs3260.dll", 12},
        {"kqrs", 260, "kqrs3260.dll", 12},
        {"yrse", 260, "yrse3260.dll", 12},
        {"xx", 34, "xx3260.dll", 10},
        {"xx", 33, "", 0},
    };
    for (const auto& c : cases) {
        char buffer[260];
        // Filled with a visible character, so a missing terminator or an untouched buffer on
        // failure shows in the comparison.
        std::memset(buffer, 'z', sizeof buffer);
        // Goes in as the room available and comes back as the length without the terminator, 12
        // for "kqrs3260.dll", or 0 on failure.
        uint32_t capacity = c.capacity;
        GetSiblingFileName(c.prefix, buffer, &capacity);
        EXPECT_STREQ(buffer, c.expected) << c.prefix << " " << c.capacity;
        EXPECT_EQ(capacity, c.expectedCapacity) << c.prefix << " " << c.capacity;
    }
}

} // namespace
