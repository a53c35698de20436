// SPDX-License-Identifier: MIT
#include "ResourceManager.h"
#include "LanguagePack.h"
#include "TextConversion.h"
#include "module/dllacces.h"
#include "platform/crt/kqcrt.h"
#include "tests/foundation/CodePageScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iconv.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The manager of this process with two registered stand-in modules: module 9 with the
// presets bar's real resources, module 12 with a table of its own.
class ResourceManagerTest : public ::testing::Test {
protected:
    // The modules are opened first because their handles come from addresses inside them. Module
    // 12 is registered as 0x1000C, yet its texts are asked for with 0x000C in the upper half of
    // the id: the bits above the low 16 take no part in the lookup.
    void SetUp() override {
        ASSERT_EQ(nine.open("module9.dll", 0), 0);
        ASSERT_EQ(twelve.open("module12.dll", 0), 0);
        nineInstance = KqInstanceOf(nine);
        twelveInstance = KqInstanceOf(twelve);
        manager = ResourceManager::Acquire();
        ASSERT_NE(manager, nullptr);
        ResourceManager::SetLanguage(nullptr);
        ASSERT_EQ(manager->RegisterModule(nineInstance, 9), KQ_OK);
        ASSERT_EQ(manager->RegisterModule(twelveInstance, 0x1000C), KQ_OK);
    }
    // The language is static state that would carry over into the next test, so it is reset here.
    // Release has to return 0, which shows that no test kept a reference to the manager. The
    // modules are members and so stay open until after this.
    void TearDown() override {
        ResourceManager::SetLanguage(nullptr);
        EXPECT_EQ(manager->Release(), 0u);
    }
    // Gets the module's handle from an address that lies inside it, that of its resources entry
    // point.
    static HINSTANCE KqInstanceOf(DLLAccess& module) {
        return KqInstanceOfAddress(module.getEntryPoint(KQ_MODULE_RESOURCES_ENTRY));
    }
    // Loads a text and checks that the returned length is that of the written string. The buffer
    // is filled with 'z' beforehand, so a missing terminator shows up as a wrong length instead of
    // being hidden by old zeros. The size must be 1 to 256: with 0 nothing is written, and strlen
    // would find no end.
    std::string Text(uint32_t id, int32_t size = 256) {
        char buffer[256];
        std::memset(buffer, 'z', sizeof buffer);
        const int32_t n = manager->LoadString(id, buffer, size);
        EXPECT_EQ(n, static_cast<int32_t>(std::strlen(buffer))) << std::hex << id;
        return buffer;
    }

    DLLAccess nine, twelve;
    HINSTANCE nineInstance = nullptr, twelveInstance = nullptr;
    ResourceManager* manager = nullptr;
};

TEST_F(ResourceManagerTest, ServesTheStringTableOfModuleNine) {
    // Indexed by string number less 100. The upper half of an id is the module and the lower half
    // the number, so 0x00090000 | 100 is 0x00090064, "Visual Presets", and 117 is the last entry.
    const char* expected[] = {"Visual Presets",
                              "Open &Visual Presets",
                              "Folders",
                              "&Add To Presets...",
                              "&Organize Presets...",
                              "Save &Current Place",
                              "E&xport '%s'",
                              "&Scan '%s'",
                              "&New Folder...",
                              "&Play",
                              "&Delete",
                              "E&xport Preset...",
                              "&Edit...",
                              "&New",
                              "E&xport Folder...",
                              "&Save %s As...",
                              "Edit",
                              "Presets"};
    for (uint32_t id = 100; id <= 117; ++id)
        EXPECT_EQ(Text(0x00090000u | id), expected[id - 100]) << id;
    // 0x76 is 118, one past the table's last string.
    EXPECT_EQ(Text(0x00090076u), "");
    EXPECT_EQ(Text(0x00000064u), "") << "module 0 has nothing registered";
}

