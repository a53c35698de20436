// SPDX-License-Identifier: MIT
#include "module/StringResources.h"
#include "host/IResourceManager.h"
#include "module/AccessPathRegistry.h"
#include "module/ModuleFrame.h"
#include "module/dllacces.h"
#include "tests/module/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Exercises StringResources as the client of a manager library chosen by a short prefix, so that
// "zzrs" leads to zzrs3260. The tests follow an id from its resolution to the call the manager
// receives, then cover a missing library, a library without a factory, and the folders searched.
// The fixture builds the frame's statics around each test, which gives the search a registry whose
// DT_Common a test can set. What reached the manager is read from the recording library's log,
// which must be opened before the client and outlive it.
class StringResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { ModuleFrame::ConstructStatics(); }
    void TearDown() override { ModuleFrame::DestroyStatics(); }
};

// The recording manager's log, reached through our own reference to its module.
class RecordingLog {
public:
    RecordingLog() {
        // This is the same library the client loads, so both see one log. Our own reference keeps
        // it loaded after the client shuts down, when the text is read.
        module.open("zzrs3260.dll", 0);
        log = reinterpret_cast<const char* (*)()>(module.getEntryPoint("RecordingManagerLog"));
        reset = reinterpret_cast<void (*)()>(module.getEntryPoint("RecordingManagerReset"));
        // Entries left by an earlier user of the library would otherwise stand before this test's
        // own.
        if (reset)
            reset();
    }
    std::string Text() const { return log ? log() : "(no recording manager)"; }

private:
    DLLAccess module;
    const char* (*log)() = nullptr;
    void (*reset)() = nullptr;
};

std::string Hex(const void* p) {
    char text[32];
    // The format must match the recording manager's %lx, since the result is compared with its
    // log.
    std::snprintf(text, sizeof text, "%lx", reinterpret_cast<unsigned long>(p));
    return text;
}

