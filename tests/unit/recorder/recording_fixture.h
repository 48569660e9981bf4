#pragma once
// Recordings built record by record, as the recorder writes them, for the reader's and the
// analyser's tests.

#include "recorder/recording_format.h"

#include <cstdint>
#include <string>

namespace media {

class RecordingBuilder {
public:
    RecordingBuilder& session(std::uint32_t key, std::uint32_t process_id = 1, std::uint64_t wall_ms = 0) {
        Record record;
        record.kind = RecordKind::session;
        record.session = key;
        record.process_id = process_id;
        record.wall_ms = wall_ms;
        return add(record);
    }
    // A call of the function for the gate (or file) name, with the buffer's bytes as given.
    RecordingBuilder& call(std::uint32_t key, NlFunction function, std::uint32_t result, std::uint64_t time_us = 0,
                           std::uint32_t duration_us = 0, const char* text = "nvA", const std::string& buffer = "") {
        Record record;
        record.session = key;
        record.function = function;
        record.result = result;
        record.time_us = time_us;
        record.duration_us = duration_us;
        record.argument_count = call_shape(function).arguments;
        record.text = text;
        record.text_length = text ? std::string(text).size() : 0;
        record.buffer = reinterpret_cast<const unsigned char*>(buffer.data());
        record.buffer_length = buffer.size();
        return add(record);
    }
    RecordingBuilder& note(std::uint32_t key, const std::string& text) {
        Record record;
        record.kind = RecordKind::note;
        record.session = key;
        record.text = text.data();
        record.text_length = text.size();
        return add(record);
    }
    RecordingBuilder& bytes(const std::string& raw) {
        bytes_ += raw;
        return *this;
    }
    const std::string& str() const { return bytes_; }

private:
    RecordingBuilder& add(const Record& record) {
        unsigned char out[recording_max_record];
        bytes_.append(reinterpret_cast<const char*>(out), encode_record(record, out));
        return *this;
    }
    std::string bytes_;
};

}  // namespace media
