#pragma once
// The test for the message of a buffer dump line: 1 to 16 bytes as two lowercase hexadecimal
// digits each, one blank between two bytes. Almost half the lines of a log at info are dumps, so
// this test is the analyser's most frequent one; where the processor has SSE2 a full line is
// tested sixteen characters at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace media {

namespace dump_text {

constexpr std::size_t max_bytes = 16;
constexpr std::size_t longest = max_bytes * 3 - 1;

// For every pair of characters, taken as one 16-bit index, whether they are a byte in lowercase
// hexadecimal: a dump's digits and letters come in no order that a branch could learn, and one
// look-up takes both.
inline const unsigned char* hex_byte_table() {
    static const auto table = [] {
        std::array<unsigned char, 1 << 16> t{};
        std::array<bool, 256> digit{};
        for (const char* d = "0123456789abcdef"; *d; ++d) digit[static_cast<unsigned char>(*d)] = true;
        for (unsigned first = 0; first < 256; ++first)
            for (unsigned second = 0; second < 256; ++second) {
                const unsigned char pair[2] = {static_cast<unsigned char>(first), static_cast<unsigned char>(second)};
                std::uint16_t index;
                std::memcpy(&index, pair, sizeof index);
                t[index] = digit[first] && digit[second];
            }
        return t;
    }();
    return table.data();
}

inline unsigned is_hex_byte(const unsigned char* table, const char* p) {
    std::uint16_t index;
    std::memcpy(&index, p, sizeof index);
    return table[index];
}

// Whether `size` characters (3k + 2) are bytes in hexadecimal with a blank between each two, a
// byte's group of three characters at a time, without a branch per group.
inline bool groups_by_table(const char* p, std::size_t size) {
    const unsigned char* const table = hex_byte_table();
    unsigned ok = 1;
    std::size_t at = 0;
    for (; at + 2 < size; at += 3) ok &= is_hex_byte(table, p + at) & unsigned{p[at + 2] == ' '};
    return (ok & is_hex_byte(table, p + at)) != 0;
}

#if defined(__SSE2__)
// The blanks' bits in a run of sixteen characters that begins at a byte's first digit, and at its
// second digit.
constexpr int blanks_from_first_digit = 0x4924;
constexpr int blanks_from_second_digit = 0x2492;

// Whether the sixteen characters at `p` are hexadecimal digits where a byte's digits stand and
// blanks where the `expected_blanks` bits say.
inline bool sixteen_in_place(const char* p, int expected_blanks) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i from_zero = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i from_a = _mm_sub_epi8(v, _mm_set1_epi8('a'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(from_zero, _mm_set1_epi8(9)), from_zero);
    const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(from_a, _mm_set1_epi8(5)), from_a);
    const int hex = _mm_movemask_epi8(_mm_or_si128(digit, letter));
    const int blank = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
    return ((hex ^ (~expected_blanks & 0xFFFF)) | (blank ^ expected_blanks)) == 0;
}

// The same test for 17 to 47 characters (3k + 2): runs of sixteen at the start, in the middle and
// at the end, which may overlap; nothing outside the message is read. The middle and the last run
// begin at 16 or at size - 16, both a byte's second digit.
inline bool groups_by_sixteen(const char* p, std::size_t size) {
    const std::size_t middle = size >= 32 ? 16 : size - 16;
    return sixteen_in_place(p, blanks_from_first_digit) & sixteen_in_place(p + middle, blanks_from_second_digit) &
           sixteen_in_place(p + size - 16, blanks_from_second_digit);
}
#endif

}  // namespace dump_text

inline bool is_dump_text(std::string_view message) {
    // The lengths of 1 to 16 bytes, 3k + 2, as bits.
    constexpr std::uint64_t dump_sizes = [] {
        std::uint64_t bits = 0;
        for (std::size_t size = 2; size <= dump_text::longest; size += 3) bits |= std::uint64_t{1} << size;
        return bits;
    }();
    const std::size_t size = message.size();
    if (size > dump_text::longest || ((dump_sizes >> size) & 1) == 0) return false;
#if defined(__SSE2__)
    return size > 16 ? dump_text::groups_by_sixteen(message.data(), size)
                     : dump_text::groups_by_table(message.data(), size);
#else
    // Inlined with a constant size for the most common line, the loop unrolls.
    return size == dump_text::longest ? dump_text::groups_by_table(message.data(), dump_text::longest)
                                      : dump_text::groups_by_table(message.data(), size);
#endif
}

}  // namespace media
