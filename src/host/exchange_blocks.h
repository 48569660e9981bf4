#pragma once
// The two block moves of every exchange: the host's request copied into the pending request, and
// the value image of a write zeroed before the gate's value is read into it.

#include <cstddef>

namespace media {

// Copies request_size bytes.
void copy_request(unsigned char* to, const unsigned char* from);
// Zeroes gate_value_size bytes.
void clear_value(unsigned char* value);

#if defined(__i386__)
// The 32-bit build runs on processors without SSE as well, so it picks its way once, by the
// processor: 16 bytes a step with SSE, else the compiler's inline loop of words. Declared here so
// that the tests run the SSE way beside the one the processor picked.
bool processor_has_sse();
void copy_request_sse(unsigned char* to, const unsigned char* from);
void clear_value_sse(unsigned char* value);
#endif

}  // namespace media
