// SPDX-License-Identifier: MIT
#include "module/AccessPathRegistry.h"
#include "fuzz/AccessPathRoundTrip.h"
#include "platform/crt/kqcrt.h"
#include "tests/foundation/CodePageScope.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

using Table = std::map<std::string, std::string>;

// A map compares by content, which frees the tests from the registry's own iteration order.
Table Contents(const AccessPathRegistry& registry) {
    return roundtrip::Contents(registry);
}

// Blocks are written as C++ strings with their NULs; the closing empty entry is added here.
std::string Block(const std::string& entries) {
    return entries + std::string(1, '\0');
}

// The block is a std::string because it holds NULs; a plain C string would end at the first entry.
struct ParseCase {
    const char* title;
    std::string block;
    Table expected;
};

TEST(AccessPathRegistry, ParseStoresEntriesWithTrailingBackslash) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs. The last case has no entries at all, so its block is
    // just the closing NUL.
    const ParseCase cases[] = {
        {"adds a backslash", "DT_Common=C:\\Common\0"s, {{"DT_Common", "C:\\Common\\"}}},
        {"keeps a backslash", "DT_Common=C:\\Common\\\0"s, {{"DT_Common", "C:\\Common\\"}}},
        {"first equals sign splits", "A=B=C\0"s, {{"A", "B=C\\"}}},
        {"empty name", "=C:\\X\0"s, {{"", "C:\\X\\"}}},
        {"entry without equals skipped", "a=x\0junk\0b=y\0"s, {{"a", "x\\"}, {"b", "y\\"}}},
        {"empty directory ignored", "a=x\0a=\0"s, {{"a", "x\\"}}},
        {"later value wins", "a=x\0a=z\0"s, {{"a", "z\\"}}},
        {"unknown names kept", "Mine=/opt/mine\0"s, {{"Mine", "/opt/mine\\"}}},
        {"empty block", ""s, {}},
    };
    for (const ParseCase& c : cases) {
        // A new registry for each case, since entries add up over Parse calls and a leftover would
        // spoil the comparison.
        AccessPathRegistry registry;
        const std::string block = Block(c.block);
        EXPECT_EQ(registry.Parse(block.c_str()), KQ_OK) << c.title;
        EXPECT_EQ(Contents(registry), c.expected) << c.title;
    }
    AccessPathRegistry registry;
    // A null block is accepted as one without entries.
    EXPECT_EQ(registry.Parse(nullptr), KQ_OK);
    EXPECT_EQ(registry.Entries().GetCount(), 0);
}

// The kind is cut to its low half before the look-up: 0x00010004 becomes 4 and finds DT_Common,
// 0x80000000 becomes 0 and finds DT_NotDef, 0x00010006 becomes 6 and finds nothing.
TEST(AccessPathRegistry, GetPathCountsOnlyTheLowSixteenBitsOfTheKind) {
    AccessPathRegistry registry;
    registry.SetPath("DT_Common", "C:\\Common");
    registry.SetPath("DT_NotDef", "C:\\NotDef");
    // An entry with an empty name is present so that a kind without a directory can be seen to
    // give null rather than fall back on it.
    registry.SetPath("", "C:\\Nameless");
    const struct {
        uint32_t kind;
        const char* expected;
    } cases[] = {
        {4, "C:\\Common\\"},
        {0x00010004u, "C:\\Common\\"},
        {0xFFFF0004u, "C:\\Common\\"},
        {0, "C:\\NotDef\\"},
        {0x80000000u, "C:\\NotDef\\"},
        {1, nullptr},
        {5, nullptr},
        {6, nullptr},
        {0x00010006u, nullptr},
        {0xFFFF0006u, nullptr},
        {0xFFFFu, nullptr},
    };
    for (const auto& c : cases) {
        const char* path = registry.GetPath(c.kind);
        if (c.expected)
            EXPECT_STREQ(path, c.expected) << std::hex << c.kind;
        else
            EXPECT_EQ(path, nullptr) << std::hex << c.kind;
    }
}

// Global because the entry point takes nothing but the block. Tests that use it set it to zero
// first.
int forwardCalls = 0;
extern "C" HRESULT32 CountingEntry(const char* block) {
    ++forwardCalls;
    return roundtrip::CaptureForwardedBlock(block);
}