TEST_F(ResourceManagerTest, EachModuleIsServedFromItsOwnTable) {
    EXPECT_EQ(Text(0x000C0064u), "Twelve");
    EXPECT_EQ(Text(0x00090064u), "Visual Presets");
    // Module 9 has a bitmap with this number; a lookup in module 12 must not fall through to it.
    EXPECT_EQ(manager->LoadBitmap(0x000C006Bu), nullptr);
    // Unregistering takes away the strings and the bitmaps of this module and leaves module 12
    // served. A second attempt with the same handle fails, since it is no longer registered.
    EXPECT_EQ(manager->UnregisterModule(nineInstance), KQ_OK);
    EXPECT_EQ(Text(0x00090064u), "");
    EXPECT_EQ(manager->LoadBitmap(0x0009006Bu), nullptr);
    EXPECT_EQ(Text(0x000C0064u), "Twelve");
    EXPECT_EQ(manager->UnregisterModule(nineInstance), KQ_E_FAIL);
    // A handle that is no module has no table to register.
    int notAModule = 0;
    EXPECT_EQ(manager->RegisterModule(reinterpret_cast<HINSTANCE>(&notAModule), 5), KQ_E_FAIL);
}

TEST_F(ResourceManagerTest, BitmapIsTheEighteenSquareNoteListOnMagenta) {
    HKQBITMAP bitmap = manager->LoadBitmap(0x0009006Bu);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 18);
    EXPECT_EQ(bitmap->height, 18);
    EXPECT_EQ(bitmap->bitsPerPixel, 8);
    const uint8_t* file = bitmap->fileBytes;
    // The smallest size of such a file: 14 bytes of file header, 40 of info header, 256 palette
    // entries of 4 bytes, and 18 rows of 18 pixels padded to 20 bytes, 1438 in all.
    ASSERT_GE(bitmap->fileSize, 14u + 40u + 1024u + 20u * 18u);
    // Bytes 46 and 47 are the low half of the info header's count of colours used.
    EXPECT_EQ(file[46] | file[47] << 8, 256) << "a full palette";
    // The offset of the pixels is stored at byte 10, low byte first. Two bytes are enough here:
    // headers and a full palette end at 1078.
    const uint32_t pixels = file[10] | file[11] << 8;
    const uint8_t* palette = file + 54;
    // The corners are background: magenta, stored blue, green, red.
    const uint8_t corner = file[pixels];
    EXPECT_EQ(palette[corner * 4 + 0], 255);
    EXPECT_EQ(palette[corner * 4 + 1], 0);
    EXPECT_EQ(palette[corner * 4 + 2], 255);
    // Counts the pixels that differ from the background, so that a blank picture fails. Rows are
    // 20 bytes apart, but x stops at 18 to leave out the two padding bytes.
    int drawn = 0;
    for (uint32_t row = 0; row < 18; ++row)
        for (uint32_t x = 0; x < 18; ++x)
            drawn += file[pixels + row * 20 + x] != corner;
    EXPECT_GT(drawn, 40);
    // 0x64 is the number of a string; strings and bitmaps are looked up separately.
    EXPECT_EQ(manager->LoadBitmap(0x00090064u), nullptr);
}

TEST_F(ResourceManagerTest, TheBitmapComesAtTheSizeOfTheScreen) {
    // Design pixels per screen pixel, times 100; no toolkit in this process means 100.
    struct Case {
        // The switch is at 150 exactly: 149 still gives the small picture, and 300 gives nothing
        // larger than 36.
        int32_t factor;
        int32_t side;
    } cases[] = {{0, 18}, {100, 18}, {125, 18}, {149, 18}, {150, 36}, {200, 36}, {300, 36}};
    for (const Case& c : cases) {
        ResourceManager::OverrideScreenPixelFactor(c.factor);
        HKQBITMAP bitmap = manager->LoadBitmap(0x0009006Bu);
        ASSERT_NE(bitmap, nullptr) << c.factor;
        EXPECT_EQ(bitmap->width, c.side) << c.factor;
        EXPECT_EQ(bitmap->height, c.side) << c.factor;
        EXPECT_EQ(bitmap->bitsPerPixel, 8);
        // Both sizes are the same picture: the large one's top left quarter pixel by pixel
        // is the small one's top left pixel (magenta background).
        const uint8_t* file = bitmap->fileBytes;
        const uint32_t pixels = file[10] | file[11] << 8;
        // Rows are padded to a multiple of four bytes: 18 becomes 20, 36 stays 36.
        const uint32_t stride = (static_cast<uint32_t>(c.side) + 3) & ~3u;
        const uint8_t* palette = file + 54;
        // With a positive height the rows are stored from the bottom up, so the last stored row is
        // the top of the picture. For side 18 it starts 17 * 20 = 340 bytes into the pixels.
        const uint8_t top = file[pixels + (c.side - 1) * stride];
        EXPECT_EQ(palette[top * 4 + 1], 0) << "magenta";
        EXPECT_EQ(palette[top * 4 + 2], 255) << "magenta";
    }
    // The factor is static and the fixture does not reset it, so it would otherwise reach later
    // tests.
    ResourceManager::OverrideScreenPixelFactor(0);
}

