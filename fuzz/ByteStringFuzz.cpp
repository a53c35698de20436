// SPDX-License-Identifier: MIT
// Runs a script of byte-string, multibyte-helper and string-map operations decoded from the
// input against a plain model: a std::string for the bytes, the capacity the buffer rules
// give, a stepping function written from the code pages' lead-byte ranges and a std::map.
// The first byte picks the code page (932, 936 or 1252); every further operation is one
// byte of opcode followed by its arguments. Any difference aborts.
#include "fuzz/FuzzCheck.h"
#include "foundation/ByteString.h"
#include "foundation/HashMaps.h"
#include "foundation/Multibyte.h"
#include "platform/kernel/kqkernel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

unsigned int codePage = 1252;

bool IsLead(unsigned char b) {
    switch (codePage) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
        return b >= 0x81 && b <= 0xFE;
    default:
        return false;
    }
}

// The length of the character at s[i] in a terminated text (i before the terminator).
std::size_t Step(const std::string& s, std::size_t i) {
    const bool lead = IsLead(static_cast<unsigned char>(s[i]));
    return lead && i + 1 < s.size() && s[i + 1] != 0 ? 2 : 1;
}

// The text as a scan sees it: up to the first zero byte.
std::string Text(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

bool IsSpaceByte(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

long ModelFind(const std::string& bytes, int c, bool last) {
    const std::string text = Text(bytes);
    const unsigned char wanted = static_cast<unsigned char>(c);
    if (wanted == 0)
        // Without double-byte support the runtime's search finds the terminator itself.
        return codePage == 1252 ? static_cast<long>(text.size()) : -1;
    long found = -1;
    for (std::size_t i = 0; i < text.size(); i += Step(text, i)) {
        if (Step(text, i) == 1 && static_cast<unsigned char>(text[i]) == wanted) {
            found = static_cast<long>(i);
            if (!last)
                break;
        }
    }
    return found;
}

uint32_t ModelHash(const std::string& key) {
    uint32_t h = 0;
    for (std::size_t i = 0; i < key.size(); i += Step(key, i))
        h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(key[i])));
    return h;
}

class Script {
public:
    Script(const uint8_t* data, std::size_t size) : p(data), end(data + size) {}
    bool More() const { return p < end; }
    uint8_t Byte() { return p < end ? *p++ : 0; }
    // Up to `limit` bytes of the input, as they are (zero bytes included).
    std::string Bytes(std::size_t limit) {
        std::size_t n = std::min<std::size_t>(Byte() % (limit + 1), static_cast<std::size_t>(end - p));
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return s;
    }

private:
    const uint8_t* p;
    const uint8_t* end;
};

struct Modelled {
    ByteString s;
    std::string bytes;
    int32_t capacity = 0;
};

void CheckString(const ByteString& s, const std::string& bytes, int32_t capacity) {
    CHECK(s.reserved1 == 0 && s.reserved2 == 0);
    CHECK(s.length == static_cast<int32_t>(bytes.size()));
    CHECK(s.capacity == capacity);
    CHECK(s.length <= s.capacity);
    CHECK(std::memcmp(s.data, bytes.data(), bytes.size()) == 0);
    CHECK(s.data[s.length] == 0);
    if (s.capacity == 0) {
        CHECK(s.data == emptyBuffer && !s.ownsBuffer && emptyBuffer[0] == 0);
    } else {
        CHECK(s.data != emptyBuffer && s.ownsBuffer);
    }
}

// A fresh string of exactly its length (copies, Concat, Left, Right).
void CheckExact(const ByteString& s, const std::string& bytes) {
    CheckString(s, bytes, static_cast<int32_t>(bytes.size()));
}

// Assigning n bytes keeps a buffer that holds them and their terminator, else takes n + 1.
void ModelAssign(Modelled& m, const std::string& bytes) {
    if (m.capacity < static_cast<int32_t>(bytes.size()) + 1)
        m.capacity = static_cast<int32_t>(bytes.size()) + 1;
    m.bytes = bytes;
}

void ModelAppend(Modelled& m, const std::string& bytes) {
    const int32_t total = static_cast<int32_t>(m.bytes.size() + bytes.size());
    if (total > m.capacity)
        m.capacity = total;
    m.bytes += bytes;
}