TEST(AccessPathRegistry, ForwardWritesTheBlockInIterationOrder) {
    AccessPathRegistry registry;
    forwardCalls = 0;
    EXPECT_EQ(registry.Forward(&CountingEntry), KQ_OK);
    // Success without a call: having nothing to send is not an error.
    EXPECT_EQ(forwardCalls, 0) << "an empty table is not sent";

    // "a" and "b" hash to buckets 12 and 13, so a comes first whatever the order of setting.
    registry.SetPath("b", "y");
    registry.SetPath("a", "x");
    EXPECT_EQ(registry.Forward(&CountingEntry), KQ_OK);
    EXPECT_EQ(forwardCalls, 1);
    // The explicit length is needed because of the NULs: "a=x\" and its NUL make 5 bytes, "b=y\"
    // and its NUL 5 more, the closing NUL the eleventh.
    EXPECT_EQ(roundtrip::ForwardedBlock(), std::string("a=x\\\0b=y\\\0\0", 11));
}

TEST(AccessPathRegistry, ForwardFailsCleanlyWithoutMemory) {
    AccessPathRegistry registry;
    registry.SetPath("a", "x");
    forwardCalls = 0;
    // Set after SetPath, which needs memory itself, so that the failure falls on Forward.
    kq_fail_allocations_after(0);
    const HRESULT32 result = registry.Forward(&CountingEntry);
    // Back to normal before the checks, because the test framework allocates too.
    kq_fail_allocations_after(-1);
    EXPECT_EQ(result, KQ_E_FAIL);
    // Forward gives up before calling the entry, so a receiver never sees a partial block.
    EXPECT_EQ(forwardCalls, 0);
}

// Under code page 932 the bytes 0x83 0x5C are one character. A look at the last byte alone would
// take 0x5C for a separator and leave the directory without one.
TEST(AccessPathRegistry, DirectoryEndingInADoubleByteCharacterGetsItsSeparator) {
    // 0x5C as a trail byte is part of the character; only a real backslash ends a directory.
    const char* directories[] = {"C:\\" SJIS_SO, "C:\\" SJIS_NOU, "C:\\" SJIS_HYOU};
    {
        CodePageScope japanese(932);
        for (const char* directory : directories) {
            AccessPathRegistry registry;
            registry.SetPath("DT_Common", directory);
            EXPECT_EQ(std::string(registry.GetPath(4)), std::string(directory) + "\\");
        }
        AccessPathRegistry registry;
        registry.SetPath("DT_Common", "C:\\" SJIS_SO "\\");
        // A real backslash after the character is recognised and not doubled.
        EXPECT_STREQ(registry.GetPath(4), "C:\\" SJIS_SO "\\");
    }
    {
        // Without double-byte text the same bytes do end in a backslash.
        CodePageScope western(1252);
        AccessPathRegistry registry;
        registry.SetPath("DT_Common", "C:\\" SJIS_SO);
        // The same bytes under 1252 end in a true backslash, so nothing is added.
        EXPECT_STREQ(registry.GetPath(4), "C:\\" SJIS_SO);
    }
}

// A directory cut inside its last character names no directory: neither the cut bytes with
// a separator glued on (a double-byte character) nor the directory without the lone byte
// (another, real one). The entry is refused, and the name keeps what it held.
TEST(AccessPathRegistry, ADirectoryCutInsideItsLastCharacterIsRefused) {
    using namespace std::string_literals;
    CodePageScope japanese(932);
    AccessPathRegistry registry;
    // Each ends in the lead byte 0x83 with no trail byte. The last one has a whole double-byte
    // character before it, so whether the end is cut can be told only by reading from the start.
    for (const char* cut : {"C:\\New\x83", "C:\\\x83", "\x83", "C:\\" SJIS_SO "\x83"}) {
        // Set again in every round, so the check below shows that the refused value replaced
        // nothing.
        registry.SetPath("DT_Plugins", "C:\\Old");
        registry.SetPath("DT_Plugins", cut);
        EXPECT_STREQ(registry.GetPath(1), "C:\\Old\\") << cut;
        // With no earlier value, the refusal must not leave an empty entry behind either.
        AccessPathRegistry fresh;
        fresh.SetPath("DT_Plugins", cut);
        EXPECT_EQ(fresh.GetPath(1), nullptr) << cut;
        EXPECT_TRUE(Contents(fresh).empty()) << cut;
    }
    // Through the export's block as well, beside an entry that is whole.
    AccessPathRegistry parsed;
    // Here a NUL follows the lead byte. It must still end the entry and not be taken as a trail
    // byte, or DT_Codecs would be lost with it.
    const std::string block = Block("DT_Plugins=C:\\New\x83\0DT_Codecs=C:\\C\0"s);
    parsed.Parse(block.c_str());
    EXPECT_EQ(Contents(parsed), (Table{{"DT_Codecs", "C:\\C\\"}}));
}

