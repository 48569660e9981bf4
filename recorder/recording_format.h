#pragma once
// The recording: records appended one after the other, each written whole by one write, so that a
// host that dies leaves at most its last record cut short, and records of two processes that
// record at once interleave whole. A reader stops at a record that the file ends inside.
//
// Every record, little-endian:
//   u16 size (of the whole record), u8 kind, u8 function (its place in the name list; 0 if none),
//   u32 session (the key that every record of one session carries), u64 time (microseconds since
//   the session began)
// session (kind 1): u32 magic "NLRS", u16 version, u16 0, u32 process id, u64 wall clock (UTC
//   milliseconds since 1970)
// call (kind 2): u32 duration (microseconds), u32 result (the whole 32-bit register), u8 count,
//   count u32 arguments; for a function with a text argument u16 length (0xffff: null) and its
//   bytes (at most recording_max_text); for one with a value buffer u8 length (0xff: null) and
//   the buffer's bytes up to its last nonzero one (the rest are zeros)
// note (kind 3): a line of text of the recorder's own, to the end of the record

#include "recorder/call_shape.h"

#include <cstddef>
#include <cstdint>

namespace media {

enum class RecordKind : std::uint8_t { session = 1, call = 2, note = 3 };

constexpr std::uint32_t recording_magic = 0x53524c4e;  // "NLRS"
constexpr std::uint16_t recording_version = 1;
constexpr std::size_t recording_max_text = 1024;
constexpr std::size_t recording_max_note = 240;
constexpr std::size_t recording_max_record = 1400;
constexpr std::uint16_t recording_null_text = 0xffff;
constexpr std::uint8_t recording_null_buffer = 0xff;

struct Record {
    RecordKind kind = RecordKind::call;
    NlFunction function = NlFunction::NLGateRead;
    std::uint32_t session = 0;
    std::uint64_t time_us = 0;
    // session
    std::uint32_t process_id = 0;
    std::uint64_t wall_ms = 0;
    // call
    std::uint32_t duration_us = 0;
    std::uint32_t result = 0;
    std::uint8_t argument_count = 0;
    std::uint32_t arguments[recorded_max_arguments] = {};
    const char* text = nullptr;  // the text argument or the note; null: a null text
    std::size_t text_length = 0;
    const unsigned char* buffer = nullptr;  // null: a null buffer
    std::size_t buffer_length = 0;
};

// Writes the record into out (recording_max_record bytes) and answers its size. Texts longer than
// the record holds are cut, buffers beyond gate_value_size too.
std::size_t encode_record(const Record& record, unsigned char* out);

// The length of the buffer without its trailing zeros.
std::size_t trimmed_length(const unsigned char* buffer, std::size_t size);

}  // namespace media