void CheckScans(const ByteString& s) {
    const std::string text(s.c_str());
    const char* base = s.c_str();
    // Stepping, and the single-byte test at every character.
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t step = Step(text, i);
        CHECK(NextChar(base + i) == base + i + step);
        const int c = static_cast<unsigned char>(text[i]);
        CHECK(IsSingleByteChar(base + i, c) == (step == 1 ? 1 : 0));
        CHECK(IsSingleByteChar(base + i, c ^ 1) == 0);
        CHECK(IsWhiteSpaceChar(base + i) == (step == 1 && IsSpaceByte(static_cast<unsigned char>(c))));
        i += step;
    }
    CHECK(i == text.size());
    CHECK(NextChar(static_cast<const char*>(nullptr)) == nullptr);
    CHECK(FindChar(nullptr, 'a') == nullptr && FindLastChar(nullptr, 'a') == nullptr);
    CHECK(IsSingleByteChar(nullptr, 'a') == 0);
}

class Run {
public:
    explicit Run(Script& script) : in(script) {}

    void Execute() {
        while (in.More()) {
            const uint8_t op = in.Byte();
            Modelled& m = strings[op >> 7];
            Modelled& other = strings[(op >> 7) ^ 1];
            switch (op & 0x7F) {
            case 0: { // assign a terminated text, or null
                const std::string text = Text(in.Bytes(40));
                const bool null = text.empty() && (in.Byte() & 1);
                m.s.Assign(null ? nullptr : text.c_str());
                ModelAssign(m, text);
                break;
            }
            case 1: { // assign another string, or itself
                if (in.Byte() & 1) {
                    m.s.Assign(m.s);
                } else {
                    m.s.Assign(other.s);
                    ModelAssign(m, other.bytes);
                }
                break;
            }
            case 2: { // assign a text that lies in the string's own buffer
                const std::size_t text = std::string(m.s.c_str()).size();
                const std::size_t skip = text ? in.Byte() % (text + 1) : 0;
                const std::string expected = Text(m.bytes).substr(skip);
                m.s.Assign(m.s.c_str() + skip);
                ModelAssign(m, expected);
                break;
            }
            case 3: { // append a terminated text, or null
                if (in.Byte() % 8 == 0) {
                    m.s.Append(static_cast<const char*>(nullptr));
                    break;
                }
                const std::string text = Text(in.Bytes(40));
                m.s.Append(text.c_str());
                ModelAppend(m, text);
                break;
            }
            case 4: { // append counted bytes, zero bytes included
                const std::string bytes = in.Bytes(40);
                m.s.Append(static_cast<int32_t>(bytes.size()), bytes.data());
                ModelAppend(m, bytes);
                break;
            }
            case 5: { // append the string to itself, while that keeps it small
                if (m.bytes.size() > 4096)
                    break;
                const std::string copy = m.bytes;
                m.s.Append(m.s.length, m.s.data);
                ModelAppend(m, copy);
                break;
            }
            case 6:
                m.s.Empty();
                m.bytes.clear();
                m.capacity = 0;
                break;
            case 7:
            case 8: { // Left and Right, and sometimes keep the result
                const int32_t n = in.Byte() % 48;
                const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), m.bytes.size());
                const bool left = (op & 0x7F) == 7;
                ByteString part = left ? m.s.Left(n) : m.s.Right(n);
                const std::string expected =
                    left ? m.bytes.substr(0, k) : m.bytes.substr(m.bytes.size() - k);
                CheckExact(part, expected);
                if (in.Byte() & 1) {
                    m.s = part;
                    ModelAssign(m, expected);
                }
                break;
            }
            case 9: { // Find and ReverseFind of a byte, as an unsigned or a signed character
                const uint8_t b = in.Byte();
                const int c = (b & 1) ? static_cast<signed char>(b) : b;
                CHECK(m.s.Find(c) == ModelFind(m.bytes, c, false));
                CHECK(m.s.ReverseFind(c) == ModelFind(m.bytes, c, true));
                break;
            }
            case 10: { // write into the buffer and release it
                const int32_t n = in.Byte() % 64;
                const std::string written = in.Bytes(static_cast<std::size_t>(std::max(m.capacity, n)));
                char* buffer = m.s.GetBuffer(n);
                m.capacity = std::max(m.capacity, n);
                // The text is kept across the growth.
                CHECK(std::memcmp(buffer, m.bytes.data(), m.bytes.size()) == 0 &&
                      buffer[m.bytes.size()] == 0);
                if (m.capacity == 0)
                    break;
                const std::size_t w = std::min(written.size(), static_cast<std::size_t>(m.capacity));
                std::memcpy(buffer, written.data(), w);
                buffer[w] = 0;
                if (in.Byte() & 1) {
                    m.s.ReleaseBuffer(-1);
                    m.bytes = Text(written.substr(0, w));
                } else {
                    const std::size_t keep = w ? in.Byte() % (w + 1) : 0;
                    m.s.ReleaseBuffer(static_cast<int32_t>(keep));
                    m.bytes = written.substr(0, keep);
                }
                break;
            }
            case 11: { // TrimLeft
                const std::string text = Text(m.bytes);
                std::size_t skip = 0;
                while (skip < text.size() && Step(text, skip) == 1 &&
                       IsSpaceByte(static_cast<unsigned char>(text[skip])))
                    ++skip;
                m.s.TrimLeft();
                m.bytes.erase(0, skip);
                break;
            }
            case 12: { // TrimRight, over every byte of the length: a zero byte is no space
                const std::string& text = m.bytes;
                std::size_t run = std::string::npos;
                for (std::size_t i = 0; i < text.size(); i += Step(text, i)) {
                    const bool space =
                        Step(text, i) == 1 && IsSpaceByte(static_cast<unsigned char>(text[i]));
                    if (!space)
                        run = std::string::npos;
                    else if (run == std::string::npos)
                        run = i;
                }
                m.s.TrimRight();
                if (run != std::string::npos)
                    m.bytes.resize(run);
                break;
            }
            case 13: { // Concat with a string or a text, and copy construction
                const uint8_t how = in.Byte() % 3;
                if (how == 0) {
                    CheckExact(ByteString::Concat(m.s, other.s), m.bytes + other.bytes);
                } else if (how == 1) {
                    const std::string text = Text(in.Bytes(40));
                    CheckExact(ByteString::Concat(m.s, text.c_str()), m.bytes + text);
                    CheckExact(ByteString::Concat(m.s, static_cast<const char*>(nullptr)), m.bytes);
                } else {
                    ByteString copy(m.s);
                    CheckExact(copy, m.bytes);
                    ByteString fromText(m.s.c_str());
                    CheckExact(fromText, Text(m.bytes));
                    ByteString fromNull(static_cast<const char*>(nullptr));
                    CheckExact(fromNull, std::string());
                }
                break;
            }
            case 14:
                CheckScans(m.s);
                break;
            case 15: { // the string as a map key
                const std::string key = Text(m.bytes);
                CHECK(StringMap::Hash(key.c_str()) == ModelHash(key));
                ByteString* slot = map.FindOrAdd(key.c_str());
                CHECK(slot != nullptr);
                if (!model.count(key))
                    order.push_back(key);
                const std::string value = Text(in.Bytes(16));
                *slot = value.c_str();
                model[key] = value;
                ByteString found;
                CHECK(map.Lookup(key.c_str(), found) == 1 && value == found.c_str());
                break;
            }
            default:
                break;
            }
            CheckString(strings[0].s, strings[0].bytes, strings[0].capacity);
            CheckString(strings[1].s, strings[1].bytes, strings[1].capacity);
        }
        CheckMap();
    }

