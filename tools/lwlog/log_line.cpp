#include "tools/lwlog/log_line.h"

#include "log/log_format.h"

#include <array>
#include <cstring>
#include <vector>

namespace media {

namespace {

struct ScopeName {
    LineScope scope;
    std::string_view name;
};

constexpr ScopeName scope_names[] = {
    {LineScope::open_media, "OpenMedia"},   {LineScope::close_media, "CloseMedia"},
    {LineScope::start_media, "StartMedia"}, {LineScope::load_config, "load_config"},
    {LineScope::stop_media, "StopMedia"},   {LineScope::write_media, "WriteMedia"},
    {LineScope::read_media, "ReadMedia"},
};

// A text of the module. Placeholders: {id} a gate id (unsigned, 32 bits), {code} a library status
// (0 to 65535), {n} a signed number, {text} the rest of the line, possibly empty.
struct Pattern {
    LineScope scope;
    const char* text;
    LineKind kind;
    LibraryCall call = LibraryCall::none;
};

const Pattern patterns[] = {
    {LineScope::open_media, "", LineKind::empty},
    {LineScope::close_media, "", LineKind::empty},

    {LineScope::start_media, "current module: {text}", LineKind::start_begins},
    {LineScope::start_media, "NLStartSimple: starting...", LineKind::start_progress, LibraryCall::start_simple},
    {LineScope::start_media, "NLStartSimple: ok", LineKind::start_progress, LibraryCall::start_simple},
    {LineScope::start_media, "NLStartSimple: failed({code})", LineKind::start_failed, LibraryCall::start_simple},
    {LineScope::start_media, "cannot open file {text}", LineKind::config_missing},
    {LineScope::start_media, "error in config file {text}", LineKind::config_refused},
    {LineScope::start_media, "NLConfigLoad: loaded {text}", LineKind::start_progress, LibraryCall::config_load},
    {LineScope::start_media, "NLConfigLoad: failed({code}) on file {text}", LineKind::start_failed,
     LibraryCall::config_load},
    {LineScope::start_media, "NLGateMark: marked {text}", LineKind::gate_marked, LibraryCall::gate_mark},
    {LineScope::start_media, "NLGateMark: failed({code})", LineKind::start_failed, LibraryCall::gate_mark},
    {LineScope::start_media, "NLDrvOpen: ok ", LineKind::start_progress, LibraryCall::drv_open},
    {LineScope::start_media, "NLDrvOpen: failed({code})", LineKind::start_failed, LibraryCall::drv_open},
    {LineScope::start_media, "NLBacktaskLaunch: ok ", LineKind::start_running, LibraryCall::backtask_launch},
    {LineScope::start_media, "NLBacktaskLaunch: failed({code})", LineKind::start_failed,
     LibraryCall::backtask_launch},
    {LineScope::load_config, "loaded {n} indices", LineKind::records_loaded},

    {LineScope::stop_media, "NLBacktaskStop: ok", LineKind::stop_step_ok, LibraryCall::backtask_stop},
    {LineScope::stop_media, "NLBacktaskStop: failed({code})", LineKind::stop_step_failed, LibraryCall::backtask_stop},
    {LineScope::stop_media, "NLDrvClose: ok", LineKind::stop_step_ok, LibraryCall::drv_close},
    {LineScope::stop_media, "NLDrvClose: failed({code})", LineKind::stop_step_failed, LibraryCall::drv_close},
    {LineScope::stop_media, "NLConfigUnload: ok", LineKind::stop_step_ok, LibraryCall::config_unload},
    {LineScope::stop_media, "NLConfigUnload: failed({code})", LineKind::stop_step_failed, LibraryCall::config_unload},
    {LineScope::stop_media, "NLStop: ok", LineKind::stop_step_ok, LibraryCall::stop},
    {LineScope::stop_media, "NLStop: failed({code})", LineKind::stop_step_failed, LibraryCall::stop},
    {LineScope::stop_media, "NLStop: not called, the background task may still run: NL210_32.DLL stays loaded",
     LineKind::stop_step_failed, LibraryCall::stop},
    {LineScope::stop_media, "Nothing to do", LineKind::nothing_to_do},

    {LineScope::write_media, "request:", LineKind::request},
    {LineScope::write_media, "request refused: buffer of {n} bytes, {n} needed", LineKind::request_refused},
    {LineScope::write_media, "request refused: no buffer", LineKind::request_refused},

    {LineScope::read_media, "read command", LineKind::read_command},
    {LineScope::read_media, "write command", LineKind::write_command},
    {LineScope::read_media, "NLGateRead: ok reading id {id}", LineKind::read_ok, LibraryCall::gate_read},
    {LineScope::read_media, "NLGateRead: failed reading id {id} , trying NLGateReadOnNet...",
     LineKind::read_fallback, LibraryCall::gate_read},
    {LineScope::read_media, "NLGateRead: failed({code}) reading id {id}", LineKind::read_failed,
     LibraryCall::gate_read},
    {LineScope::read_media, "NLGateReadOnNet: ok reading id {id}", LineKind::read_ok, LibraryCall::gate_read_on_net},
    {LineScope::read_media, "NLGateReadOnNet: failed({code}) reading id {id}", LineKind::read_failed,
     LibraryCall::gate_read_on_net},
    {LineScope::read_media, "answer:", LineKind::dump_heading},
    {LineScope::read_media, "read buffer:", LineKind::dump_heading},
    {LineScope::read_media, "buffer to write:", LineKind::dump_heading},
    {LineScope::read_media, "NLGateWrite: ok writing id {id}", LineKind::write_ok, LibraryCall::gate_write},
    {LineScope::read_media, "NLGateWrite: failed({code}) writing id {id}", LineKind::write_failed,
     LibraryCall::gate_write},
    {LineScope::read_media, "{n} retries left", LineKind::retries_left},
    {LineScope::read_media, "wrong id {id} in request", LineKind::wrong_id},
    {LineScope::read_media, "NL210_32.DLL not loaded: request for id {id} not carried out",
     LineKind::library_not_loaded},
    {LineScope::read_media, "write refused for id {id}: item outside the 225-byte value", LineKind::write_refused},
    {LineScope::read_media, "cannot answer: buffer of {n} bytes, {n} needed", LineKind::request_refused},
    {LineScope::read_media, "cannot answer: no buffer", LineKind::request_refused},
    {LineScope::read_media, "no request to carry out: the last one was refused", LineKind::request_refused},
};

constexpr std::size_t scope_count = static_cast<std::size_t>(LineScope::read_media) + 1;

// The patterns of each scope, so that a line is tried only against its own scope's texts.
const std::array<std::vector<const Pattern*>, scope_count>& patterns_by_scope() {
    static const auto table = [] {
        std::array<std::vector<const Pattern*>, scope_count> t;
        for (const Pattern& p : patterns) t[static_cast<std::size_t>(p.scope)].push_back(&p);
        return t;
    }();
    return table;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as the module writes it: no leading zero, no plus sign, at most `max`.
bool take_number(std::string_view s, std::size_t& at, bool signed_number, std::uint64_t max, std::int64_t& value) {
    bool negative = false;
    if (signed_number && at < s.size() && s[at] == '-') {
        negative = true;
        ++at;
    }
    const std::size_t first = at;
    std::uint64_t v = 0;
    while (at < s.size() && is_digit(s[at])) {
        v = v * 10 + static_cast<unsigned>(s[at] - '0');
        if (v > max) return false;
        ++at;
    }
    if (at == first || (s[first] == '0' && at - first > 1) || (negative && v == 0)) return false;
    value = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    return true;
}

bool match(std::string_view message, const char* pattern, LogLine& out) {
    std::size_t at = 0;
    for (const char* p = pattern; *p;) {
        if (*p != '{') {
            if (at == message.size() || message[at] != *p) return false;
            ++at;
            ++p;
            continue;
        }
        const char* end = std::strchr(p, '}');
        const std::string_view name(p + 1, static_cast<std::size_t>(end - p - 1));
        p = end + 1;
        if (name == "text") {
            out.text = message.substr(at);
            return true;
        }
        std::int64_t value = 0;
        if (name == "id") {
            if (!take_number(message, at, false, 0xFFFFFFFFu, value)) return false;
            out.id = static_cast<std::uint32_t>(value);
        } else if (name == "code") {
            if (!take_number(message, at, false, 0xFFFFu, value)) return false;
            out.code = static_cast<std::uint32_t>(value);
        } else {
            if (!take_number(message, at, true, 0xFFFFFFFFu, value)) return false;
            out.number = value;
        }
    }
    return at == message.size();
}

bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }

// A line of a buffer dump: 1 to 16 bytes as two lowercase hexadecimal digits, one blank between.
bool is_dump(std::string_view message) {
    if (message.size() < 2 || message.size() > 16 * 3 - 1 || message.size() % 3 != 2) return false;
    for (std::size_t i = 0; i < message.size(); ++i) {
        const bool ok = i % 3 == 2 ? message[i] == ' ' : is_hex_digit(message[i]);
        if (!ok) return false;
    }
    return true;
}

bool is_time_text(std::string_view t) {
    if (t.size() != log_time_text_length) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char expected = (i == 3 || i == 7 || i == 10 || i == 19) ? ' ' : (i == 13 || i == 16) ? ':' : 0;
        if (expected ? t[i] != expected : t[i] == ' ') return false;
    }
    return true;
}

int level_of_word(std::string_view word) {
    for (int level : {level_info, level_warning, level_error})
        if (word == log_level_word(level)) return level;
    return word == log_level_word(-1) ? 3 : -1;
}

LogLine bad(const char* reason) {
    LogLine line;
    line.reason = reason;
    return line;
}

}  // namespace

