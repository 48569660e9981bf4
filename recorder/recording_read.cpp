#include "recorder/recording_read.h"

#include "host/host_protocol.h"

#include <iterator>
#include <map>

namespace media {

namespace {

class In {
public:
    In(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    bool has(std::size_t count) const { return size_ - at_ >= count; }
    std::uint64_t take(int width) {
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) value |= std::uint64_t(bytes_[at_++]) << (8 * i);
        return value;
    }
    const unsigned char* here() const { return bytes_ + at_; }
    void skip(std::size_t count) { at_ += count; }
    std::size_t left() const { return size_ - at_; }

private:
    const unsigned char* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr std::size_t header_size = 16;

bool read_call(In& in, Record& record, std::string& problem) {
    if (!in.has(9)) return problem = "a call record too short", false;
    record.duration_us = static_cast<std::uint32_t>(in.take(4));
    record.result = static_cast<std::uint32_t>(in.take(4));
    record.argument_count = static_cast<std::uint8_t>(in.take(1));
    const CallShape& shape = call_shape(record.function);
    if (!shape.recorded || record.argument_count != shape.arguments)
        return problem = "a call record of a function that is not recorded, or with other arguments", false;
    if (!in.has(4u * record.argument_count)) return problem = "a call record too short", false;
    for (std::size_t i = 0; i < record.argument_count; ++i)
        record.arguments[i] = static_cast<std::uint32_t>(in.take(4));
    record.text = nullptr;
    record.text_length = 0;
    if (shape.text_at >= 0) {
        if (!in.has(2)) return problem = "a call record too short", false;
        const auto length = static_cast<std::size_t>(in.take(2));
        if (length != recording_null_text) {
            if (length > recording_max_text || !in.has(length)) return problem = "a text beyond its record", false;
            record.text = reinterpret_cast<const char*>(in.here());
            record.text_length = length;
            in.skip(length);
        }
    }
    record.buffer = nullptr;
    record.buffer_length = 0;
    if (shape.buffer_at >= 0) {
        if (!in.has(1)) return problem = "a call record too short", false;
        const auto length = static_cast<std::size_t>(in.take(1));
        if (length != recording_null_buffer) {
            if (length > gate_value_size || !in.has(length)) return problem = "a value beyond its record", false;
            record.buffer = in.here();
            record.buffer_length = length;
            in.skip(length);
        }
    }
    if (in.left() != 0) return problem = "a call record longer than its contents", false;
    return true;
}

}  // namespace

RecordRead read_record(const unsigned char* data, std::size_t size, std::size_t& offset, Record& record,
                       std::string& problem) {
    if (offset == size) return RecordRead::end;
    if (size - offset < 2) return RecordRead::cut;
    const std::size_t record_size = std::size_t(data[offset]) | std::size_t(data[offset + 1]) << 8;
    if (record_size < header_size || record_size > recording_max_record) {
        problem = "a record of impossible size " + std::to_string(record_size);
        return RecordRead::bad;
    }
    if (size - offset < record_size) return RecordRead::cut;
    In in(data + offset, record_size);
    in.skip(2);
    const auto kind = static_cast<std::uint8_t>(in.take(1));
    const auto function = static_cast<std::size_t>(in.take(1));
    record = Record{};
    record.session = static_cast<std::uint32_t>(in.take(4));
    record.time_us = in.take(8);
    bool good = false;
    switch (kind) {
    case std::uint8_t(RecordKind::session):
        record.kind = RecordKind::session;
        good = in.left() == 20 && in.take(4) == recording_magic && in.take(2) == recording_version;
        if (good) {
            in.skip(2);
            record.process_id = static_cast<std::uint32_t>(in.take(4));
            record.wall_ms = in.take(8);
        } else {
            problem = "a session record of another version or kind";
        }
        break;
    case std::uint8_t(RecordKind::call):
        record.kind = RecordKind::call;
        if (function >= nl_function_count) {
            problem = "a call of function number " + std::to_string(function) + ", which no name has";
            break;
        }
        record.function = static_cast<NlFunction>(function);
        good = read_call(in, record, problem);
        break;
    case std::uint8_t(RecordKind::note):
        record.kind = RecordKind::note;
        record.text = reinterpret_cast<const char*>(in.here());
        record.text_length = in.left();
        good = true;
        break;
    default: problem = "a record of unknown kind " + std::to_string(kind);
    }
    if (!good) return RecordRead::bad;
    offset += record_size;
    return RecordRead::record;
}

bool read_recording(std::istream& in, RecordingContents& contents, std::string& error) {
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    contents = RecordingContents{};
    std::map<std::uint32_t, std::size_t> session_at;  // key -> place in contents.sessions
    std::size_t offset = 0;
    for (;;) {
        Record record;
        std::string problem;
        const std::size_t record_at = offset;
        const RecordRead read = read_record(data.data(), data.size(), offset, record, problem);
        if (read == RecordRead::end) break;
        if (read == RecordRead::cut) {
            contents.cut_at_end = true;
            break;
        }
        if (read == RecordRead::record && record.kind == RecordKind::session) {
            session_at[record.session] = contents.sessions.size();
            RecordedSession session;
            session.key = record.session;
            session.process_id = record.process_id;
            session.wall_ms = record.wall_ms;
            contents.sessions.push_back(std::move(session));
            ++contents.records;
            continue;
        }
        const auto found = session_at.find(record.session);
        if (read == RecordRead::record && found == session_at.end()) problem = "a record of no session begun before it";
        if (read == RecordRead::bad || found == session_at.end()) {
            if (contents.sessions.empty()) {
                error = "not a recording: " + problem + " at byte " + std::to_string(record_at);
                return false;
            }
            contents.problem = problem + " at byte " + std::to_string(record_at);
            break;
        }
        ++contents.records;
        RecordedSession& session = contents.sessions[found->second];
        const std::string text = record.text ? std::string(record.text, record.text_length) : std::string();
        if (record.kind == RecordKind::note) {
            session.notes.push_back(RecordedNote{record.time_us, text});
            continue;
        }
        const CallShape& shape = call_shape(record.function);
        RecordedCall call;
        call.function = record.function;
        call.time_us = record.time_us;
        call.duration_us = record.duration_us;
        call.result = record.result;
        call.arguments.assign(record.arguments, record.arguments + record.argument_count);
        call.has_text = shape.text_at >= 0;
        call.text_null = call.has_text && !record.text;
        call.text = text;
        call.has_buffer = shape.buffer_at >= 0;
        call.buffer_null = call.has_buffer && !record.buffer;
        if (record.buffer) call.buffer.assign(record.buffer, record.buffer + record.buffer_length);
        session.calls.push_back(std::move(call));
    }
    if (contents.sessions.empty() && !contents.cut_at_end) {
        error = "not a recording: it holds no session";
        return false;
    }
    return true;
}

}  // namespace media