TEST_F(ResourceManagerTest, TextsAreCutToTheBufferAtACharacterBoundary) {
    // The size counts the terminator: 7 holds the six letters of "Visual" and the zero, 1 holds
    // the zero alone.
    EXPECT_EQ(Text(0x00090064u, 7), "Visual");
    EXPECT_EQ(Text(0x00090064u, 1), "");
    char untouched[4] = "abc";
    // With size 0 there is no room even for a terminator, so the buffer must stay as it was. This
    // calls LoadString directly because Text needs a terminated result.
    EXPECT_EQ(manager->LoadString(0x00090064u, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");

    // Both characters of this text take two bytes in page 932, so the whole needs 5 with the
    // terminator. Size 4 leaves three bytes, enough for one character and half of another, and the
    // half is dropped. Size 2 leaves one byte, which holds no whole character.
    CodePageScope japanese(932);
    ASSERT_TRUE(ResourceManager::SetLanguage("xt"));
    EXPECT_EQ(Text(0x00090074u), "\x95\xd2\x8f\x57");
    EXPECT_EQ(Text(0x00090074u, 4), "\x95\xd2") << "the second character does not fit";
    EXPECT_EQ(Text(0x00090074u, 3), "\x95\xd2");
    EXPECT_EQ(Text(0x00090074u, 2), "");
}

// A pack's text replaces the built-in one if both list the same conversions in the same order;
// otherwise the built-in text is served. A caller that formats with the text would else read
// arguments of the wrong type or ones that were not passed.
TEST_F(ResourceManagerTest, LanguagePackTextsAreTakenOnlyWithTheBuiltInConversions) {
    CodePageScope western(1252);
    ASSERT_TRUE(ResourceManager::SetLanguage("xt"));
    // For 0x66 the pack's "%%" prints a percent sign and takes no argument, so it matches
    // "Folders", which has no conversion. For 0x6A two %s stand against one, and the pack's text
    // is refused.
    const struct {
        uint32_t id;
        const char* expected;
    } cases[] = {
        {0x00090064u, "Overridden caption"},
        {0x00090066u, "100%% folders"},      // no conversion, like "Folders"
        {0x00090067u, "&Add To Presets..."}, // "% o" is a conversion
        {0x0009006Au, "E&xport '%s'"},       // two %s
        {0x0009006Bu, "&Scan '%s'"},         // %d for %s
        {0x00090073u, "Keep %s safe"},       // one %s, as built in
        {0x0009006Cu, "padded"},
        {0x0009006Du, "Spiel"},
        {0x00090070u, "Later line wins"},
        {0x0009006Eu, "&Delete"}, // not UTF-8
        {0x0009006Fu, "Gr\\xfc"}, // no escapes in packs
        {0x00090071u, "&New"},
        {0x000C0064u, "Zw\xf6lf"},             // the pack serves module 12 too
        {0x00090065u, "Open &Visual Presets"}, // the pack has no line for it
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.id), c.expected) << std::hex << c.id;
}

TEST_F(ResourceManagerTest, GermanPackInTheWesternCodePage) {
    CodePageScope western(1252);
    ASSERT_TRUE(ResourceManager::SetLanguage("de"));
    EXPECT_EQ(Text(0x00090064u), "Visuelle Voreinstellungen");
    // The literal is split because a hex escape runs on over all hex digits: without the break the
    // following "ff" would belong to it.
    EXPECT_EQ(Text(0x00090065u), "&Visuelle Voreinstellungen \xf6"
                                 "ffnen");
    EXPECT_EQ(Text(0x0009006Au), "'%s' e&xportieren");
    EXPECT_EQ(Text(0x00090074u), "Bearbeiten");
    {
        // The code page has no o-umlaut: the built-in text is served, not a damaged one.
        CodePageScope japanese(932);
        // The choice is made text by text and follows the code page in force at the call. The pack
        // stays selected, and its caption, being plain ASCII, is still served in page 932.
        EXPECT_EQ(Text(0x00090065u), "Open &Visual Presets");
        EXPECT_EQ(Text(0x00090064u), "Visuelle Voreinstellungen");
    }
    ASSERT_TRUE(ResourceManager::SetLanguage(""));
    EXPECT_EQ(Text(0x00090064u), "Visual Presets");
}

// A text that is blank after trimming, or holds a control character anywhere, counts as no text at
// all. It neither replaces the built-in one nor cancels an earlier good line for the same id. CR,
// LF and CR LF all end a line.
TEST_F(ResourceManagerTest, EmptyTextsAndControlCharactersLeaveTheBuiltInText) {
    ASSERT_TRUE(ResourceManager::SetLanguage("xc"));
    const struct {
        uint32_t id;
        const char* expected;
    } cases[] = {
        {0x00090064u, "Visual Presets"},       // nothing after '='
        {0x00090074u, "Edit"},                 // blanks only, then CR LF
        {0x00090065u, "Open &Visual Presets"}, // a tab inside
        {0x00090066u, "Folders"},              // a bell at the end
        {0x00090067u, "&Add To Presets..."},   // U+0085, a control of the upper half
        {0x00090068u, "&Organize Presets..."}, // DEL alone
        {0x0009006Fu, "E&xport Preset..."},    // a control before the text
        {0x00090071u, "Neu"},                  // a later empty line takes nothing away
        {0x00090069u, "CR only"},
        {0x0009006Cu, "after a CR"},
        {0x0009006Du, "&Play"}, // empty, ended by a CR alone
        {0x0009006Eu, "CRLF"},
        {0x00090072u, "two CRs"},
        {0x00090070u, "last"},
    };
    // UTF-8 can encode U+0085, so with page 65001 its refusal must come from the check for control
    // characters and not from a failed conversion. The expected texts are ASCII and so the same in
    // both pages.
    for (unsigned int page : {1252u, 65001u}) {
        CodePageScope scope(page);
        for (const auto& c : cases)
            EXPECT_EQ(Text(c.id), c.expected) << page << " " << std::hex << c.id;
    }
}

TEST(ResourceManagerLanguage, OnlyPlainTagsCanNameAPack) {
    // Letters, '-' and '_' pass; dots and slashes, which could lead out of the directory given to
    // Read, do not. The limit is 16 characters: the tag ending in "p" has 16, the one ending in
    // "q" has 17.
    const struct {
        const char* tag;
        bool valid;
    } cases[] = {{"de", true},
                 {"pt_BR", true},
                 {"zh-Hant", true},
                 {"../de", false},
                 {"de/x", false},
                 {"a.b", false},
                 {"", false},
                 {nullptr, false},
                 {"abcdefghijklmnop", true},
                 {"abcdefghijklmnopq", false}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguagePack::IsValidTag(c.tag), c.valid) << (c.tag ? c.tag : "(null)");
    EXPECT_FALSE(ResourceManager::SetLanguage("../../etc/passwd"));
    LanguagePack pack;
    // Read has to refuse such a tag too, since it can be called without going through SetLanguage.
    EXPECT_FALSE(pack.Read("./", "../x"));
}

TEST(LanguagePackText, LinesAndTheirLimits) {
    // The text alone has the permitted length, so the six bytes of "9.1 = " before it take the
    // line over the limit.
    const std::string longLine = "9.1 = " + std::string(LanguagePack::maxLineBytes, 'x') + "\n";
    // Keys are module and number in decimal: 9.100 is 0x00090064. The byte order mark is a literal
    // of its own so that its last escape does not take in the 9. The explicit length 3 keeps the
    // zero byte, which a plain literal would end at.
    const std::string text = "\xEF\xBB\xBF"
                             "9.100=first\r\n# 9.101 = comment\n  9.102\t=\tsecond  \n" +
                             longLine + "9.103 = " + std::string("a\0b", 3) + "\n9.104 = last";
    LanguagePack pack;
    pack.ParseText(text.data(), text.size());
    EXPECT_STREQ(pack.Find(0x00090064u), "first");
    EXPECT_EQ(pack.Find(0x00090065u), nullptr);
    EXPECT_STREQ(pack.Find(0x00090066u), "second");
    EXPECT_EQ(pack.Find(0x00090001u), nullptr) << "an over-long line is dropped";
    EXPECT_EQ(pack.Find(0x00090067u), nullptr) << "a zero byte inside a text";
    // The last line counts although no line end follows it.
    EXPECT_STREQ(pack.Find(0x00090068u), "last");
    EXPECT_EQ(pack.GetCount(), 3u);
}

TEST(FormatConversions, ListsEveryConversionAndRefusesBrokenOnes) {
    // The list joins the conversions with their flags, widths and length modifiers, so comparing
    // two lists compares argument types as well. "%%" adds nothing. In "50% off" the blank is a
    // flag and the 'o' the conversion, which gives "% o".
    const struct {
        const char* text;
        bool ok;
        const char* list;
    } cases[] = {
        {"E&xport '%s'", true, "%s"}, {"no format", true, ""},  {"100%%", true, ""},
        {"%d and %s", true, "%d%s"},  {"%-10s", true, "%-10s"}, {"%ls", true, "%ls"},
        {"%n", true, "%n"},           {"50% off", true, "% o"}, {"end %", false, ""},
        {"%1$s", false, ""},          {"%y", false, ""},        {"%.*s", true, "%.*s"},
    };
    for (const auto& c : cases) {
        char list[32] = "junk";
        EXPECT_EQ(FormatConversions(c.text, list, sizeof list), c.ok) << c.text;
        // After a failure the content of the list is not checked, and callers should not rely on
        // it.
        if (c.ok) {
            EXPECT_STREQ(list, c.list) << c.text;
        }
    }
    // "%s%s" needs five bytes with its terminator. A list that does not fit is a failure and not
    // cut short, since a shortened list could equal that of a different text.
    char tiny[3];
    EXPECT_FALSE(FormatConversions("%s%s", tiny, sizeof tiny));
}

// The system's converter reads forms beyond U+10FFFF as characters; they are no UTF-8.
TEST(TextConversion, FormsBeyondUnicodeAreNoCharacters) {
    for (unsigned int codePage : {65001u, 1252u}) {
        // F4 90 80 80 would be U+110000, one past the last code point. With true as the last
        // argument any piece that cannot be converted makes the result null; with false it becomes
        // '?'. F4 cannot be followed by 90, so the four bytes are four pieces and give four
        // question marks.
        EXPECT_EQ(ConvertUtf8ToCodePage("a\xf4\x90\x80\x80z", 6, codePage, true), nullptr);
        char* text = ConvertUtf8ToCodePage("a\xf4\x90\x80\x80z\xf8", 7, codePage, false);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "a????z?") << codePage;
        // The caller owns the converted text and returns it with kq_free.
        kq_free(text);
    }
}

