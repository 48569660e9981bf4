#pragma once
// One line of "media.log" between the opening and the closing line, taken apart: the level word,
// the scope, and which of the module's texts the rest is, with the numbers and names it carries.

#include "log/log_catalogue.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace media {

enum class LineScope : std::uint8_t {
    none,
    open_media,
    close_media,
    start_media,
    load_config,
    stop_media,
    write_media,
    read_media,
};

// The library calls that the module reports by name. The stop steps are in the order in which
// StopMedia takes them.
enum class LibraryCall : std::uint8_t {
    none,
    start_simple,
    config_load,
    gate_mark,
    drv_open,
    backtask_launch,
    backtask_stop,
    drv_close,
    config_unload,
    stop,
    gate_read,
    gate_read_on_net,
    gate_write,
};

// "NLGateMark" and so on.
const char* library_call_name(LibraryCall call);

enum class LineKind : std::uint8_t {
    bad,    // not a line the module writes; `reason` says why
    empty,  // OpenMedia, CloseMedia
    // StartMedia and its loader
    start_begins,         // "current module: PATH"
    start_progress,       // a step that succeeded and is not the last one
    gate_marked,          // "NLGateMark: marked NAME"
    start_failed,         // "CALL: failed(CODE)", "NLConfigLoad: failed(CODE) on file NAME"
    config_missing,       // "cannot open file PATH"
    config_refused,       // "error in config file PATH"
    start_out_of_memory,  // "out of memory"
    start_running,        // "NLBacktaskLaunch: ok "
    records_loaded,       // "loaded N indices"
    // StopMedia
    stop_step_ok,
    stop_step_failed,
    library_kept,  // NLStop not called: the library's background task may still run
    nothing_to_do,
    // WriteMedia and ReadMedia
    request,          // "request:"
    dump,             // hexadecimal bytes
    dump_heading,     // "answer:", "read buffer:", "buffer to write:"
    request_refused,  // the module refused the host's buffer or had no request to carry out
    library_not_loaded,
    wrong_id,
    write_refused,  // the gate's item lies outside the value
    read_command,
    write_command,
    read_ok,        // NLGateRead or NLGateReadOnNet
    read_fallback,  // NLGateRead answered 11, NLGateReadOnNet comes next
    read_failed,
    write_ok,
    write_failed,
    retries_left,
};

struct LogLine {
    int level = 0;  // 0 info, 1 warning, 2 error, 3 any other level
    LineScope scope = LineScope::none;
    LineKind kind = LineKind::bad;
    LibraryCall call = LibraryCall::none;
    std::uint8_t message_at = 0;          // where the message begins: the level word, scope and separator before it
    std::uint32_t id = 0;                 // gate id
    std::uint32_t code = 0;               // library status
    std::int64_t number = 0;              // records loaded, retries left
    std::string_view text;                // path or name at the end of the line
    const char* reason = "";              // for a bad line
    const LogMessage* message = nullptr;  // the module's message that the line is
};

// Classifies one line, given without its line end. `text` points into `line`.
LogLine parse_log_line(std::string_view line);

// Whether lines of this scope may be dumps: only requests are dumped.
inline bool dumps_in(LineScope scope) { return scope == LineScope::read_media || scope == LineScope::write_media; }

// The beginning of a line up to its message (its level word, scope and separator), kept to tell
// with three word comparisons whether another line begins the same way.
class LinePrefix {
public:
    static constexpr std::size_t shortest = 16;
    static constexpr std::size_t longest = 24;

    // Keeps the first `size` characters of the line; none unless they are `shortest` to `longest`,
    // as a request's are.
    void keep(std::string_view line, std::size_t size) {
        size_ = size >= shortest && size <= longest && size <= line.size() ? size : 0;
        std::memcpy(text_, line.data(), size_);
    }
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }

    // Compared as the first sixteen characters and the last eight, which may overlap them.
    bool begins(std::string_view line) const {
        if (size_ == 0 || line.size() < size_) return false;
        const std::size_t last = size_ - sizeof(std::uint64_t);
        return ((word(line.data()) ^ word(text_)) | (word(line.data() + 8) ^ word(text_ + 8)) |
                (word(line.data() + last) ^ word(text_ + last))) == 0;
    }

private:
    static std::uint64_t word(const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    char text_[longest] = {};
    std::size_t size_ = 0;
};

// True for "created: " or "closed: " followed by a time text, exactly.
bool is_frame_line(std::string_view line, const char* prefix);

}  // namespace media
