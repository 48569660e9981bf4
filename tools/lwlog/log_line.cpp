#include "tools/lwlog/log_line.h"

#include "log/log_catalogue.h"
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
    {LineScope::open_media, log_scope_open_media},   {LineScope::close_media, log_scope_close_media},
    {LineScope::start_media, log_scope_start_media}, {LineScope::load_config, log_scope_load_config},
    {LineScope::stop_media, log_scope_stop_media},   {LineScope::write_media, log_scope_write_media},
    {LineScope::read_media, log_scope_read_media},
};

LineScope scope_named(std::string_view name) {
    for (const ScopeName& s : scope_names)
        if (s.name == name) return s.scope;
    return LineScope::none;
}

// A message of the module, and what it tells the analysis.
struct Pattern {
    LogText text;
    LineKind kind;
    LibraryCall call = LibraryCall::none;
};

using T = LogText;
using K = LineKind;
using C = LibraryCall;

const Pattern patterns[] = {
    {T::open_media, K::empty},
    {T::close_media, K::empty},

    {T::current_module, K::start_begins},
    {T::start_simple_starting, K::start_progress, C::start_simple},
    {T::start_simple_ok, K::start_progress, C::start_simple},
    {T::start_simple_failed, K::start_failed, C::start_simple},
    {T::config_missing, K::config_missing},
    {T::config_refused, K::config_refused},
    {T::config_load_ok, K::start_progress, C::config_load},
    {T::config_load_failed, K::start_failed, C::config_load},
    {T::gate_mark_ok, K::gate_marked, C::gate_mark},
    {T::gate_mark_failed, K::start_failed, C::gate_mark},
    {T::drv_open_ok, K::start_progress, C::drv_open},
    {T::drv_open_failed, K::start_failed, C::drv_open},
    {T::backtask_launch_ok, K::start_running, C::backtask_launch},
    {T::backtask_launch_failed, K::start_failed, C::backtask_launch},
    {T::start_out_of_memory, K::start_out_of_memory},
    {T::records_loaded, K::records_loaded},

    {T::backtask_stop_ok, K::stop_step_ok, C::backtask_stop},
    {T::backtask_stop_failed, K::stop_step_failed, C::backtask_stop},
    {T::drv_close_ok, K::stop_step_ok, C::drv_close},
    {T::drv_close_failed, K::stop_step_failed, C::drv_close},
    {T::config_unload_ok, K::stop_step_ok, C::config_unload},
    {T::config_unload_failed, K::stop_step_failed, C::config_unload},
    {T::stop_ok, K::stop_step_ok, C::stop},
    {T::stop_failed, K::stop_step_failed, C::stop},
    {T::library_kept, K::library_kept, C::stop},
    {T::nothing_to_do, K::nothing_to_do},

    {T::request, K::request},
    {T::request_refused_size, K::request_refused},
    {T::request_refused_no_buffer, K::request_refused},

    {T::read_command, K::read_command},
    {T::write_command, K::write_command},
    {T::gate_read_ok, K::read_ok, C::gate_read},
    {T::gate_read_fallback, K::read_fallback, C::gate_read},
    {T::gate_read_failed, K::read_failed, C::gate_read},
    {T::gate_read_on_net_ok, K::read_ok, C::gate_read_on_net},
    {T::gate_read_on_net_failed, K::read_failed, C::gate_read_on_net},
    {T::answer_heading, K::dump_heading},
    {T::read_buffer_heading, K::dump_heading},
    {T::write_buffer_heading, K::dump_heading},
    {T::gate_write_ok, K::write_ok, C::gate_write},
    {T::gate_write_failed, K::write_failed, C::gate_write},
    {T::retries_left, K::retries_left},
    {T::wrong_id, K::wrong_id},
    {T::library_not_loaded, K::library_not_loaded},
    {T::write_refused, K::write_refused},
    {T::answer_refused_size, K::request_refused},
    {T::answer_refused_no_buffer, K::request_refused},
    {T::no_request, K::request_refused},
};
static_assert(sizeof(patterns) / sizeof(patterns[0]) == log_message_count, "every message of the module is known");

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

bool match(std::string_view message, const LogMessage& pattern, LogLine& out) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < pattern.piece_count; ++i) {
        const LogPiece& piece = pattern.pieces[i];
        std::int64_t value = 0;
        switch (piece.field) {
        case LogField::none: {
            const std::string_view text(piece.text, piece.length);
            if (message.compare(at, text.size(), text) != 0) return false;
            at += text.size();
            break;
        }
        case LogField::text: out.text = message.substr(at); return true;
        case LogField::id:
            if (!take_number(message, at, false, 0xFFFFFFFFu, value)) return false;
            out.id = static_cast<std::uint32_t>(value);
            break;
        case LogField::code:
            if (!take_number(message, at, false, 0xFFFFu, value)) return false;
            out.code = static_cast<std::uint32_t>(value);
            break;
        case LogField::number:
            if (!take_number(message, at, true, 0xFFFFFFFFu, value)) return false;
            out.number = value;
            break;
        }
    }
    return at == message.size();
}