TEST(AccessPathRegistry, EqualsSignInsideADoubleByteCharacterDoesNotSplit) {
    CodePageScope japanese(932);
    AccessPathRegistry registry;
    // In the first entry the lead byte takes the equals sign along, so no separator is left and
    // the entry is skipped. In the second, 0x83 0x40 is a whole character and the sign after it
    // splits.
    const std::string block = Block(std::string("a\x83=b\0n\x83\x40=d\0", 11));
    registry.Parse(block.c_str());
    EXPECT_EQ(Contents(registry), (Table{{"n\x83\x40", "d\\"}}));
}

TEST(AccessPathRegistry, EntriesFarIntoALargeBlockAreKept) {
    // Nothing but the closing entry ends a block: an entry that starts past a mebibyte, or
    // crosses it, is read like the first.
    const std::string filler(std::size_t(1) << 20, 'f');
    const std::string block = Block("F=" + filler + std::string(1, '\0') + "DT_Common=C:\\Late" +
                                    std::string(1, '\0') + "G=" + filler + filler +
                                    std::string(1, '\0'));
    AccessPathRegistry registry;
    registry.Parse(block.c_str());
    EXPECT_STREQ(registry.GetPath(4), "C:\\Late\\");
    EXPECT_EQ(Contents(registry), (Table{{"F", filler + "\\"},
                                         {"DT_Common", "C:\\Late\\"},
                                         {"G", filler + filler + "\\"}}));
}

TEST(AccessPathRegistry, VeryLongEntriesAreKept) {
    // Longer than 65535, so a length kept in sixteen bits would show up here.
    const std::string directory(70000, 'd');
    const std::string block = Block("L=" + directory + std::string(1, '\0'));
    AccessPathRegistry registry;
    registry.Parse(block.c_str());
    EXPECT_EQ(Contents(registry), (Table{{"L", directory + "\\"}}));
}

// Random blocks over an alphabet rich in separators, backslashes, lead and trail bytes.
std::string RandomBlock(std::mt19937& random) {
    static const char alphabet[] = {'a',    'b',    '=',    '=',    '\\', '\\', '\x83',
                                    '\x5c', '\x95', '\x40', '\xe9', ' ',  '\0', '\0'};
    std::uniform_int_distribution<int> length(0, 60);
    // Both ends are included, hence the minus one; the array has no terminator of its own to leave
    // out.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    std::string block;
    for (int i = length(random); i > 0; --i)
        block += alphabet[pick(random)];
    // The first NUL ends the entry in progress and the second is the empty entry that closes the
    // block.
    return block + std::string(2, '\0');
}

// What Forward writes must parse back to the same table. Fixed blocks cover known shapes, such as
// skipped entries and cut characters; random ones cover mixtures nobody listed.
TEST(AccessPathRegistry, ParsedForwardedAndReparsedTableIsTheSame) {
    using namespace std::string_literals;
    const std::string fixed[] = {
        Block("DT_Common=C:\\Common\0DT_Plugins=C:\\P\\\0=e\0x\0"s),
        Block("A=B=C\0A=\0"s),
        Block("D=C:\\" SJIS_SO "\0E=\x83\0F=\x83\\\\\0"s),
    };
    // 1252 is a single-byte code page, 932 and 936 are double-byte ones, so the same bytes divide
    // into characters differently.
    for (unsigned int codePage : {1252u, 932u, 936u}) {
        CodePageScope scope(codePage);
        for (const std::string& block : fixed)
            EXPECT_TRUE(roundtrip::RoundTripHolds(block.c_str())) << codePage;
        // Seeded with the code page, so the sequence repeats from run to run and the block number
        // in a failure message is enough to find the block again.
        std::mt19937 random(codePage);
        for (int i = 0; i < 300; ++i) {
            const std::string block = RandomBlock(random);
            ASSERT_TRUE(roundtrip::RoundTripHolds(block.c_str())) << codePage << " block #" << i;
        }
    }
}

} // namespace
