#pragma once
// Reading a recording back (recording_format.h): every session in the order it began, each with
// its calls and notes in the order they were written. The simulator replays it, lwrec analyses it.

#include "recorder/recording_format.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace media {

struct RecordedCall {
    NlFunction function = NlFunction::NLGateRead;
    std::uint64_t time_us = 0;  // since the session began
    std::uint32_t duration_us = 0;
    std::uint32_t result = 0;
    std::vector<std::uint32_t> arguments;
    bool has_text = false;
    bool text_null = false;
    std::string text;
    bool has_buffer = false;
    bool buffer_null = false;
    std::vector<unsigned char> buffer;  // without its trailing zeros
};

struct RecordedNote {
    std::uint64_t time_us = 0;
    std::string text;
};

struct RecordedSession {
    std::uint32_t key = 0;
    std::uint32_t process_id = 0;
    std::uint64_t wall_ms = 0;  // when it began: UTC milliseconds since 1970
    std::vector<RecordedCall> calls;
    std::vector<RecordedNote> notes;
};

struct RecordingContents {
    std::vector<RecordedSession> sessions;
    std::size_t records = 0;
    // The file ends inside its last record (a host that died while writing it): that one is lost.
    bool cut_at_end = false;
    // Why reading stopped before the end; what was read before stays.
    std::string problem;
};

// One record at offset; pointers of the record point into data. Advances offset past it.
enum class RecordRead { record, end, cut, bad };
RecordRead read_record(const unsigned char* data, std::size_t size, std::size_t& offset, Record& record,
                       std::string& problem);

// The whole recording. False, with the reason, when it is no recording at all (its first record
// is not the start of a session); a bad record further on ends the reading, with the problem kept.
bool read_recording(std::istream& in, RecordingContents& contents, std::string& error);

}  // namespace media
