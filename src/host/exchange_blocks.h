#pragma once
// The two block moves of every exchange: the host's request copied into the pending request, and
// the value image of a write zeroed before the gate's value is read into it.

#include "host/host_protocol.h"

#include <cstring>

namespace media {

#if defined(__i386__)
// The 32-bit build runs on processors without SSE as well, so it picks its way once, by the
// processor, when the module is loaded: 16 bytes a step with SSE, else the compiler's inline loop
// of words. The pick is tested inline, so that a copy costs one test and one call. Every way is
// declared here so that the tests run each of them, whichever the processor picked.
bool processor_has_sse();
extern const bool blocks_by_sse;
[[gnu::target("sse")]] void copy_request_sse(unsigned char* to, const unsigned char* from);
[[gnu::target("sse")]] void clear_value_sse(unsigned char* value);
void copy_request_words(unsigned char* to, const unsigned char* from);
void clear_value_words(unsigned char* value);

// Copies request_size bytes.
inline void copy_request(unsigned char* to, const unsigned char* from) {
    if (blocks_by_sse)
        copy_request_sse(to, from);
    else
        copy_request_words(to, from);
}
// Zeroes gate_value_size bytes.
inline void clear_value(unsigned char* value) {
    if (blocks_by_sse)
        clear_value_sse(value);
    else
        clear_value_words(value);
}
#else
inline void copy_request(unsigned char* to, const unsigned char* from) { std::memcpy(to, from, request_size); }
inline void clear_value(unsigned char* value) { std::memset(value, 0, gate_value_size); }
#endif

}  // namespace media
