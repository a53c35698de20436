// SPDX-License-Identifier: MIT
// SipHash, the keyed hash of short inputs by Aumasson and Bernstein, with its 64- and 128-bit
// outputs and any numbers of rounds per word (Rounds) and to finish (FinalRounds). The width
// cache keys texts with SipHash-1-3; the tests hold the function to the published vectors of
// SipHash-2-4, which differs only in the round counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kqsip {

inline uint64_t Rotated(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

struct State {
    uint64_t v0, v1, v2, v3;
    void Round() {
        v0 += v1;
        v1 = Rotated(v1, 13);
        v1 ^= v0;
        v0 = Rotated(v0, 32);
        v2 += v3;
        v3 = Rotated(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = Rotated(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = Rotated(v1, 17);
        v1 ^= v2;
        v2 = Rotated(v2, 32);
    }
};

inline uint64_t LittleEndian(const unsigned char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

// The last `left` (0 to 7) of the `count` bytes as a little-endian word: from the eight bytes
// that end the input when there are eight, so no byte past it is read.
inline uint64_t Tail(const unsigned char* bytes, size_t count, size_t left) {
    if (left == 0)
        return 0;
    if (count >= 8)
        return LittleEndian(bytes + count - 8) >> (8 * (8 - left));
    uint64_t word = 0;
    for (size_t i = count; i-- > count - left;)
        word = (word << 8) | bytes[i];
    return word;
}

// The hash of the bytes under the 128-bit key (key[0] its first eight bytes read as a
// little-endian word). out[0] is the 64-bit output, or the first eight bytes of the 128-bit
// one and out[1] the other eight, as little-endian words.
template <int Rounds, int FinalRounds, bool Wide>
void Hash(const uint64_t key[2], const void* data, size_t count, uint64_t out[Wide ? 2 : 1]) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    State s{key[0] ^ 0x736f6d6570736575ull, key[1] ^ 0x646f72616e646f6dull,
            key[0] ^ 0x6c7967656e657261ull, key[1] ^ 0x7465646279746573ull};
    if (Wide)
        s.v1 ^= 0xee;
    auto take = [&s](uint64_t word) {
        s.v3 ^= word;
        for (int r = 0; r < Rounds; ++r)
            s.Round();
        s.v0 ^= word;
    };
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        take(LittleEndian(bytes + i));
    take((uint64_t(count) << 56) | Tail(bytes, count, count - i));
    s.v2 ^= Wide ? 0xee : 0xff;
    for (int r = 0; r < FinalRounds; ++r)
        s.Round();
    out[0] = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
    if (Wide) {
        s.v1 ^= 0xdd;
        for (int r = 0; r < FinalRounds; ++r)
            s.Round();
        out[1] = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
    }
}

} // namespace kqsip
