// SPDX-License-Identifier: MIT
// Feeds arbitrary pack files to the resource manager and asks it for every string of module 9,
// in a full buffer and in a short one. The input's first byte picks the code page, the second
// the short buffer's size; the rest is the pack file. A second reader, written here from the
// pack's line format, says which line the manager should have found for each id, so that
// every text served is either the built-in one or that line's text, converted, with the same
// format conversions as the built-in one, and cut on whole characters.
#include "fuzz/FuzzCheck.h"
#include "LanguagePack.h"
#include "ResourceManager.h"
#include "TextConversion.h"
#include "platform/kernel/kqkernel.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <iconv.h>
#include <map>
#include <string>

namespace {

const unsigned int codePages[] = {932, 936, 949, 950, 1252};
constexpr uint32_t firstId = 100, lastId = 116;

bool IsLead(unsigned int cp, unsigned char b) {
    switch (cp) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return false;
    }
}

// The longest whole-character prefix of text that fits `size` - 1 bytes.
std::string Cut(const std::string& text, std::size_t size, unsigned int cp) {
    std::size_t n = 0;
    while (n < text.size()) {
        const std::size_t step =
            IsLead(cp, static_cast<unsigned char>(text[n])) && n + 1 < text.size() ? 2 : 1;
        if (n + step > size - 1)
            break;
        n += step;
    }
    return text.substr(0, n);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// C0, DEL and the UTF-8 forms of U+0080..U+009F: a text holding one is no text for a menu.
bool HoldsControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80)
            return true;
    }
    return false;
}

bool Number(const std::string& line, std::size_t& i, uint32_t& value) {
    const std::size_t start = i;
    value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint32_t>(line[i] - '0');
        if (value > 0xFFFF)
            return false;
    }
    return i > start;
}

// Full id -> the text of the last usable line that names it. Lines end at LF, CRLF or CR.
std::map<uint32_t, std::string> ModelPack(const std::string& file) {
    std::map<uint32_t, std::string> texts;
    std::size_t pos = file.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < file.size()) {
        std::size_t nl = file.find_first_of("\r\n", pos);
        if (nl == std::string::npos)
            nl = file.size();
        const std::string line = file.substr(pos, nl - pos);
        pos = nl + (file.compare(nl, 2, "\r\n") == 0 ? 2 : 1);
        if (line.size() > LanguagePack::maxLineBytes)
            continue;
        std::size_t i = 0;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        uint32_t module = 0, id = 0;
        if (i == line.size() || line[i] == '#' || !Number(line, i, module) || i == line.size() ||
            line[i++] != '.' || !Number(line, i, id))
            continue;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size() || line[i++] != '=')
            continue;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        std::size_t e = line.size();
        while (e > i && IsBlank(line[e - 1]))
            --e;
        const std::string text = line.substr(i, e - i);
        if (text.empty() || HoldsControl(text))
            continue;
        texts[module << 16 | id] = text;
    }
    return texts;
}

// The pack text in the code page; false when a character has no place in it.
bool Convert(const std::string& utf8, unsigned int cp, std::string& out) {
    iconv_t cd = iconv_open(KqConverterName(cp), "UTF-8");
    CHECK(cd != reinterpret_cast<iconv_t>(-1));
    std::string buffer(utf8.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = &buffer[0];
    std::size_t outLeft = buffer.size();
    const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &o, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    out.assign(buffer.data(), static_cast<std::size_t>(o - buffer.data()));
    return ok && out.find('\0') == std::string::npos;
}

// What a text asks of its arguments: each conversion, "%%" left out. The built-in texts ask
// for nothing or for "%s", so this reads only the forms those can have.
std::string Conversions(const std::string& text) {
    std::string list;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        list += i + 1 < text.size() ? text.substr(i, 2) : "%";
        ++i;
    }
    return list;
}

std::string Directory() {
    Dl_info info;
    CHECK(dladdr(reinterpret_cast<void*>(&Directory), &info) && info.dli_fname);
    const char* slash = std::strrchr(info.dli_fname, '/');
    return slash ? std::string(info.dli_fname, static_cast<std::size_t>(slash - info.dli_fname + 1))
                 : std::string();
}

struct Manager {
    Manager() {
        HMODULE nine = LoadLibraryA("fuzzres9.dll");
        CHECK(nine);
        HINSTANCE instance = KqInstanceOfAddress(GetProcAddress(nine, "KQModuleResources"));
        manager = ResourceManager::Acquire();
        CHECK(manager && manager->RegisterModule(instance, 9) == KQ_OK);
        directory = Directory();
        // The built-in texts, for every code page.
        ResourceManager::SetLanguage("");
        for (unsigned int cp : codePages) {
            KqSetCodePage(cp);
            for (uint32_t id = firstId; id <= lastId; ++id) {
                char buffer[256];
                manager->LoadString(0x90000 | id, buffer, sizeof buffer);
                builtIn[cp][id] = buffer;
                CHECK(!builtIn[cp][id].empty());
            }
        }
    }
    ResourceManager* manager = nullptr;
    std::string directory;
    std::map<unsigned int, std::map<uint32_t, std::string>> builtIn;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Manager m;
    static unsigned runs = 0;
    if (size < 2)
        return 0;
    const unsigned int cp = codePages[data[0] % 5];
    const int32_t small = 1 + data[1] % 40;
    const std::string file(reinterpret_cast<const char*>(data + 2), size - 2);

    // The manager reads a pack again only when the language changes: two names take turns.
    const char* tag = (runs++ & 1) ? "fza" : "fzb";
    const std::string path = m.directory + "kqrs3260." + tag + ".lang";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    CHECK(out);
    CHECK(std::fwrite(file.data(), 1, file.size(), out) == file.size());
    CHECK(std::fclose(out) == 0);
    CHECK(ResourceManager::SetLanguage(tag));
    KqSetCodePage(cp);

    const std::map<uint32_t, std::string> pack = ModelPack(file);
    for (uint32_t id = firstId; id <= lastId; ++id) {
        const uint32_t fullId = 0x90000 | id;
        const std::string& builtIn = m.builtIn[cp][id];
        char buffer[256];
        std::memset(buffer, 0x55, sizeof buffer);
        const int32_t n = m.manager->LoadString(fullId, buffer, sizeof buffer);
        const std::string served(buffer);
        CHECK(n == static_cast<int32_t>(served.size()));

        std::string expected = builtIn;
        auto line = pack.find(fullId);
        std::string converted;
        if (line != pack.end() && Convert(line->second, cp, converted) &&
            Conversions(converted) == Conversions(builtIn))
            expected = converted;
        expected = Cut(expected, sizeof buffer, cp);
        CHECK(served == expected);
        CHECK(Conversions(served) == Conversions(builtIn) || served.size() == 255);

        char shortBuffer[64];
        std::memset(shortBuffer, 0x55, sizeof shortBuffer);
        const int32_t k = m.manager->LoadString(fullId, shortBuffer, small);
        CHECK(k >= 0 && k < small && shortBuffer[k] == 0);
        CHECK(shortBuffer[small] == 0x55);
        CHECK(std::string(shortBuffer) == Cut(served, static_cast<std::size_t>(small), cp));
    }
    // The pack parsed from memory holds the same last lines.
    LanguagePack parsed;
    parsed.ParseText(file.data(), file.size());
    for (const auto& entry : pack) {
        const char* text = parsed.Find(entry.first);
        CHECK(text && entry.second == text);
    }
    return 0;
}