constexpr std::size_t scope_count = static_cast<std::size_t>(LineScope::read_media) + 1;
// A message's first character, or one past the characters for an empty message.
constexpr std::size_t first_character_count = 257;

std::size_t first_character(std::string_view message) {
    return message.empty() ? first_character_count - 1 : static_cast<unsigned char>(message[0]);
}

// Whether a message beginning with this first character may be the pattern: a pattern that
// begins with a number or a name may begin with anything but the end.
bool may_begin(std::size_t first, const LogMessage& pattern) {
    if (pattern.piece_count == 0) return first == first_character_count - 1;
    const char* text = pattern.pieces[0].text;
    return !text ? first != first_character_count - 1 : first == static_cast<unsigned char>(text[0]);
}

using Candidates = std::vector<const Pattern*>;

// The patterns that a line may be, by its scope and its message's first character: a line is
// tried only against the few texts that can match at all.
const Candidates& candidates(LineScope scope, std::string_view message) {
    static const auto table = [] {
        std::vector<std::array<Candidates, first_character_count>> t(scope_count);
        for (const Pattern& p : patterns) {
            const LogMessage& message_of = log_message_of(p.text);
            auto& by_first = t[static_cast<std::size_t>(scope_named(message_of.scope))];
            for (std::size_t first = 0; first < first_character_count; ++first)
                if (may_begin(first, message_of)) by_first[first].push_back(&p);
        }
        return t;
    }();
    return table[static_cast<std::size_t>(scope)][first_character(message)];
}

// Lowercase hexadecimal digits by table: a dump's digits and letters come in no order that a
// branch could learn.
bool is_hex_digit(char c) {
    static const auto table = [] {
        std::array<bool, 256> t{};
        for (const char* d = "0123456789abcdef"; *d; ++d) t[static_cast<unsigned char>(*d)] = true;
        return t;
    }();
    return table[static_cast<unsigned char>(c)];
}

// A line of a buffer dump: 1 to 16 bytes as two lowercase hexadecimal digits, one blank between.
// Tested a byte's group of three characters at a time.
bool is_dump(std::string_view message) {
    const std::size_t size = message.size();
    if (size < 2 || size > 16 * 3 - 1 || size % 3 != 2) return false;
    const char* p = message.data();
    for (std::size_t at = 0;; at += 3) {
        if (!is_hex_digit(p[at]) || !is_hex_digit(p[at + 1])) return false;
        if (at + 2 == size) return true;
        if (p[at + 2] != ' ') return false;
    }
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
    case LibraryCall::start_simple: return nl_start_simple_name;
    case LibraryCall::config_load: return nl_name::NLConfigLoad;
    case LibraryCall::gate_mark: return nl_name::NLGateMark;
    case LibraryCall::drv_open: return nl_name::NLDrvOpen;
    case LibraryCall::backtask_launch: return nl_name::NLBacktaskLaunch;
    case LibraryCall::backtask_stop: return nl_name::NLBacktaskStop;
    case LibraryCall::drv_close: return nl_name::NLDrvClose;
    case LibraryCall::config_unload: return nl_name::NLConfigUnload;
    case LibraryCall::stop: return nl_stop_name;
    case LibraryCall::gate_read: return nl_name::NLGateRead;
    case LibraryCall::gate_read_on_net: return nl_name::NLGateReadOnNet;
    case LibraryCall::gate_write: return nl_name::NLGateWrite;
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
    const std::size_t separator = line.find(std::string_view(log_scope_separator), log_level_word_length);
    if (separator == std::string_view::npos) return bad("no scope");
    const std::string_view scope_name = line.substr(log_level_word_length, separator - log_level_word_length);
    const LineScope scope = scope_named(scope_name);
    if (scope == LineScope::none) return bad("unknown scope");

    const std::string_view message = line.substr(separator + std::strlen(log_scope_separator));
    LogLine out;
    out.level = level;
    out.scope = scope;
    if ((scope == LineScope::read_media || scope == LineScope::write_media) && is_dump(message)) {
        out.kind = LineKind::dump;
        return out;
    }
    for (const Pattern* p : candidates(scope, message)) {
        const LogMessage& pattern = log_message_of(p->text);
        LogLine candidate = out;
        if (match(message, pattern, candidate)) {
            candidate.kind = p->kind;
            candidate.call = p->call;
            candidate.message = &pattern;
            return candidate;
        }
    }
    out.reason = "not a text of this scope";
    out.kind = LineKind::bad;
    return out;
}

}  // namespace media
