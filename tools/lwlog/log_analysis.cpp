#include "tools/lwlog/log_analysis.h"

#include "fieldbus/nl_api.h"
#include "log/log_format.h"
#include "tools/lwlog/dump_text.h"
#include "tools/lwlog/line_source.h"
#include "tools/lwlog/log_line.h"

#include <cstring>
#include <deque>
#include <optional>
#include <string>

namespace media {

namespace {

constexpr std::uint64_t cap_unit = 1024 * 1024;  // the size cap is a whole number of these

enum class Command { unknown, read, write };

std::string shortened(std::string_view text) {
    if (text.size() <= bad_line_shown) return std::string(text);
    return std::string(text.substr(0, bad_line_shown)) + "...";
}

std::string failed_call(LibraryCall call, std::uint32_t code) {
    return std::string(library_call_name(call)) + " failed(" + std::to_string(code) + ")";
}

// A gate's last failure as its column shows it: the call and its status.
std::string last_failure_text(LibraryCall call, std::uint32_t code) {
    return std::string(library_call_name(call)) + "(" + std::to_string(code) + ")";
}

// The closing line, or an unfinished line that the closing line continues: the size cap stopped
// the writes in the middle of a line, and the logger appended its closing line to it.
// Only where the closing line's first character stands is the whole of it compared.
bool ends_with_closing_line(std::string_view line) {
    constexpr std::size_t n = std::char_traits<char>::length(log_closing_prefix) + log_time_text_length;
    return line.size() >= n && line[line.size() - n] == log_closing_prefix[0] &&
           is_frame_line(line.substr(line.size() - n), log_closing_prefix);
}

}  // namespace

class LogAnalysis::Analyser {
public:
    explicit Analyser(const AnalysisOptions& options);
    bool open(std::string_view line, std::uint64_t newline_length);
    void add_line(std::string_view line, std::uint64_t start, bool truncated);
    const LogReport& so_far() const { return report_; }
    LogReport finish(std::string_view unfinished, std::uint64_t consumed, bool read_failed);

private:
    // The line after a held one, a line cut at the longest kept, and one that may be the closing line.
    [[gnu::noinline]] void add_held_or_long_line(std::string_view line, std::uint64_t start, bool truncated,
                                                 std::uint64_t number);
    // Inline where a line comes in: its own path is most of the analysis.
    [[gnu::always_inline]] inline void take_line(std::string_view text, std::uint64_t number, bool truncated);
    void take_last_line(std::string_view text, bool ended_by_newline);
    [[gnu::noinline]] void start_line(const LogLine& line, std::uint64_t number);
    void gate_marked(Session& s, std::string_view name, std::uint64_t number);
    void mark_failed(Session& s);
    [[gnu::noinline]] void stop_line(const LogLine& line, std::uint64_t number);
    [[gnu::noinline]] void request_line(const LogLine& line, std::uint64_t number);
    [[gnu::noinline]] void write_failed(std::uint32_t id, Command command);
    [[gnu::noinline]] void request_failed(std::uint64_t number, bool has_id, std::uint32_t id, std::string what);
    [[gnu::noinline]] void end_call();
    void open_session(Session::Kind kind, std::uint64_t number);
    void close_session();
    [[gnu::noinline]] void bad_line(std::uint64_t number, std::string_view text, const char* reason);
    void finish_calls();

