// SPDX-License-Identifier: MIT
// Names in many scripts, each encoded in every code page that can hold it, with the byte
// length of each of its characters: the character boundaries a cut must respect, known
// without stepping through the text.
#pragma once

#include <string>
#include <vector>

namespace scriptnames {

// Supplies sample names as raw bytes together with their character lengths, so that text-cutting
// code can be checked against boundaries that it did not compute itself. All holds the table, and
// InCodePage picks the rows of one code page. Boundaries and Repeated belong together: called with
// the same name and the same repeat count, the first gives the valid cut offsets of the text that
// the second builds. The lengths are entered by hand, so a changed name needs its length list
// changed with it.
struct EncodedName {
    // A label and not a key: the same script appears once for each code page that can hold it, as
    // "japanese" does for 932, 936 and 65001.
    const char* script;
    unsigned int codePage;
    // Ends at the first zero byte, since Repeated appends it as a C string, so a name cannot
    // contain one. The bytes mean nothing without the code page beside them.
    const char* bytes;
    // One entry per character, in text order, counting bytes. The sum must equal the length of
    // bytes: the six characters of "chinese" take 6 * 2 = 12 bytes in 936 and 6 * 3 = 18 in 65001.
    std::vector<int> characterLengths;
};

// clang-format off
inline const std::vector<EncodedName>& All() {
    // Built at the first call and kept until the program ends, so references to it stay valid.
    // Each character is a literal of its own because a hex escape takes in every hex digit that
    // follows: "\xe9" and "e" written as one literal would be read as a single escape, \xe9e. A
    // new row should keep that form.
    static const std::vector<EncodedName> names = {
    {"latin", 1252, "C" "r" "\xe8" "m" "e" " " "B" "r" "\xfb" "l" "\xe9" "e" " " "\xe0" " " "l" "a" " " "F" "r" "a" "n" "\xe7" "a" "i" "s" "e", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"latin", 65001, "C" "r" "\xc3\xa8" "m" "e" " " "B" "r" "\xc3\xbb" "l" "\xc3\xa9" "e" " " "\xc3\xa0" " " "l" "a" " " "F" "r" "a" "n" "\xc3\xa7" "a" "i" "s" "e", {1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1}},
    {"cyrillic", 932, "\x84\x51" "\x84\x85" "\x84\x83" "\x84\x83" "\x84\x7b" "\x84\x79" "\x84\x7a" " " "\x84\x82" "\x84\x80" "\x84\x7b", {2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2}},
    {"cyrillic", 936, "\xa7\xb2" "\xa7\xe5" "\xa7\xe3" "\xa7\xe3" "\xa7\xdc" "\xa7\xda" "\xa7\xdb" " " "\xa7\xe2" "\xa7\xe0" "\xa7\xdc", {2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2}},
    {"cyrillic", 949, "\xac\xb2" "\xac\xe5" "\xac\xe3" "\xac\xe3" "\xac\xdc" "\xac\xda" "\xac\xdb" " " "\xac\xe2" "\xac\xe0" "\xac\xdc", {2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2}},
    {"cyrillic", 65001, "\xd0\xa0" "\xd1\x83" "\xd1\x81" "\xd1\x81" "\xd0\xba" "\xd0\xb8" "\xd0\xb9" " " "\xd1\x80" "\xd0\xbe" "\xd0\xba", {2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2}},
    {"greek", 65001, "\xce\x95" "\xce\xbb" "\xce\xbb" "\xce\xb7" "\xce\xbd" "\xce\xb9" "\xce\xba" "\xce\xae" " " "\xce\xbc" "\xce\xbf" "\xcf\x85" "\xcf\x83" "\xce\xb9" "\xce\xba" "\xce\xae", {2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2}},
    {"japanese", 932, "\x83\x5c" "\x83\x6a" "\x81\x5b" "\x95\x5c" "\x8e\xa6" "\x82\xcc" "\x94\x5c" "\x97\xcd", {2, 2, 2, 2, 2, 2, 2, 2}},
    {"japanese", 936, "\xa5\xbd" "\xa5\xcb" "\xa9\x60" "\xb1\xed" "\xca\xbe" "\xa4\xce" "\xc4\xdc" "\xc1\xa6", {2, 2, 2, 2, 2, 2, 2, 2}},
    {"japanese", 65001, "\xe3\x82\xbd" "\xe3\x83\x8b" "\xe3\x83\xbc" "\xe8\xa1\xa8" "\xe7\xa4\xba" "\xe3\x81\xae" "\xe8\x83\xbd" "\xe5\x8a\x9b", {3, 3, 3, 3, 3, 3, 3, 3}},
    {"halfwidth", 932, "\xbf" "\xc6" "\xb0" " " "\xd0" "\xad" "\xb0" "\xbc" "\xde" "\xaf" "\xb8", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"halfwidth", 65001, "\xef\xbd\xbf" "\xef\xbe\x86" "\xef\xbd\xb0" " " "\xef\xbe\x90" "\xef\xbd\xad" "\xef\xbd\xb0" "\xef\xbd\xbc" "\xef\xbe\x9e" "\xef\xbd\xaf" "\xef\xbd\xb8", {3, 3, 3, 1, 3, 3, 3, 3, 3, 3, 3}},
    {"chinese", 936, "\xd6\xd0" "\xce\xc4" "\xc1\xf7" "\xd0\xd0" "\xd2\xf4" "\xc0\xd6", {2, 2, 2, 2, 2, 2}},
    {"chinese", 65001, "\xe4\xb8\xad" "\xe6\x96\x87" "\xe6\xb5\x81" "\xe8\xa1\x8c" "\xe9\x9f\xb3" "\xe4\xb9\x90", {3, 3, 3, 3, 3, 3}},
    {"traditional", 932, "\x92\x86" "\x95\xb6" "\x97\xac" "\x8d\x73" "\x89\xb9" "\x9e\xd9", {2, 2, 2, 2, 2, 2}},
    {"traditional", 936, "\xd6\xd0" "\xce\xc4" "\xc1\xf7" "\xd0\xd0" "\xd2\xf4" "\x98\xb7", {2, 2, 2, 2, 2, 2}},
    {"traditional", 949, "\xf1\xe9" "\xd9\xfe" "\xd7\xb5" "\xfa\xbc" "\xeb\xe5" "\xe4\xc5", {2, 2, 2, 2, 2, 2}},
    {"traditional", 950, "\xa4\xa4" "\xa4\xe5" "\xac\x79" "\xa6\xe6" "\xad\xb5" "\xbc\xd6", {2, 2, 2, 2, 2, 2}},
    {"traditional", 65001, "\xe4\xb8\xad" "\xe6\x96\x87" "\xe6\xb5\x81" "\xe8\xa1\x8c" "\xe9\x9f\xb3" "\xe6\xa8\x82", {3, 3, 3, 3, 3, 3}},
    {"korean", 949, "\xc7\xd1" "\xb1\xb9" " " "\xc0\xbd" "\xbe\xc7", {2, 2, 1, 2, 2}},
    {"korean", 65001, "\xed\x95\x9c" "\xea\xb5\xad" " " "\xec\x9d\x8c" "\xec\x95\x85", {3, 3, 1, 3, 3}},
    {"arabic", 65001, "\xd9\x85" "\xd9\x88" "\xd8\xb3" "\xd9\x8a" "\xd9\x82" "\xd9\x89" " " "\xd8\xb9" "\xd8\xb1" "\xd8\xa8" "\xd9\x8a" "\xd8\xa9", {2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2}},
    {"emoji", 65001, "P" "a" "r" "t" "y" " " "\xf0\x9f\x8e\x89" "\xf0\x9f\x8e\xb6", {1, 1, 1, 1, 1, 1, 4, 4}},
    {"mixed", 65001, "M" "i" "x" " " "\xce\x95" "\xce\xbb" "\xce\xbb" "\xce\xac" "\xce\xb4" "\xce\xb1" " " "\xe3\x82\xbd" " " "\xe4\xb8\xad" " " "\xed\x95\x9c" " " "\xf0\x9f\x8e\x89" " " "\xc3\xa9", {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 3, 1, 3, 1, 3, 1, 4, 1, 2}},
    {"mixed932", 932, "M" "i" "x" " " "\x83\x5c" "\x95\x5c" " " "\x84\x51" "\x84\x80" "\x84\x7b" " " "\xbf" " " "&" " " "A", {1, 1, 1, 1, 2, 2, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1}},
    {"mixed932", 65001, "M" "i" "x" " " "\xe3\x82\xbd" "\xe8\xa1\xa8" " " "\xd0\xa0" "\xd0\xbe" "\xd0\xba" " " "\xef\xbd\xbf" " " "&" " " "A", {1, 1, 1, 1, 3, 3, 1, 2, 2, 2, 1, 3, 1, 1, 1, 1}},
    {"ampersand", 1252, "R" "o" "c" "k" " " "&" " " "R" "o" "l" "l", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"ampersand", 932, "R" "o" "c" "k" " " "&" " " "R" "o" "l" "l", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"ampersand", 936, "R" "o" "c" "k" " " "&" " " "R" "o" "l" "l", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"ampersand", 949, "R" "o" "c" "k" " " "&" " " "R" "o" "l" "l", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"ampersand", 950, "R" "o" "c" "k" " " "&" " " "R" "o" "l" "l", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"ampersand", 65001, "R" "o" "c" "k" " " "&" " " "R" "o" "l" "l", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"ampersands", 1252, "T" "o" "m" " " "&" "&" " " "J" "e" "r" "r" "y" " " "&" " " "C" "\xf6" " " "&", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"ampersands", 65001, "T" "o" "m" " " "&" "&" " " "J" "e" "r" "r" "y" " " "&" " " "C" "\xc3\xb6" " " "&", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1}},
    };
    // Handed out by reference, so calling All in a loop does not copy the rows.
    return names;
}
// clang-format on

