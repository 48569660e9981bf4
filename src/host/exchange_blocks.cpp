#include "host/exchange_blocks.h"

// Natively the moves are the inline memcpy and memset of the header.
#if defined(__i386__)

#include <cpuid.h>
#include <xmmintrin.h>

namespace media {

bool processor_has_sse() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & bit_SSE) != 0;
}

// Asked once, when the module is loaded: the question is slow, above all in a virtual machine.
extern const bool blocks_by_sse = processor_has_sse();

namespace {

constexpr std::size_t sse_step = 16;

// Moves or stores of 16 bytes a step; the last step ends at the block's end and may overlap the
// one before it. The moves are bitwise: no value passes through a floating-point operation.
[[gnu::target("sse"), gnu::always_inline]] inline void copy_sse(unsigned char* to, const unsigned char* from,
                                                                std::size_t size) {
    for (std::size_t at = 0; at + sse_step < size; at += sse_step)
        _mm_storeu_ps(reinterpret_cast<float*>(to + at), _mm_loadu_ps(reinterpret_cast<const float*>(from + at)));
    const std::size_t last = size - sse_step;
    _mm_storeu_ps(reinterpret_cast<float*>(to + last), _mm_loadu_ps(reinterpret_cast<const float*>(from + last)));
}

[[gnu::target("sse"), gnu::always_inline]] inline void clear_sse(unsigned char* to, std::size_t size) {
    __m128 zero = _mm_setzero_ps();
    // Hidden from the optimiser, which would otherwise take the stores for a memset and make them
    // the word loop of this file's string strategy.
    asm("" : "+x"(zero));
    for (std::size_t at = 0; at + sse_step < size; at += sse_step)
        _mm_storeu_ps(reinterpret_cast<float*>(to + at), zero);
    _mm_storeu_ps(reinterpret_cast<float*>(to + size - sse_step), zero);
}

}  // namespace

[[gnu::target("sse")]] void copy_request_sse(unsigned char* to, const unsigned char* from) {
    copy_sse(to, from, request_size);
}
[[gnu::target("sse")]] void clear_value_sse(unsigned char* value) { clear_sse(value, gate_value_size); }

void copy_request_words(unsigned char* to, const unsigned char* from) { std::memcpy(to, from, request_size); }
void clear_value_words(unsigned char* value) { std::memset(value, 0, gate_value_size); }

}  // namespace media

#endif