TEST(TextConversion, CutsEndOnAWholeCharacterInEveryCodePage) {
    // The size includes the terminator. In page 932 the second byte of 83 5C has the value of an
    // ASCII backslash, so a cut has to be found by walking from the start: size 4 leaves three
    // bytes, and the lone 83 is dropped.
    struct Case {
        unsigned int codePage;
        const char* text;
        int32_t size;
        const char* expected;
    } cases[] = {
        {65001, "a\xd0\x96", 3, "a"},            // a two-byte sequence does not fit
        {65001, "a\xd0\x96", 4, "a\xd0\x96"},
        {65001, "\xe6\x97\xa5\xe6\x9c\xac", 6, "\xe6\x97\xa5"},
        {65001, "\xf0\x9f\x8e\xb5!", 4, ""},     // the emoji needs four bytes and the NUL
        {65001, "\xf0\x9f\x8e\xb5!", 6, "\xf0\x9f\x8e\xb5!"},
        {932, "\x83\x5c\x83\x5c", 4, "\x83\x5c"},
        {1252, "caf\xe9s", 5, "caf\xe9"},
    };
    for (const Case& c : cases) {
        char buffer[16];
        const int32_t written = CopyCut(c.text, buffer, c.size, c.codePage);
        EXPECT_STREQ(buffer, c.expected) << c.codePage << " size " << c.size;
        EXPECT_EQ(written, static_cast<int32_t>(std::strlen(c.expected)));
    }
}