private:
    // Entries come bucket by bucket, and newest first within a bucket.
    void CheckMap() {
        CHECK(map.GetCount() == static_cast<int32_t>(model.size()));
        std::vector<std::string> expected;
        for (uint32_t bucket = 0; bucket < 17; ++bucket)
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                if (ModelHash(*it) % 17 == bucket)
                    expected.push_back(*it);
        MapPosition pos = map.GetStartPosition();
        std::size_t i = 0;
        while (pos) {
            ByteString key, value;
            map.GetNextEntry(pos, key, value);
            CHECK(i < expected.size() && expected[i] == key.c_str());
            CHECK(model[expected[i]] == value.c_str());
            ++i;
        }
        CHECK(i == expected.size());
        ByteString none;
        CHECK(map.Lookup("\x01missing", none) == (model.count("\x01missing") ? 1 : 0));
    }

    Script& in;
    Modelled strings[2];
    StringMap map;
    std::map<std::string, std::string> model;
    std::vector<std::string> order;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const unsigned int codePages[] = {932, 936, 1252};
    codePage = codePages[data[0] % 3];
    KqSetCodePage(codePage);
    foundation_testing::ResetDbcsQuery();
    CHECK(IsDbcsEnabled() == (codePage != 1252));
    Script script(data + 1, size - 1);
    Run(script).Execute();
    return 0;
}