const char* library_call_name(LibraryCall call) {
    switch (call) {
    case LibraryCall::none: break;
    case LibraryCall::start_simple: return "NLStartSimple";
    case LibraryCall::config_load: return "NLConfigLoad";
    case LibraryCall::gate_mark: return "NLGateMark";
    case LibraryCall::drv_open: return "NLDrvOpen";
    case LibraryCall::backtask_launch: return "NLBacktaskLaunch";
    case LibraryCall::backtask_stop: return "NLBacktaskStop";
    case LibraryCall::drv_close: return "NLDrvClose";
    case LibraryCall::config_unload: return "NLConfigUnload";
    case LibraryCall::stop: return "NLStop";
    case LibraryCall::gate_read: return "NLGateRead";
    case LibraryCall::gate_read_on_net: return "NLGateReadOnNet";
    case LibraryCall::gate_write: return "NLGateWrite";
    }
    return "";
}

bool is_frame_line(std::string_view line, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return line.size() == n + log_time_text_length && line.compare(0, n, prefix) == 0 && is_time_text(line.substr(n));
}

LogLine parse_log_line(std::string_view line) {
    const int level = level_of_word(line.substr(0, log_level_word_length));
    if (level < 0) return bad("no level word");
    const std::size_t separator = line.find(log_scope_separator, log_level_word_length);
    if (separator == std::string_view::npos) return bad("no scope");
    const std::string_view scope_name = line.substr(log_level_word_length, separator - log_level_word_length);
    LineScope scope = LineScope::none;
    for (const ScopeName& s : scope_names)
        if (s.name == scope_name) scope = s.scope;
    if (scope == LineScope::none) return bad("unknown scope");

    const std::string_view message = line.substr(separator + std::strlen(log_scope_separator));
    LogLine out;
    out.level = level;
    out.scope = scope;
    if ((scope == LineScope::read_media || scope == LineScope::write_media) && is_dump(message)) {
        out.kind = LineKind::dump;
        return out;
    }
    for (const Pattern* p : patterns_by_scope()[static_cast<std::size_t>(scope)]) {
        if (p->text[0] != '{' && (message.empty() ? p->text[0] != '\0' : message[0] != p->text[0])) continue;
        LogLine candidate = out;
        if (match(message, p->text, candidate)) {
            candidate.kind = p->kind;
            candidate.call = p->call;
            return candidate;
        }
    }
    out.reason = "not a text of this scope";
    out.kind = LineKind::bad;
    return out;
}

}  // namespace media
