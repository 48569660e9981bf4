#include "tools/lwlog/log_line.h"

#include "log/log_catalogue.h"
#include "log/log_format.h"
#include "tools/lwlog/dump_text.h"

#include <algorithm>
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

std::uint64_t word_at(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether n bytes are the same, compared eight at a time: the texts compared are short, and a
// call of memcmp for each costs more than the comparison.
bool same_bytes(const char* a, const char* b, std::size_t n) {
    if (n < sizeof(std::uint64_t)) {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= n; i += sizeof(std::uint64_t))
        if (word_at(a + i) != word_at(b + i)) return false;
    const std::size_t last = n - sizeof(std::uint64_t);
    return i == n || word_at(a + last) == word_at(b + last);
}

// A scope name and the separator after it, kept as two words and their masks as well, so that
// the first sixteen characters of a line's rest are compared with it in two steps.
struct ScopeKey {
    LineScope scope = LineScope::none;
    std::string text;
    std::array<std::uint64_t, 2> words{};
    std::array<std::uint64_t, 2> masks{};

    ScopeKey(LineScope s, std::string_view name) : scope(s), text(std::string(name) + log_scope_separator) {
        std::array<char, 16> padded{}, mask{};
        for (std::size_t i = 0; i < text.size() && i < padded.size(); ++i) {
            padded[i] = text[i];
            mask[i] = '\xff';
        }
        for (std::size_t i = 0; i < 2; ++i) {
            words[i] = word_at(padded.data() + 8 * i);
            masks[i] = word_at(mask.data() + 8 * i);
        }
    }

    bool begins(std::string_view rest) const {
        if (rest.size() >= 16 && text.size() <= 16)
            return (((word_at(rest.data()) ^ words[0]) & masks[0]) |
                    ((word_at(rest.data() + 8) ^ words[1]) & masks[1])) == 0;
        return rest.size() >= text.size() && same_bytes(rest.data(), text.data(), text.size());
    }
};

// The scope that `rest` begins with, followed by the separator, with its message; none if no
// scope name stands there. The names are looked up by their first character. A scope name holds
// no separator, so the first separator of a line that passes is the one after its scope.
// The tables of the matcher are made before main, so that no line pays for the guard of a
// function's static.
const auto scope_keys_by_first = [] {
    std::array<std::vector<ScopeKey>, 256> t;
    for (const ScopeName& s : scope_names) t[static_cast<unsigned char>(s.name[0])].emplace_back(s.scope, s.name);
    return t;
}();

LineScope scope_at(std::string_view rest, std::string_view& message) {
    if (rest.empty()) return LineScope::none;
    for (const ScopeKey& key : scope_keys_by_first[static_cast<unsigned char>(rest[0])]) {
        if (key.begins(rest)) {
            message = rest.substr(key.text.size());
            return key.scope;
        }
    }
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
inline bool take_number(std::string_view s, std::size_t& at, bool signed_number, std::uint64_t max,
                        std::int64_t& value) {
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
    std::size_t i = 0;
    // Most texts begin with a fixed piece, and many are that piece alone.
    if (pattern.piece_count > 0 && pattern.pieces[0].field == LogField::none) {
        const LogPiece& lead = pattern.pieces[0];
        if (message.size() < lead.length || !same_bytes(message.data(), lead.text, lead.length)) return false;
        if (pattern.piece_count == 1) return message.size() == lead.length;
        at = lead.length;
        i = 1;
    }
    for (; i < pattern.piece_count; ++i) {
        const LogPiece& piece = pattern.pieces[i];
        std::int64_t value = 0;
        switch (piece.field) {
        case LogField::none: {
            if (message.size() - at < piece.length || !same_bytes(message.data() + at, piece.text, piece.length))
                return false;
            at += piece.length;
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

// The fixed text that a pattern begins with; empty where it begins with a number or a name.
std::string_view leading_text(const Pattern& p) {
    const LogMessage& m = log_message_of(p.text);
    if (m.piece_count == 0 || m.pieces[0].field != LogField::none) return {};
    return {m.pieces[0].text, m.pieces[0].length};
}

// The patterns of one scope and first character, split once more by the character at the place
// where their leading texts differ most. A pattern whose leading text ends before that place
// stays in every part; each part keeps the table's order, so the first pattern that matches is
// the same as when all are tried.
struct CandidateGroup {
    std::size_t position = 0;
    Candidates all;
    std::vector<Candidates> by_character;  // empty when splitting gains nothing

    const Candidates& of(std::string_view message) const {
        if (by_character.empty() || message.size() <= position) return all;
        return by_character[static_cast<unsigned char>(message[position])];
    }

    // The size of the largest part when split at this place.
    std::size_t largest_part(std::size_t at) const {
        std::array<std::size_t, 256> sizes{};
        std::size_t in_every_part = 0;
        for (const Pattern* p : all) {
            const std::string_view text = leading_text(*p);
            if (text.size() <= at)
                ++in_every_part;
            else
                ++sizes[static_cast<unsigned char>(text[at])];
        }
        return in_every_part + *std::max_element(sizes.begin(), sizes.end());
    }

    void split() {
        std::size_t longest = 0;
        for (const Pattern* p : all) longest = std::max(longest, leading_text(*p).size());
        std::size_t best_size = all.size();
        for (std::size_t at = 1; at < longest; ++at) {
            const std::size_t largest = largest_part(at);
            if (largest < best_size) {
                best_size = largest;
                position = at;
            }
        }
        if (best_size == all.size()) return;
        by_character.resize(256);
        for (const Pattern* p : all) {
            const std::string_view text = leading_text(*p);
            for (std::size_t c = 0; c < by_character.size(); ++c)
                if (text.size() <= position || static_cast<unsigned char>(text[position]) == c)
                    by_character[c].push_back(p);
        }
    }
};

// The patterns that a line may be, by its scope, its message's first character and one more
// character: a line is tried only against the one or two texts that can match at all.
const auto candidate_table = [] {
    std::vector<std::array<CandidateGroup, first_character_count>> t(scope_count);
    for (const Pattern& p : patterns) {
        const LogMessage& message_of = log_message_of(p.text);
        auto& by_first = t[static_cast<std::size_t>(scope_named(message_of.scope))];
        for (std::size_t first = 0; first < first_character_count; ++first)
            if (may_begin(first, message_of)) by_first[first].all.push_back(&p);
    }
    for (auto& by_first : t)
        for (CandidateGroup& group : by_first)
            if (group.all.size() > 1) group.split();
    return t;
}();

const Candidates& candidates(LineScope scope, std::string_view message) {
    return candidate_table[static_cast<std::size_t>(scope)][first_character(message)].of(message);
}

bool is_time_text(std::string_view t) {
    if (t.size() != log_time_text_length) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char expected = (i == 3 || i == 7 || i == 10 || i == 19) ? ' ' : (i == 13 || i == 16) ? ':' : 0;
        if (expected ? t[i] != expected : t[i] == ' ') return false;
    }
    return true;
}

struct LevelWord {
    std::uint64_t head;  // the first eight characters
    const char* word;
    int level;
};

static_assert(log_level_word_length > sizeof(std::uint64_t), "a level word is longer than its head");

// The level that a line's first characters name, or -1. The words all have the same length.
const auto level_words = [] {
    std::array<LevelWord, 4> w{};
    const int levels[] = {level_info, level_warning, level_error, -1};
    for (std::size_t i = 0; i < w.size(); ++i) {
        const char* word = log_level_word(levels[i]);
        w[i] = {word_at(word), word, levels[i] < 0 ? 3 : levels[i]};
    }
    return w;
}();

int level_of_line(std::string_view line) {
    if (line.size() < log_level_word_length) return -1;
    const std::uint64_t head = word_at(line.data());
    constexpr std::size_t tail = log_level_word_length - sizeof head;
    for (const LevelWord& w : level_words)
        if (w.head == head && std::memcmp(w.word + sizeof head, line.data() + sizeof head, tail) == 0) return w.level;
    return -1;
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
    LogLine out;
    const int level = level_of_line(line);
    if (level < 0) {
        out.reason = "no level word";
        return out;
    }
    std::string_view message;
    const LineScope scope = scope_at(line.substr(log_level_word_length), message);
    if (scope == LineScope::none) {
        out.reason = line.find(std::string_view(log_scope_separator), log_level_word_length) == std::string_view::npos
                         ? "no scope"
                         : "unknown scope";
        return out;
    }

    out.level = level;
    out.scope = scope;
    out.message_at = static_cast<std::uint8_t>(line.size() - message.size());
    if (dumps_in(scope) && is_dump_text(message)) {
        out.kind = LineKind::dump;
        return out;
    }
    for (const Pattern* p : candidates(scope, message)) {
        const LogMessage& pattern = log_message_of(p->text);
        if (match(message, pattern, out)) {
            out.kind = p->kind;
            out.call = p->call;
            out.message = &pattern;
            return out;
        }
        out.id = 0;
        out.code = 0;
        out.number = 0;
        out.text = {};
    }
    out.reason = "not a text of this scope";
    return out;
}

}  // namespace media
