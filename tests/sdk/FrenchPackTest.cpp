// SPDX-License-Identifier: MIT
// The French pack, started with msginit from the template as the translators' guide says,
// is built from its PO file and holds each of its texts under the text's id.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "LanguagePack.h"

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FrenchPack, BuiltFromItsPoFileHoldsItsTexts) {
    const std::string built = ReadFile(PB_BUILT_FRENCH_PACK);
    ASSERT_FALSE(built.empty()) << PB_BUILT_FRENCH_PACK;
    LanguagePack pack;
    pack.ParseText(built.data(), built.size());
    EXPECT_EQ(pack.GetCount(), 18u);
    const struct {
        uint32_t id;
        const char* text;
    } cases[] = {{0x90066u, "Dossiers"}, {0x9006Du, "&Lire"}, {0x90074u, "Modifier"},
                 {0x90073u, "&Enregistrer %s sous..."}};
    for (const auto& c : cases) {
        const char* got = pack.Find(c.id);
        ASSERT_NE(got, nullptr) << std::hex << c.id;
        EXPECT_STREQ(got, c.text) << std::hex << c.id;
    }
}

} // namespace
