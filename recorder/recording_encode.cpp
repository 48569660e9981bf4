// Kept apart from the reader: the recorder links this file alone, without the C++ library.
#include "recorder/recording_format.h"

#include "host/host_protocol.h"

#include <cstring>

namespace media {

namespace {

class Out {
public:
    explicit Out(unsigned char* bytes) : bytes_(bytes) {}
    void u8(std::uint64_t value) { put(value, 1); }
    void u16(std::uint64_t value) { put(value, 2); }
    void u32(std::uint64_t value) { put(value, 4); }
    void u64(std::uint64_t value) { put(value, 8); }
    void raw(const void* data, std::size_t count) {
        std::memcpy(bytes_ + size_, data, count);
        size_ += count;
    }
    std::size_t size() const { return size_; }
    unsigned char* bytes() { return bytes_; }

private:
    void put(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes_[size_++] = static_cast<unsigned char>(value >> (8 * i));
    }
    unsigned char* bytes_;
    std::size_t size_ = 0;
};

std::size_t at_most(std::size_t length, std::size_t limit) { return length < limit ? length : limit; }

}  // namespace

std::size_t trimmed_length(const unsigned char* buffer, std::size_t size) {
    while (size > 0 && buffer[size - 1] == 0) --size;
    return size;
}

std::size_t encode_record(const Record& record, unsigned char* bytes) {
    Out out(bytes);
    out.u16(0);
    out.u8(static_cast<std::uint8_t>(record.kind));
    out.u8(record.kind == RecordKind::call ? static_cast<std::uint8_t>(record.function) : 0);
    out.u32(record.session);
    out.u64(record.time_us);
    switch (record.kind) {
    case RecordKind::session:
        out.u32(recording_magic);
        out.u16(recording_version);
        out.u16(0);
        out.u32(record.process_id);
        out.u64(record.wall_ms);
        break;
    case RecordKind::call: {
        const CallShape& shape = call_shape(record.function);
        out.u32(record.duration_us);
        out.u32(record.result);
        const std::size_t count = at_most(record.argument_count, recorded_max_arguments);
        out.u8(count);
        for (std::size_t i = 0; i < count; ++i) out.u32(record.arguments[i]);
        if (shape.text_at >= 0) {
            if (!record.text) {
                out.u16(recording_null_text);
            } else {
                const std::size_t length = at_most(record.text_length, recording_max_text);
                out.u16(length);
                out.raw(record.text, length);
            }
        }
        if (shape.buffer_at >= 0) {
            if (!record.buffer) {
                out.u8(recording_null_buffer);
            } else {
                const std::size_t length = at_most(record.buffer_length, gate_value_size);
                out.u8(length);
                out.raw(record.buffer, length);
            }
        }
        break;
    }
    case RecordKind::note:
        if (record.text) out.raw(record.text, at_most(record.text_length, recording_max_note));
        break;
    }
    const std::size_t size = out.size();
    bytes[0] = static_cast<unsigned char>(size);
    bytes[1] = static_cast<unsigned char>(size >> 8);
    return size;
}

}  // namespace media