TEST(TextConversion, CodePagesAndUnpairedSurrogates) {
    char* text = ConvertUtf8ToCodePage("\xe7\xb7\xa8", 3, 932, true);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "\x95\xd2");
    kq_free(text);
    // Page 932 has no o-umlaut, so the strict conversion gives null. The loose one puts a single
    // '?' for the character, not one for each of its two bytes.
    EXPECT_EQ(ConvertUtf8ToCodePage("\xc3\xb6", 2, 932, true), nullptr);
    text = ConvertUtf8ToCodePage("a\xc3\xb6z", 4, 932, false);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "a?z");
    kq_free(text);
    // A high surrogate with no low one after it becomes U+FFFD, EF BF BD in UTF-8, and the 'b'
    // behind it must not be swallowed as its partner.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    text = Utf16ToUtf8(lone);
    EXPECT_STREQ(text, "a\xef\xbf\xbd"
                       "b");
    kq_free(text);
    // In UTF-16 this is the pair D83C DFB5; it has to come out as one character of four bytes, not
    // as two of three bytes.
    text = Utf16ToUtf8(u"\U0001F3B5");
    EXPECT_STREQ(text, "\xf0\x9f\x8e\xb5");
    kq_free(text);
}

// The code page's bytes read back as UTF-8 by the system's converter, or "" when it refuses.
std::string ReadBack(const std::string& bytes, unsigned int codePage) {
    iconv_t converter = iconv_open("UTF-8", ConverterNameOfCodePage(codePage));
    if (converter == reinterpret_cast<iconv_t>(-1))
        return "";
    std::string in = bytes, out(bytes.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    // A return of -1 is the one sign of failure; other values count inexact conversions. A lone
    // lead byte is an incomplete character and fails, so the sweep below goes on to try two bytes.
    const bool ok = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    return ok && inLeft == 0 ? out.substr(0, out.size() - outLeft) : "";
}

// Characters in valid UTF-8.
size_t CharacterCount(const std::string& utf8) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx; counting the others counts each character once,
    // at its first byte.
    for (char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// What the converter must make of one to two bytes of UTF-8 followed by ASCII or nothing: each
// character as itself, and one '?' for each ill-formed piece (the longest start of a character,
// else a single byte), so that no byte after a broken piece is swallowed with it.
struct Piece {
    std::string utf8;
    bool wellFormed;
};
// Splits from the left, and each step takes at least one byte. E7 B7 before a blank is one broken
// piece, the start of a longer character; E0 80 is two, since 80 cannot follow E0; C3 before a
// letter is one, and the letter stays.
std::vector<Piece> PiecesOf(const std::string& s) {
    std::vector<Piece> pieces;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // At the end of the input next is 0, which is no continuation byte, so a lead byte there
        // stands alone.
        const auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        const bool continues = (next & 0xC0) == 0x80;
        size_t n = 1;
        bool wellFormed = b < 0x80;
        // C0 and C1 are left out: they could only start overlong forms of ASCII.
        if (b >= 0xC2 && b <= 0xDF && continues) {
            n = 2;
            wellFormed = true;
        } else if (b >= 0xE0 && b <= 0xF4 && continues) {
            // The second byte is limited after four lead bytes: below A0 after E0 and below 90
            // after F0 the form is overlong, above 9F after ED it is a surrogate, and above 8F
            // after F4 it lies beyond U+10FFFF.
            const bool secondFits = !(b == 0xE0 && next < 0xA0) && !(b == 0xED && next > 0x9F) &&
                                    !(b == 0xF0 && next < 0x90) && !(b == 0xF4 && next > 0x8F);
            n = secondFits ? 2 : 1; // the sweep never completes a longer character
        }
        pieces.push_back({s.substr(i, n), wellFormed});
        i += n;
    }
    return pieces;
}

// Converts each sequence loosely and strictly, then compares the loose output with the pieces that
// PiecesOf expects, using ReadBack as an independent judge of the page's codes. The strict result
// must be null exactly when a '?' had to stand in for something, and otherwise equal the loose
// one.
TEST(TextConversion, EverySequenceOfOneAndTwoBytesInEveryCodePage) {
    const std::string prefix = "\x03Mix ", suffix = " ok";
    for (unsigned int page : {932u, 936u, 949u, 950u, 1252u, 65001u}) {
        std::vector<std::string> faults;
        int nearest = 0;
        // A second byte of 0 stands for a sequence of one byte, so no zero byte enters the input.
        // That makes 255 * 256 sequences, each in three places.
        for (int first = 1; first < 256; ++first)
            for (int second = 0; second < 256; ++second) {
                std::string sequence(1, static_cast<char>(first));
                if (second)
                    sequence += static_cast<char>(second);
                const struct {
                    const char* where;
                    std::string input;
                } placings[] = {{"alone", sequence},
                                {"at the end", prefix + sequence},
                                {"inside", prefix + sequence + suffix}};
                for (const auto& placing : placings) {
                    const std::string& input = placing.input;
                    // A block of exactly the input's size, without a terminator to stop at.
                    std::unique_ptr<char[]> block(new char[input.size()]);
                    std::memcpy(block.get(), input.data(), input.size());
                    char* loose = ConvertUtf8ToCodePage(block.get(), input.size(), page, false);
                    char* strict = ConvertUtf8ToCodePage(block.get(), input.size(), page, true);
                    std::string fault;
                    // Set once a '?' in the output replaces something; strict must then refuse the
                    // input.
                    bool lacking = false;
                    if (!loose) {
                        fault = "nothing came out";
                    } else {
                        // Walk the output piece by piece.
                        std::string rest = loose;
                        for (const Piece& piece : PiecesOf(input)) {
                            if (!piece.wellFormed || piece.utf8.size() == 1) {
                                const char expected = piece.wellFormed ? piece.utf8[0] : '?';
                                lacking |= !piece.wellFormed;
                                if (rest.empty() || rest[0] != expected) {
                                    fault = "a piece was not where it belongs";
                                    break;
                                }
                                rest.erase(0, 1);
                                continue;
                            }
                            // A character of two bytes: its code in the page, the code of
                            // the page's nearest character, or '?'.
                            size_t taken = 0;
                            // An exact match is looked for first, one byte before two: o-umlaut is
                            // the single byte F6 in page 1252 but two bytes in page 65001.
                            for (size_t n = 1; n <= 2 && n <= rest.size() && !taken; ++n)
                                if (ReadBack(rest.substr(0, n), page) == piece.utf8)
                                    taken = n;
                            for (size_t n = 1; n <= 2 && n <= rest.size() && !taken; ++n) {
                                const std::string read = ReadBack(rest.substr(0, n), page);
                                // The '?' is excluded because it reads back as one character
                                // itself; it would pass for a nearest character and lacking would
                                // stay false. A nearest character does not set lacking, so strict
                                // has to accept it.
                                if (rest[0] != '?' && CharacterCount(read) == 1) {
                                    taken = n;
                                    ++nearest;
                                }
                            }
                            if (!taken && !rest.empty() && rest[0] == '?') {
                                taken = 1;
                                lacking = true;
                            }
                            if (!taken) {
                                fault = "a character was not where it belongs";
                                break;
                            }
                            rest.erase(0, taken);
                        }
                        // Every piece has been matched by now, so bytes still left have no source
                        // in the input.
                        if (fault.empty() && !rest.empty())
                            fault = "more came out than went in";
                    }
                    // Equal values are the two wrong outcomes: a result although something was
                    // lacking, or null although nothing was.
                    if (fault.empty() && (strict != nullptr) == lacking)
                        fault = lacking ? "strict took a text it cannot hold"
                                        : "strict refused a text it can hold";
                    if (fault.empty() && strict && std::strcmp(strict, loose) != 0)
                        fault = "strict and loose differ";
                    kq_free(loose);
                    kq_free(strict);
                    // Twelve faults per page are kept, so that a general failure does not flood
                    // the report.
                    if (!fault.empty() && faults.size() < 12) {
                        char hex[8];
                        std::snprintf(hex, sizeof hex, "%02X %02X", first, second);
                        faults.push_back(std::to_string(page) + ": " + hex + " " + placing.where +
                                         ": " + fault);
                    }
                }
            }
        std::string report;
        for (const std::string& f : faults)
            report += f + "\n";
        EXPECT_TRUE(faults.empty()) << report;
        // A character of this kind is counted once for each of its three placings, so the bound of
        // 24 allows at most seven of them per page.
        EXPECT_LT(nearest, 3 * 8) << page << ": only a few characters borrow another's code";
    }
}

} // namespace