    const AnalysisOptions& options_;
    // The configured gates in the order in which StartMedia marks them.
    std::vector<std::pair<std::uint32_t, const std::string*>> mark_order_;
    LogReport report_;
    LineScope call_scope_ = LineScope::none;  // of the lines of the call in progress
    // The level word and scope of the last line of a request in progress: a dump that begins the
    // same way is a dump of that request, and nothing more is looked at in it.
    LinePrefix dump_prefix_;
    Command command_ = Command::unknown;  // ReadMedia: the command its "read/write command" line named
    std::optional<Session> session_;      // the StartMedia or StopMedia call in progress
    std::deque<Session> tail_;            // the latest sessions, once the first ones are kept
    // NLGateWrite answered 200: the next line tells a retry (" retries left") from the last attempt.
    bool write_waiting_ = false;
    std::uint32_t waiting_id_ = 0;
    std::uint64_t waiting_line_ = 0;
    Command waiting_command_ = Command::unknown;
    std::uint64_t newline_length_ = 1;  // 2 in a log written with CR LF
    std::uint64_t end_of_lines_ = 0;    // where the lines end and the closing line begins
    // A line that may be the closing one waits: only the last line of the log can be.
    std::string held_;
    bool holding_ = false;
};

LogAnalysis::Analyser::Analyser(const AnalysisOptions& options) : options_(options) {
    if (options_.names)
        for (const auto& [id, name] : *options_.names) mark_order_.emplace_back(id, &name);
}

bool LogAnalysis::Analyser::open(std::string_view line, std::uint64_t newline_length) {
    if (!is_frame_line(line, log_opening_prefix)) {
        report_.status = LogStatus::not_a_log;
        return false;
    }
    report_.frame.opened = std::string(line.substr(std::strlen(log_opening_prefix)));
    report_.frame.lines = 1;
    newline_length_ = newline_length;
    return true;
}

void LogAnalysis::Analyser::add_line(std::string_view line, std::uint64_t start, bool truncated) {
    const std::uint64_t number = ++report_.frame.lines;
    if (holding_ || truncated || ends_with_closing_line(line))
        return add_held_or_long_line(line, start, truncated, number);
    // A dump that begins as the line of the request before it changes no count.
    if (!write_waiting_ && dump_prefix_.begins(line) && is_dump_text(line.substr(dump_prefix_.size()))) return;
    take_line(line, number, false);
}

void LogAnalysis::Analyser::add_held_or_long_line(std::string_view line, std::uint64_t start, bool truncated,
                                                  std::uint64_t number) {
    if (holding_) {
        take_line(held_, number - 1, false);
        holding_ = false;
    }
    if (!truncated && ends_with_closing_line(line)) {
        held_.assign(line);
        holding_ = true;
        end_of_lines_ = start;
    } else {
        take_line(line, number, truncated);
    }
}

LogReport LogAnalysis::Analyser::finish(std::string_view unfinished, std::uint64_t consumed, bool read_failed) {
    if (!unfinished.empty()) {
        const std::uint64_t number = ++report_.frame.lines;
        if (holding_) {
            take_line(held_, number - 1, false);
            holding_ = false;
        }
        take_last_line(unfinished, false);
    }
    if (holding_)
        take_last_line(held_, true);
    else
        end_of_lines_ = consumed;
    report_.frame.may_be_cut_by_cap =
        !report_.frame.last_line_unfinished && end_of_lines_ >= cap_unit && end_of_lines_ % cap_unit < newline_length_;
    if (read_failed) report_.status = LogStatus::unreadable;
    finish_calls();
    return std::move(report_);
}

void LogAnalysis::Analyser::take_last_line(std::string_view text, bool ended_by_newline) {
    if (ended_by_newline) {
        // Only lines ending in the closing line are held.
        report_.frame.closed = true;
        const std::size_t at = text.size() - std::strlen(log_closing_prefix) - log_time_text_length;
        report_.frame.closed_at = std::string(text.substr(at + std::strlen(log_closing_prefix)));
        text = text.substr(0, at);
        if (text.empty()) return;
        // The cap let the line's first item through below it and stopped a later one at or past it.
        const std::uint64_t line_start = end_of_lines_;
        const bool crosses_a_mebibyte = (line_start + at) / cap_unit > line_start / cap_unit;
        (crosses_a_mebibyte ? report_.frame.cut_by_cap : report_.frame.ended_in_a_call) = true;
    }
    report_.frame.last_line_unfinished = true;
    report_.frame.unfinished_text = shortened(text);
}

inline void LogAnalysis::Analyser::take_line(std::string_view text, std::uint64_t number, bool truncated) {
    if (truncated) return bad_line(number, text, "longer than any line of the module");
    const LogLine line = parse_log_line(text);
    if (line.kind == LineKind::bad) return bad_line(number, text, line.reason);
    report_.frame.detailed |= line.level == level_info;

    if (write_waiting_) {
        write_waiting_ = false;
        if (line.kind == LineKind::retries_left) {
            ++report_.gates[waiting_id_].retries;
            return;
        }
        write_failed(waiting_id_, waiting_command_);
        request_failed(waiting_line_, true, waiting_id_, failed_call(LibraryCall::gate_write, nl_write_busy));
    } else if (line.kind == LineKind::retries_left) {
        return bad_line(number, text, "retry line without a write that failed with 200 before it");
    }

    const LineScope scope = line.scope == LineScope::load_config ? LineScope::start_media : line.scope;
    if (scope != call_scope_) {
        end_call();
        call_scope_ = scope;
    }
    if (!dumps_in(scope))
        dump_prefix_.clear();
    else if (dump_prefix_.size() != line.message_at || !dump_prefix_.begins(text))
        dump_prefix_.keep(text, line.message_at);
    switch (scope) {
    case LineScope::start_media: return start_line(line, number);
    case LineScope::stop_media: return stop_line(line, number);
    case LineScope::read_media:
    case LineScope::write_media:
        // Most lines of a request are its dumps, their headings and the request line: they only
        // tell which call is in progress.
        if (line.kind == LineKind::dump || line.kind == LineKind::dump_heading || line.kind == LineKind::request)
            return;
        return request_line(line, number);
    default: return;
    }
}

void LogAnalysis::Analyser::start_line(const LogLine& line, std::uint64_t number) {
    if (line.kind == LineKind::start_begins || !session_ || session_->kind != Session::Kind::start)
        open_session(Session::Kind::start, number);
    Session& s = *session_;
    switch (line.kind) {
    case LineKind::gate_marked: return gate_marked(s, line.text, number);
    case LineKind::records_loaded: s.records_loaded = line.number; return;
    case LineKind::start_running:
        s.outcome = Session::Outcome::running;
        if (!mark_order_.empty() && report_.frame.detailed && s.mismatch.empty() &&
            s.gates_marked != mark_order_.size())
            s.mismatch = "marked " + std::to_string(s.gates_marked) + (s.gates_marked == 1 ? " gate" : " gates") +
                         ", the configuration has " + std::to_string(mark_order_.size());
        break;
    case LineKind::start_failed:
        s.failure = failed_call(line.call, line.code);
        if (line.call == LibraryCall::config_load) s.failure += " on file " + std::string(line.text);
        if (line.call == LibraryCall::gate_mark) mark_failed(s);
        s.outcome = Session::Outcome::failed;
        break;
    case LineKind::config_missing:
        s.failure = "cannot open file " + std::string(line.text);
        s.outcome = Session::Outcome::failed;
        break;
    case LineKind::config_refused:
        s.failure = "error in config file " + std::string(line.text);
        if (s.records_loaded == 0) s.failure += " (no gate record)";
        s.outcome = Session::Outcome::failed;
        break;
    case LineKind::start_out_of_memory:
        s.failure = "out of memory";
        s.outcome = Session::Outcome::failed;
        break;
    default: return;
    }
    close_session();
}

void LogAnalysis::Analyser::stop_line(const LogLine& line, std::uint64_t number) {
    const LibraryCall step = line.kind == LineKind::nothing_to_do ? LibraryCall::stop : line.call;
    const int order = static_cast<int>(step);
    // The steps come in a fixed order: one that does not come later begins another StopMedia.
    if (!session_ || session_->kind != Session::Kind::stop || order <= session_->last_step)
        open_session(Session::Kind::stop, number);
    Session& s = *session_;
    s.last_step = order;
    if (line.kind == LineKind::stop_step_failed) s.failed_steps.push_back(failed_call(line.call, line.code));
    if (line.kind == LineKind::library_kept) s.failed_steps.push_back("NLStop not called (the task may still run)");
    if (line.kind == LineKind::nothing_to_do) {
        s.outcome = Session::Outcome::nothing_to_do;
        close_session();
    } else if (step == LibraryCall::stop) {
        s.outcome = s.failed_steps.empty() ? Session::Outcome::done : Session::Outcome::failed;
        close_session();
    }
}

void LogAnalysis::Analyser::request_line(const LogLine& line, std::uint64_t number) {
    GateCounts* gate = nullptr;
    switch (line.kind) {
    case LineKind::read_ok:
    case LineKind::read_fallback:
    case LineKind::read_failed:
    case LineKind::write_ok:
    case LineKind::write_failed:
    case LineKind::write_refused:
    case LineKind::wrong_id: gate = &report_.gates[line.id]; break;
    default: break;
    }
    switch (line.kind) {
    case LineKind::read_command: command_ = Command::read; return;
    case LineKind::write_command: command_ = Command::write; return;
    case LineKind::request_refused:
    case LineKind::library_not_loaded:
        ++report_.requests_refused;
        request_failed(number, line.kind == LineKind::library_not_loaded, line.id,
                       line.kind == LineKind::library_not_loaded ? "refused: the library is not loaded" : "refused");
        break;
    case LineKind::wrong_id:
        ++gate->wrong_id;
        request_failed(number, true, line.id, "wrong id: no gate has it");
        break;
    case LineKind::write_refused:
        ++gate->failed;
        ++gate->writes;
        ++gate->write_failures;
        request_failed(number, true, line.id, "write refused: the item lies outside the value");
        break;
    case LineKind::read_fallback: ++gate->fallbacks; return;
    case LineKind::read_ok:
        // For a write command the outcome comes with NLGateWrite.
        if (command_ != Command::read) return;
        ++gate->reads;
        break;
    case LineKind::read_failed:
        gate->last_failure = last_failure_text(line.call, line.code);
        ++gate->failed;
        if (command_ == Command::read) {
            ++gate->reads;
            ++gate->read_failures;
        } else if (command_ == Command::write) {
            ++gate->writes;
            ++gate->write_failures;
        }
        request_failed(number, true, line.id, failed_call(line.call, line.code));
        break;
    case LineKind::write_ok:
        if (command_ == Command::write) ++gate->writes;
        break;
    case LineKind::write_failed:
        gate->last_failure = last_failure_text(line.call, line.code);
        if (line.code == nl_write_busy) {  // NLGateWrite: try again; the module retries it
            write_waiting_ = true;
            waiting_id_ = line.id;
            waiting_line_ = number;
            waiting_command_ = command_;
            return;
        }
        write_failed(line.id, command_);
        request_failed(number, true, line.id, failed_call(LibraryCall::gate_write, line.code));
        break;
    default: return;
    }
    command_ = Command::unknown;
}

// The last attempt of a write failed.
void LogAnalysis::Analyser::write_failed(std::uint32_t id, Command command) {
    GateCounts& gate = report_.gates[id];
    ++gate.failed;
    if (command == Command::write) {
        ++gate.writes;
        ++gate.write_failures;
    }
    command_ = Command::unknown;
}

void LogAnalysis::Analyser::end_call() {
    close_session();
    command_ = Command::unknown;
}

void LogAnalysis::Analyser::open_session(Session::Kind kind, std::uint64_t number) {
    close_session();
    session_.emplace();
    session_->kind = kind;
    session_->line = number;
}

void LogAnalysis::Analyser::close_session() {
    if (!session_) return;
    Session& s = *session_;
    SessionCounts& counts = report_.session_counts;
    if (s.kind == Session::Kind::start) {
        ++counts.starts;
        counts.starts_running += s.outcome == Session::Outcome::running;
        counts.starts_failed += s.outcome == Session::Outcome::failed;
    } else {
        // A StopMedia cut short, or one whose last step left no line at this level.
        if (s.outcome == Session::Outcome::no_outcome && !s.failed_steps.empty()) s.outcome = Session::Outcome::failed;
        ++counts.stops;
        counts.stops_failed += !s.failed_steps.empty();
    }
    counts.starts_not_matching += !s.mismatch.empty();
    if (options_.on_event) {
        LogEvent event;
        event.kind = s.kind == Session::Kind::start ? LogEvent::Kind::start : LogEvent::Kind::stop;
        event.line = s.line;
        event.session = &s;
        options_.on_event(event);
    }
    if (report_.sessions.size() < sessions_kept_each_end) {
        report_.sessions.push_back(std::move(s));
    } else {
        tail_.push_back(std::move(s));
        if (tail_.size() > sessions_kept_each_end) {
            tail_.pop_front();
            ++report_.sessions_skipped;
        }
    }
    session_.reset();
}

// The configured gates are marked in ascending id: the n-th "marked" line names the n-th of them.
void LogAnalysis::Analyser::gate_marked(Session& s, std::string_view name, std::uint64_t number) {
    if (!mark_order_.empty() && s.mismatch.empty()) {
        if (s.gates_marked >= mark_order_.size()) {
            s.mismatch = "line " + std::to_string(number) + " marks gate " + std::to_string(s.gates_marked + 1) +
                         ", the configuration has " + std::to_string(mark_order_.size());
        } else if (name != *mark_order_[static_cast<std::size_t>(s.gates_marked)].second) {
            const auto& [id, expected] = mark_order_[static_cast<std::size_t>(s.gates_marked)];
            s.mismatch = "line " + std::to_string(number) + " marks \"" + std::string(name) + "\" as gate " +
                         std::to_string(s.gates_marked + 1) + ", the configuration has id " + std::to_string(id) +
                         " \"" + *expected + "\"";
        }
    }
    ++s.gates_marked;
}

void LogAnalysis::Analyser::mark_failed(Session& s) {
    // Without info lines the "marked" lines are not in the log.
    const std::string marked = " after " + std::to_string(s.gates_marked) + (s.gates_marked == 1 ? " gate" : " gates");
    if (mark_order_.empty()) {
        if (report_.frame.detailed) s.failure += marked;
    } else if (!report_.frame.detailed) {
        s.failure += " (which gate is not known: without info lines the log does not show how many were marked)";
    } else if (!s.mismatch.empty() || s.gates_marked >= mark_order_.size()) {
        s.failure += marked + " (which gate is not known: the gates marked do not match the configuration)";
    } else {
        const auto& [id, name] = mark_order_[static_cast<std::size_t>(s.gates_marked)];
        s.failure += " on id " + std::to_string(id) + " \"" + *name + "\"," + marked;
    }
}

void LogAnalysis::Analyser::request_failed(std::uint64_t number, bool has_id, std::uint32_t id, std::string what) {
    if (!options_.on_event) return;
    LogEvent event;
    event.kind = LogEvent::Kind::request_failed;
    event.line = number;
    event.has_id = has_id;
    event.id = id;
    event.what = std::move(what);
    options_.on_event(event);
}

void LogAnalysis::Analyser::bad_line(std::uint64_t number, std::string_view text, const char* reason) {
    ++report_.bad_line_count;
    if (report_.bad_lines.size() < bad_lines_kept) report_.bad_lines.push_back({number, shortened(text), reason});
}

void LogAnalysis::Analyser::finish_calls() {
    // A busy write on the last line: that was its last attempt, unless the log lacks lines at its
    // end; then its outcome is unknown, and it is not counted.
    if (write_waiting_ && report_.frame.closed && !report_.frame.last_line_unfinished &&
        !report_.frame.may_be_cut_by_cap) {
        write_failed(waiting_id_, waiting_command_);
        request_failed(waiting_line_, true, waiting_id_, failed_call(LibraryCall::gate_write, nl_write_busy));
    }
    write_waiting_ = false;
    end_call();
    report_.sessions_skipped_at = report_.sessions.size();
    for (Session& s : tail_) report_.sessions.push_back(std::move(s));
    if (options_.names) {
        for (const auto& [id, name] : *options_.names) {
            GateCounts& gate = report_.gates[id];
            gate.name = name;
            gate.configured = true;
        }
    }
}

LogAnalysis::LogAnalysis(const AnalysisOptions& options) : analyser_(new Analyser(options)) {}
LogAnalysis::~LogAnalysis() = default;

bool LogAnalysis::open(std::string_view line, std::uint64_t newline_length) {
    return analyser_->open(line, newline_length);
}

void LogAnalysis::add_line(std::string_view line, std::uint64_t start, bool truncated) {
    analyser_->add_line(line, start, truncated);
}

const LogReport& LogAnalysis::so_far() const { return analyser_->so_far(); }

LogReport LogAnalysis::finish(std::string_view unfinished, std::uint64_t consumed, bool read_failed) {
    return analyser_->finish(unfinished, consumed, read_failed);
}

LogReport analyse_log(std::istream& in, const AnalysisOptions& options) {
    LineSource source(in);
    std::string_view line;
    LogAnalysis analysis(options);
    if (!source.next(line) || !source.ended_by_newline() || source.truncated() ||
        !analysis.open(line, source.consumed() - line.size())) {
        LogReport report;
        report.status = source.read_failed() ? LogStatus::unreadable : LogStatus::not_a_log;
        return report;
    }
    std::string_view unfinished;
    for (;;) {
        source.take_lines_in_block(
            [&analysis](std::string_view whole, std::uint64_t start) { analysis.add_line(whole, start, false); });
        if (!source.next(line)) break;
        if (!source.ended_by_newline()) {
            unfinished = line;
            break;
        }
        analysis.add_line(line, source.line_start(), source.truncated());
    }
    return analysis.finish(unfinished, source.consumed(), source.read_failed());
}

}  // namespace media
