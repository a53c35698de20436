// SPDX-License-Identifier: MIT
// The German pack is built from its PO file. Read through the manager's own parser, it must
// hold exactly the texts of the pack as it was written by hand before the PO file took its
// place (kqrs3260.de.lang.before): a change of text in the PO file shows up here and is made
// on purpose, in both files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "LanguagePack.h"

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GermanPack, BuiltFromThePoFileHoldsEveryTextOfTheHandWrittenPack) {
    const std::string built = ReadFile(PB_BUILT_PACK);
    const std::string before = ReadFile(PB_PACK_BEFORE);
    ASSERT_FALSE(built.empty()) << PB_BUILT_PACK;
    ASSERT_FALSE(before.empty()) << PB_PACK_BEFORE;
    LanguagePack fromPo, handWritten;
    fromPo.ParseText(built.data(), built.size());
    handWritten.ParseText(before.data(), before.size());

    // Texts the module gained after the pack moved to its PO file.
    const std::map<uint32_t, const char*> added = {{0x90075u, "Voreinstellungen"}};
    ASSERT_EQ(handWritten.GetCount(), 17u);
    EXPECT_EQ(fromPo.GetCount(), handWritten.GetCount() + added.size());
    for (uint32_t module : {0u, 9u, 12u})
        for (uint32_t id = 0; id <= 0xFFFF; ++id) {
            const uint32_t fullId = module << 16 | id;
            const char* expected = handWritten.Find(fullId);
            const char* got = fromPo.Find(fullId);
            if (auto later = added.find(fullId); later != added.end()) {
                ASSERT_NE(got, nullptr) << module << "." << id;
                EXPECT_STREQ(got, later->second);
                continue;
            }
            if (!expected) {
                EXPECT_EQ(got, nullptr) << module << "." << id;
                continue;
            }
            ASSERT_NE(got, nullptr) << module << "." << id;
            EXPECT_STREQ(got, expected) << module << "." << id;
        }
}

} // namespace
