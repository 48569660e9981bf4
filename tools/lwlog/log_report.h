#pragma once
// What lwlog finds in a "media.log": the frame of the log, the start and stop sessions, the
// requests per gate id and the lines it could not read.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace media {

enum class LogStatus {
    read,        // the log was read to its end
    not_a_log,   // the first line is not the logger's opening line
    unreadable,  // the file could not be read
};

// The opening and closing lines, and how the log ends.
struct LogFrame {
    std::string opened;     // time text of the opening line
    bool closed = false;    // the closing line is there
    std::string closed_at;  // its time text
    bool last_line_unfinished = false;
    std::string unfinished_text;  // the unfinished line, as far as it goes
    // The closing line continues an unfinished line that crosses a whole MiB: the size cap
    // stopped the writes in it.
    bool cut_by_cap = false;
    // The closing line continues an unfinished line that no cap can have cut (the line began past
    // the last whole MiB before its end): the process ended while a call was writing it.
    bool ended_in_a_call = false;
    // The log's lines end a line end past a whole number of MiB: the cap of that many MiB, if it
    // was the cap, was reached by a line end and dropped every line after it without a trace.
    bool may_be_cut_by_cap = false;
    // At least one info line: every request leaves lines, so reads, writes and fallbacks can be
    // counted. Without one the log was written at the warning or error level, or holds nothing.
    bool detailed = false;
    std::uint64_t lines = 0;  // every line of the file, the opening and closing lines included
};

// One StartMedia or StopMedia call, as far as the log shows it.
struct Session {
    enum class Kind { start, stop };
    enum class Outcome {
        running,        // start: every step succeeded
        failed,         // start: a step failed; stop: at least one step failed
        done,           // stop: every step shown succeeded
        nothing_to_do,  // stop: no library start had succeeded
        no_outcome,     // the log shows no last step: the log ended, or another call followed
    };
    Kind kind = Kind::start;
    Outcome outcome = Outcome::no_outcome;
    std::uint64_t line = 0;  // line number of its first line in the log
    std::uint64_t gates_marked = 0;
    std::int64_t records_loaded = -1;  // start: the loader's count line, when there is one
    std::string failure;               // start: the failed step, e.g. "NLGateMark failed(7)"
    // start: how the gates it marked differ from the configuration; empty when they match.
    std::string mismatch;
    std::vector<std::string> failed_steps;  // stop: every step that failed
    int last_step = -1;                     // stop: order of the last step seen
};

// What the log cannot show is unknown rather than zero: see LogFrame::detailed.
struct GateCounts {
    std::uint64_t reads = 0;  // read commands with their outcome in the log
    std::uint64_t read_failures = 0;
    std::uint64_t fallbacks = 0;       // reads (for either command) that fell back to NLGateReadOnNet
    std::uint64_t writes = 0;          // write commands with their outcome in the log
    std::uint64_t write_failures = 0;  // a write command whose read failed included
    std::uint64_t retries = 0;         // " retries left" lines
    std::uint64_t wrong_id = 0;        // requests for this id, which no gate has
    std::uint64_t failed = 0;          // failed requests, whatever the level of the log
    std::string last_failure;          // "FUNCTION(CODE)" of the last line saying failed(CODE)
    std::string name;                  // from the configuration, when one was given
    bool configured = false;
};

struct BadLine {
    std::uint64_t line = 0;
    std::string text;  // the line, shortened when long
    std::string reason;
};

struct SessionCounts {
    std::uint64_t starts = 0;
    std::uint64_t starts_running = 0;
    std::uint64_t starts_failed = 0;
    std::uint64_t stops = 0;
    std::uint64_t stops_failed = 0;
    std::uint64_t starts_not_matching = 0;  // starts whose marked gates differ from the configuration
};

struct LogReport {
    LogStatus status = LogStatus::read;
    LogFrame frame;
    SessionCounts session_counts;
    // The sessions in log order. A long log keeps its first and its last ones; sessions_skipped
    // counts those between them that are only in session_counts.
    std::vector<Session> sessions;
    std::uint64_t sessions_skipped = 0;
    std::size_t sessions_skipped_at = 0;  // index in sessions where the skipped ones were
    std::map<std::uint32_t, GateCounts> gates;
    std::uint64_t requests_refused = 0;  // requests the module refused before looking at a gate
    std::uint64_t bad_line_count = 0;
    std::vector<BadLine> bad_lines;  // the first few of them
};

}  // namespace media