inline std::vector<EncodedName> InCodePage(unsigned int codePage) {
    // Holds copies in table order; code page 950, for example, yields "traditional" and
    // "ampersand". A code page without rows gives an empty vector, and a test looping over it
    // would then pass without checking anything.
    std::vector<EncodedName> found;
    for (const EncodedName& name : All())
        if (name.codePage == codePage)
            found.push_back(name);
    return found;
}

// Byte offsets at which a character of the text starts, the text's end included, for the
// name repeated `times` times.
inline std::vector<int> Boundaries(const EncodedName& name, int times = 1) {
    // Offset 0 is always a boundary, so even zero repetitions give one entry, which matches the
    // empty text from Repeated.
    std::vector<int> at{0};
    // Every length is added to the last offset, and the sum runs on from one copy into the next.
    // The Korean name in 949 has lengths 2, 2, 1, 2, 2 and gives 0, 2, 4, 5, 7, 9; a second copy
    // adds 11, 13, 14, 16, 18.
    for (int t = 0; t < times; ++t)
        for (int length : name.characterLengths)
            at.push_back(at.back() + length);
    // The offsets rise strictly because no length is 0, so they can be searched as a sorted list.
    // There is one more than there are characters, and the last is the byte length of the text.
    return at;
}

// Joins the copies without a separator, so the last byte of one copy stands directly before the
// first byte of the next. In a double-byte code page that puts a trail byte next to a lead byte, a
// place where a cut that loses count of the pairs goes wrong.
inline std::string Repeated(const EncodedName& name, int times) {
    std::string text;
    for (int t = 0; t < times; ++t)
        text += name.bytes;
    // Its size equals the last entry of Boundaries for the same arguments: 18 bytes for two copies
    // of the 9-byte Korean name in 949.
    return text;
}

} // namespace scriptnames
