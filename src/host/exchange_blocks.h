#pragma once
// The two block moves of every exchange: the host's request copied into the pending request, and
// the value image of a write zeroed before the gate's value is read into it.

#include "host/host_protocol.h"

#include <cstring>

namespace media {

#if defined(__i386__)
// Copies request_size bytes.
void copy_request(unsigned char* to, const unsigned char* from);
// Zeroes gate_value_size bytes.
void clear_value(unsigned char* value);

// The 32-bit build runs on processors without SSE as well, so it picks its way once, by the
// processor: 16 bytes a step with SSE, else the compiler's inline loop of words. Declared here so
// that the tests run the SSE way beside the one the processor picked.
bool processor_has_sse();
void copy_request_sse(unsigned char* to, const unsigned char* from);
void clear_value_sse(unsigned char* value);
#else
inline void copy_request(unsigned char* to, const unsigned char* from) { std::memcpy(to, from, request_size); }
inline void clear_value(unsigned char* value) { std::memset(value, 0, gate_value_size); }
#endif

}  // namespace media
