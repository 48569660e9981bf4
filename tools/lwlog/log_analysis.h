#pragma once
// The log analyser: reads a "media.log" in one streaming pass and reports its frame, sessions and
// per-gate counts. Never throws for bad input: a line it cannot read is counted and kept as an
// example, and the analysis goes on.

#include "tools/lwlog/gate_names.h"
#include "tools/lwlog/log_report.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace media {

// What the analyser tells as soon as the log shows it: for a live view, and for the strip of the
// log on the page.
struct LogEvent {
    enum class Kind { start, stop, request_failed };
    Kind kind = Kind::start;
    std::uint64_t line = 0;            // start, stop: the call's first line; else the failure's line
    const Session* session = nullptr;  // start, stop: the call, its outcome known
    bool has_id = false;               // request_failed: a request for a gate id
    std::uint32_t id = 0;
    std::string what;  // request_failed: "NLGateRead failed(6)", "wrong id", ...
};

struct AnalysisOptions {
    // Names of the configured gates; each gets a row even when the log never mentions it. The
    // walk in ascending id tells which gate a failed NLGateMark was marking.
    const GateNames* names = nullptr;
    std::function<void(const LogEvent&)> on_event;
};

// A long log keeps this many sessions from its beginning and as many from its end.
constexpr std::size_t sessions_kept_each_end = 50;
// Bad lines kept as examples; all of them are counted.
constexpr std::size_t bad_lines_kept = 20;
// A bad line is shown up to this many characters.
constexpr std::size_t bad_line_shown = 160;

LogReport analyse_log(std::istream& in, const AnalysisOptions& options = {});

// The same analysis, fed a line at a time, for a log that is still being written.
class LogAnalysis {
public:
    explicit LogAnalysis(const AnalysisOptions& options);
    ~LogAnalysis();
    LogAnalysis(const LogAnalysis&) = delete;
    LogAnalysis& operator=(const LogAnalysis&) = delete;

    // The log's first line, with the length of its line end; false when it is not the opening line.
    bool open(std::string_view line, std::uint64_t newline_length);
    // The next line, ended by a line feed; `start` is its offset in the file.
    void add_line(std::string_view line, std::uint64_t start, bool truncated);
    // The counts so far; the call in progress is not in them yet.
    const LogReport& so_far() const;
    // The end of the log: what follows the last line feed (empty when nothing), and the bytes read.
    LogReport finish(std::string_view unfinished, std::uint64_t consumed, bool read_failed);

private:
    class Analyser;
    std::unique_ptr<Analyser> analyser_;
};

}  // namespace media
