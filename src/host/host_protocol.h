#pragma once
// The bytes that the host and the module exchange: WriteMedia takes a request, the next
// ReadMedia answers it. The module, the host emulator and every test, benchmark and fuzz target
// that speaks to the module take the layout from here.
//
// Request: command, second half, gate id (32-bit little-endian), data (one byte per byte of the
// gate's value). Answer: status, then the gate's value after a read.

#include <array>
#include <cstddef>
#include <cstdint>

namespace media {

// A gate's value image: what the library fills on a read and sends on a write.
constexpr std::size_t gate_value_size = 225;

constexpr std::size_t request_command_at = 0;
constexpr std::size_t request_second_half_at = 1;
constexpr std::size_t request_gate_id_at = 2;
constexpr std::size_t request_data_at = 6;
constexpr int request_size = int(request_data_at + gate_value_size);
static_assert(request_size == 231, "the host writes requests of 231 bytes");

constexpr std::size_t answer_status_at = 0;
constexpr std::size_t answer_value_at = 1;
constexpr int answer_size = int(answer_value_at + gate_value_size);
static_assert(answer_size == 226, "the host reads answers of 226 bytes");

// Command byte: 0 writes, any other value reads.
constexpr unsigned char command_write = 0;
constexpr unsigned char command_read = 1;

// Status byte of the answer.
constexpr unsigned char answer_failed = 0;
constexpr unsigned char answer_done = 1;

using RequestBytes = std::array<unsigned char, request_size>;
using AnswerBytes = std::array<unsigned char, answer_size>;

inline std::uint32_t request_gate_id(const unsigned char* request) {
    const unsigned char* id = request + request_gate_id_at;
    return std::uint32_t(id[0]) | std::uint32_t(id[1]) << 8 | std::uint32_t(id[2]) << 16 | std::uint32_t(id[3]) << 24;
}

inline void set_request_gate_id(unsigned char* request, std::uint32_t id) {
    for (std::size_t i = 0; i < 4; ++i) request[request_gate_id_at + i] = static_cast<unsigned char>(id >> (8 * i));
}

inline bool request_is_write(const unsigned char* request) { return request[request_command_at] == command_write; }
inline bool request_second_half(const unsigned char* request) { return request[request_second_half_at] != 0; }

// Command, second half and gate id in place; the data is left as it is.
inline void set_request_head(unsigned char* request, unsigned char command, std::uint32_t id,
                             unsigned char second_half = 0) {
    request[request_command_at] = command;
    request[request_second_half_at] = second_half;
    set_request_gate_id(request, id);
}

// A request with all data bytes zero.
inline RequestBytes make_request(unsigned char command, std::uint32_t id, unsigned char second_half = 0) {
    RequestBytes request{};
    set_request_head(request.data(), command, id, second_half);
    return request;
}

}  // namespace media
