#pragma once
// Looking for either of two bytes, eight bytes at a time while a word holds neither: the Windows
// runtime's memchr is a loop over single bytes, and one search here serves both bytes.

#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "find_either reads its words little-endian");

namespace media {

// The first byte in [p, end) that is `a` or `b`, or end. A word holds a byte x exactly when
// (word ^ x * 0x0101...) has a zero byte, which the borrow of the subtraction marks in its top bit.
inline const char* find_either(const char* p, const char* end, char a, char b) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = ones * 0x80;
    const std::uint64_t as = ones * static_cast<unsigned char>(a);
    const std::uint64_t bs = ones * static_cast<unsigned char>(b);
    for (; end - p >= 8; p += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t with_a = word ^ as;
        const std::uint64_t with_b = word ^ bs;
        // A false mark can only stand above a true one, so the lowest mark is the first byte found
        // (the word was loaded little-endian: x86, in both builds).
        const std::uint64_t found = (((with_a - ones) & ~with_a) | ((with_b - ones) & ~with_b)) & highs;
        if (found != 0) return p + __builtin_ctzll(found) / 8;
    }
    while (p != end && *p != a && *p != b) ++p;
    return p;
}

}  // namespace media
