#pragma once
// Looking for either of two bytes, a machine word at a time while a word holds neither: the Windows
// runtime's memchr is a loop over single bytes, and one search here serves both bytes. The word is
// the processor's own (4 bytes in the 32-bit build, 8 natively): 8-byte words in the 32-bit build
// take register pairs, spill to the stack and count their trailing zeros in a runtime call.

#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "find_either reads its words little-endian");

namespace media {

namespace byte_search_detail {

using Word = std::uintptr_t;

inline unsigned lowest_set_bit(Word word) {
    if constexpr (sizeof(Word) == sizeof(unsigned long long))
        return static_cast<unsigned>(__builtin_ctzll(word));
    else
        return static_cast<unsigned>(__builtin_ctz(word));
}

}  // namespace byte_search_detail

// The first byte in [p, end) that is `a` or `b`, or end. A word holds a byte x exactly when
// (word ^ x * 0x0101...) has a zero byte, which the borrow of the subtraction marks in its top bit.
inline const char* find_either(const char* p, const char* end, char a, char b) {
    using byte_search_detail::Word;
    constexpr Word ones = ~Word(0) / 0xFF;
    constexpr Word highs = ones * 0x80;
    const Word as = ones * static_cast<unsigned char>(a);
    const Word bs = ones * static_cast<unsigned char>(b);
    for (; end - p >= static_cast<std::ptrdiff_t>(sizeof(Word)); p += sizeof(Word)) {
        Word word = 0;
        std::memcpy(&word, p, sizeof word);
        const Word with_a = word ^ as;
        const Word with_b = word ^ bs;
        // A false mark can only stand above a true one, so the lowest mark is the first byte found
        // (the word was loaded little-endian: x86, in both builds).
        const Word found = (((with_a - ones) & ~with_a) | ((with_b - ones) & ~with_b)) & highs;
        if (found != 0) return p + byte_search_detail::lowest_set_bit(found) / 8;
    }
    while (p != end && *p != a && *p != b) ++p;
    return p;
}

}  // namespace media
