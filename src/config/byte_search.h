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
// Two bytes that differ in one bit only (the line feed 0x0A and Ctrl-Z 0x1A) are one byte once
// that bit is set in every byte of the word: one test a word instead of two.
inline const char* find_either(const char* p, const char* end, char a, char b) {
    using byte_search_detail::Word;
    constexpr Word ones = ~Word(0) / 0xFF;
    constexpr Word highs = ones * 0x80;
    const unsigned differ = static_cast<unsigned char>(a) ^ static_cast<unsigned char>(b);
    const bool one_bit = (differ & (differ - 1)) == 0;
    const Word set = one_bit ? ones * differ : 0;
    const Word as = ones * (static_cast<unsigned char>(a) | (one_bit ? differ : 0));
    const Word bs = ones * static_cast<unsigned char>(b);
    for (std::size_t words = static_cast<std::size_t>(end - p) / sizeof(Word); words > 0; --words, p += sizeof(Word)) {
        Word word = 0;
        std::memcpy(&word, p, sizeof word);
        const Word with_a = (word | set) ^ as;
        Word marks = (with_a - ones) & ~with_a;
        if (!one_bit) {
            const Word with_b = word ^ bs;
            marks |= (with_b - ones) & ~with_b;
        }
        // A false mark can only stand above a true one, so the lowest mark is the first byte found
        // (the word was loaded little-endian: x86, in both builds).
        const Word found = marks & highs;
        if (found != 0) return p + byte_search_detail::lowest_set_bit(found) / 8;
    }
    while (p != end && *p != a && *p != b) ++p;
    return p;
}

}  // namespace media