TEST(StringResourcesIds, ShortFullAndAllOnesIds) {
    StringResources client("none");
    // Before a current module is set a short id passes unchanged.
    EXPECT_EQ(client.ResolveId(100), 100u);
    // Only the low 16 bits, 9, show up in the resolved ids.
    client.SetCurrentModule(0x10009);
    // A high half of zero takes the current module, so 100 becomes 0x00090064. A high half of
    // 0xFFFF asks for no module and is stripped, so 0xFFFF0064 becomes 100. Other high halves pass
    // unchanged, even 0xFFFE.
    const struct {
        uint32_t id;
        uint32_t resolved;
    } cases[] = {
        {100, 0x00090064u},         {0x00090064u, 0x00090064u}, {0xFFFF0064u, 100u},
        {0x000C0064u, 0x000C0064u}, {0xFFFE0064u, 0xFFFE0064u}, {0, 0x00090000u},
        {0xFFFFFFFFu, 0xFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(client.ResolveId(c.id), c.resolved) << std::hex << c.id;
}

TEST_F(StringResourcesTest, TwoRegistrationsReachTheManagerButOnlyTheFirstIsUnregistered) {
    RecordingLog log;
    // Only the addresses matter: they serve as two distinct instances, which the manager logs and
    // does not follow.
    int first = 0, second = 0;
    HINSTANCE a = reinterpret_cast<HINSTANCE>(&first);
    HINSTANCE b = reinterpret_cast<HINSTANCE>(&second);
    {
        // The inner scope ends the client before the log is compared, so a second unregistration
        // or release from its destructor would show too.
        StringResources client("zzrs");
        client.RegisterModule(a, 9);
        client.RegisterModule(b, 12);
        client.SetCurrentModule(9);
        char buffer[64];
        EXPECT_EQ(client.LoadString(100, buffer, sizeof buffer), 8);
        EXPECT_STREQ(buffer, "00090064");
        client.LoadBitmap(107);
        // The size 40 differs from the buffer's 64 so that the log proves the caller's size is
        // passed on.
        client.LoadString(0xFFFF0065u, buffer, 40);
        client.Shutdown();
        EXPECT_FALSE(client.HasManager());
        EXPECT_EQ(client.GetLoader(), nullptr);
    }
    EXPECT_EQ(log.Text(), "Create;Register " + Hex(a) + " 9;Register " + Hex(b) +
                              " 12;LoadString 00090064 64;LoadBitmap 0009006b;"
                              "LoadString 00000065 40;Unregister " +
                              Hex(a) + ";Release 0;");
}

TEST_F(StringResourcesTest, WithoutAManagerTheBufferIsLeftAlone) {
    StringResources client("nors");
    char buffer[16];
    // All 16 bytes are compared with this pattern, so even a lone terminator written to the buffer
    // would be noticed.
    std::memset(buffer, 0x7F, sizeof buffer);
    char untouched[16];
    std::memcpy(untouched, buffer, sizeof buffer);

    client.RegisterModule(reinterpret_cast<HINSTANCE>(buffer), 9);
    client.SetCurrentModule(9);
    EXPECT_EQ(client.LoadString(100, buffer, sizeof buffer), 0);
    EXPECT_EQ(std::memcmp(buffer, untouched, sizeof buffer), 0);
    EXPECT_EQ(client.LoadBitmap(107), nullptr);
    EXPECT_FALSE(client.HasManager());
    // The current module is set whatever the load's outcome.
    EXPECT_EQ(client.ResolveId(100), 0x00090064u);
    client.Shutdown();
}

TEST_F(StringResourcesTest, ManagerModuleWithoutFactoryGivesNoManager) {
    StringResources client("nfrs");
    char buffer[8] = "keep";
    EXPECT_EQ(client.LoadString(100, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "keep");
    // The loader stays open with its error text, which tells a library without the factory from
    // one that was not found.
    ASSERT_NE(client.GetLoader(), nullptr);
    EXPECT_TRUE(client.GetLoader()->IsOpen());
    EXPECT_STREQ(client.GetLoader()->GetErrorText(), "Symbol not found");
}

TEST_F(StringResourcesTest, AManagerMissingFromTheCommonDirectoryIsTakenFromBesideTheExecutable) {
    // mkdtemp replaces the X characters in place, so folder points into pattern, which must stay
    // alive and unchanged while the name is used.
    std::string pattern = testing::TempDir() + "pbemptyXXXXXX";
    char* folder = &pattern[0];
    ASSERT_NE(mkdtemp(folder), nullptr);
    ModuleFrame::Registry()->SetPath("DT_Common", folder);
    StringResources client("zzrs");
    char buffer[16] = "before";
    EXPECT_EQ(client.LoadString(0x00090064u, buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, "00090064");
    ASSERT_NE(client.GetLoader(), nullptr);
    EXPECT_EQ(std::string(client.GetLoader()->GetLoadedPath()),
              WindowsStyle(BinDirectory()) + "zzrs3260.dll")
        << "the executable's folder, named in full";
    client.Shutdown();
    std::filesystem::remove_all(folder);
}

TEST_F(StringResourcesTest, FailedLoadIsRetriedAndFindsTheManagerInTheCommonDirectory) {
    // A copy of the recording manager under a name nothing else offers, in a folder that
    // only DT_Common names.
    std::string pattern = testing::TempDir() + "pbresXXXXXX";
    char* folder = &pattern[0];
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string copy = std::string(folder) + "/yyrs3260.so";

    StringResources client("yyrs");
    char buffer[16] = "before";
    // The file does not exist yet, so this attempt fails and leaves the buffer as it was.
    EXPECT_EQ(client.LoadString(0x00090064u, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "before");

    std::filesystem::copy_file(BinDirectory() + "zzrs3260.so", copy);
    ModuleFrame::Registry()->SetPath("DT_Common", folder);

    // The same client is asked again without any reset, so the earlier failure must not be
    // remembered.
    EXPECT_EQ(client.LoadString(0x00090064u, buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, "00090064");
    EXPECT_TRUE(client.HasManager());
    // The reported path keeps the folder's slashes, adds a backslash and uses the .dll name,
    // although the file on disk ends in .so.
    EXPECT_EQ(std::string(client.GetLoader()->GetLoadedPath()),
              std::string(folder) + "\\yyrs3260.dll");
    client.Shutdown();
    std::filesystem::remove_all(folder);
}

#if defined(__x86_64__) || defined(__i386__)
// The manager is another module's object, reached only through its table of operations, so
// the position of each operation in that table is part of the contract. Under the Itanium
// rules a pointer to a virtual member holds 1 + the operation's offset in the table.
template <class Member> std::size_t SlotOf(Member member) {
    static_assert(sizeof(Member) == 2 * sizeof(std::uintptr_t), "pointer and adjustment");
    std::uintptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    // On a 64-bit build the pointer to LoadString holds 1 + 6 * 8 = 49, and (49 - 1) / 8 gives
    // slot 6.
    return (words[0] - 1) / sizeof(void*);
}

TEST(ResourceManagerInterface, OperationsStandInTheirSlots) {
    // An operation inserted or moved in the interface shifts the ones after it, and callers built
    // with the old order would then reach the wrong function.
    EXPECT_EQ(SlotOf(&IResourceManager::QueryInterface), 0u);
    EXPECT_EQ(SlotOf(&IResourceManager::AddRef), 1u);
    EXPECT_EQ(SlotOf(&IResourceManager::Release), 2u);
    EXPECT_EQ(SlotOf(&IResourceManager::RegisterModule), 3u);
    EXPECT_EQ(SlotOf(&IResourceManager::UnregisterModule), 4u);
    EXPECT_EQ(SlotOf(&IResourceManager::LoadBitmap), 5u);
    EXPECT_EQ(SlotOf(&IResourceManager::LoadString), 6u);
}
#endif

} // namespace
