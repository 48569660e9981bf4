#include "recorder/recorder.h"

#include "fieldbus/nl_api.h"
#include "host/host_protocol.h"
#include "recorder/recorder_platform.h"
#include "recorder/recorder_settings.h"
#include "recorder/recording_format.h"

#include <cstring>

// The real entry of each name; empty until the real library is bound. The thunks jump through them.
extern "C" {
#define NLREC_SLOT_BOUND(name) void* nlrec_slot_##name = nullptr;
#define NLREC_SLOT_CALLED(name, type) void* nlrec_slot_##name = nullptr;
NL_FUNCTION_LIST(NLREC_SLOT_BOUND, NLREC_SLOT_CALLED)
#undef NLREC_SLOT_BOUND
#undef NLREC_SLOT_CALLED
}

namespace media {

namespace rp = recorder_platform;

namespace {

void** const slots[nl_function_count] = {
#define NLREC_SLOT_ADDRESS_BOUND(name) &nlrec_slot_##name,
#define NLREC_SLOT_ADDRESS_CALLED(name, type) &nlrec_slot_##name,
    NL_FUNCTION_LIST(NLREC_SLOT_ADDRESS_BOUND, NLREC_SLOT_ADDRESS_CALLED)
#undef NLREC_SLOT_ADDRESS_BOUND
#undef NLREC_SLOT_ADDRESS_CALLED
};

extern "C" std::uint32_t nlrec_missing() { return nl_not_exported; }

// A text built in place, cut at its capacity, without the C library's formatting.
template <std::size_t capacity>
struct Text {
    char bytes[capacity] = {};
    std::size_t length = 0;
    Text& operator<<(const char* piece) {
        while (*piece && length + 1 < capacity) bytes[length++] = *piece++;
        bytes[length] = '\0';
        return *this;
    }
    Text& operator<<(unsigned long number) {
        char digits[24];
        std::size_t count = 0;
        do digits[count++] = static_cast<char>('0' + number % 10);
        while ((number /= 10) != 0);
        while (count > 0 && length + 1 < capacity) bytes[length++] = digits[--count];
        bytes[length] = '\0';
        return *this;
    }
};

std::size_t text_length(const char* text, std::size_t limit) {
    std::size_t length = 0;
    while (length < limit && text[length]) ++length;
    return length;
}

struct State {
    bool attempted = false;  // the real library was looked for since the last release
    rp::Handle library = nullptr;
    rp::Handle recording = nullptr;  // null: nothing is recorded
    std::uint64_t max_bytes = 0;
    std::uint32_t session = 0;
    std::uint64_t session_start_us = 0;
};

State state;

void append_locked(const Record& record) {
    if (!state.recording) return;
    unsigned char bytes[recording_max_record];
    const std::size_t size = encode_record(record, bytes);
    // A call leaves room for the note that the cap is reached.
    constexpr std::uint64_t note_room = 16 + recording_max_note;
    const std::uint64_t limit = state.max_bytes > note_room ? state.max_bytes - note_room : 0;
    const rp::Appended appended = rp::append(state.recording, bytes, size, limit);
    if (appended == rp::Appended::no_room) {
        Text<recording_max_note> text;
        text << "recording stopped: the size cap of " << static_cast<unsigned long>(state.max_bytes >> 20)
             << " MB is reached";
        Record note;
        note.kind = RecordKind::note;
        note.session = state.session;
        note.time_us = record.time_us;
        note.text = text.bytes;
        note.text_length = text.length;
        rp::append(state.recording, bytes, encode_record(note, bytes), state.max_bytes);
    }
    // A recording that fails or is full stops; the calls go on being forwarded.
    if (appended != rp::Appended::written) {
        rp::close_file(state.recording);
        state.recording = nullptr;
    }
}

std::uint64_t session_time() { return rp::monotonic_us() - state.session_start_us; }

void note_locked(const Text<recording_max_note>& text) {
    Record note;
    note.kind = RecordKind::note;
    note.session = state.session;
    note.time_us = session_time();
    note.text = text.bytes;
    note.text_length = text.length;
    append_locked(note);
}

using Path = Text<2 * recorder_path_capacity>;

bool absolute(const char* path) { return path[0] == '\\' || path[0] == '/' || (path[0] != '\0' && path[1] == ':'); }

void start_recording(const char* folder, const RecorderSettings& settings) {
    Path path;
    path << folder << recorder_recording_file;
    state.recording = rp::open_for_append(path.bytes);
    state.max_bytes = settings.max_bytes;
    state.session_start_us = rp::monotonic_us();
    state.session = static_cast<std::uint32_t>(state.session_start_us) ^ (rp::process_id() << 12);
    Record mark;
    mark.kind = RecordKind::session;
    mark.session = state.session;
    mark.process_id = rp::process_id();
    mark.wall_ms = rp::wall_clock_ms();
    append_locked(mark);
    if (settings.bad_line) {
        Text<recording_max_note> text;
        note_locked(text << recorder_settings_file << ": line " << static_cast<unsigned long>(settings.bad_line)
                         << " is not understood");
    }
}

void bind_library(const char* folder, const RecorderSettings& settings) {
    Path path;
    path << (absolute(settings.library) ? "" : folder) << settings.library;
    const rp::Handle library = rp::load_library(path.bytes);
    if (!library) {
        const unsigned long error = rp::last_error();
        Text<recording_max_note> text;
        note_locked(text << "cannot load the library " << path.bytes << ": error " << error);
        return;
    }
    if (rp::is_own_module(library)) {
        rp::free_library(library);
        Text<recording_max_note> text;
        note_locked(text << "refused the library " << path.bytes << ": it is the recorder itself");
        return;
    }
    state.library = library;
    for (std::size_t i = 0; i < nl_function_count; ++i) *slots[i] = rp::find_symbol(library, nl_function_names[i]);
}

void ensure_loaded() {
    rp::lock();
    if (!state.attempted) {
        state.attempted = true;
        char folder[recorder_path_capacity] = {};
        rp::own_folder(folder, sizeof folder);
        Path path;
        path << folder << recorder_settings_file;
        char text[2048];
        const long size = rp::read_file(path.bytes, text, sizeof text);
        const RecorderSettings settings =
            parse_recorder_settings(size < 0 ? nullptr : text, size < 0 ? 0 : std::size_t(size));
        if (settings.record) start_recording(folder, settings);
        bind_library(folder, settings);
    }
    rp::unlock();
}

// After the forwarded NLFreeMemory, the module's last call before it unloads us: the real library
// goes, and the next call starts a new session.
void release() {
    rp::lock();
    for (void** slot : slots) *slot = nullptr;
    if (state.library) rp::free_library(state.library);
    if (state.recording) rp::close_file(state.recording);
    state = State{};
    rp::unlock();
}

std::size_t slot_index(void** slot) {
    for (std::size_t i = 0; i < nl_function_count; ++i)
        if (slots[i] == slot) return i;
    return 0;
}

}  // namespace

void recorder_unload() {
    if (state.recording) rp::close_file(state.recording);
    state.recording = nullptr;
}

}  // namespace media

using namespace media;

extern "C" void* nlrec_resolve(void** slot) {
    if (!*slot) ensure_loaded();
    void* entry = *slot;
    return entry ? entry : reinterpret_cast<void*>(&nlrec_missing);
}

extern "C" std::uint64_t nlrec_call_recorded(void** slot, const std::uint32_t* arguments) {
    ensure_loaded();
    const auto function = static_cast<NlFunction>(slot_index(slot));
    const CallShape& shape = call_shape(function);
    const void* entry = *slot;
    if (!entry) return nlrec_missing();

    Record record;
    record.function = function;
    record.argument_count = shape.arguments;
    for (std::size_t i = 0; i < shape.arguments; ++i) record.arguments[i] = arguments[i];
    if (shape.text_at >= 0) {
        record.text = reinterpret_cast<const char*>(arguments[shape.text_at]);
        if (record.text) record.text_length = text_length(record.text, recording_max_text);
    }
    unsigned char* buffer =
        shape.buffer_at >= 0 ? reinterpret_cast<unsigned char*>(arguments[shape.buffer_at]) : nullptr;
    unsigned char kept[gate_value_size];
    if (buffer && buffer_sent(function)) std::memcpy(kept, buffer, gate_value_size);

    const std::uint64_t began = rp::monotonic_us();
    std::uint32_t popped = 0;
    const std::uint32_t result = nlrec_call_measuring(entry, arguments, shape.arguments, &popped);
    const std::uint64_t ended = rp::monotonic_us();

    if (buffer && !buffer_sent(function)) std::memcpy(kept, buffer, gate_value_size);
    rp::lock();
    if (state.recording) {
        record.session = state.session;
        record.time_us = began - state.session_start_us;
        record.duration_us = static_cast<std::uint32_t>(ended - began);
        record.result = result;
        if (buffer) {
            record.buffer = kept;
            record.buffer_length = trimmed_length(kept, gate_value_size);
        }
        append_locked(record);
    }
    rp::unlock();
    if (function == NlFunction::NLFreeMemory) release();
    return (std::uint64_t(popped) << 32) | result;
}
