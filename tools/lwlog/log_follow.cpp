/*
 * Polls a growing log, splits the new bytes into lines and feeds them to a LogAnalysis, printing
 * failures as the analysis reports them. Each look first checks that the file still is the one
 * read so far, then hands the new bytes down through take, keep and line. The analysis calls back
 * into tell, which prints while a line is still being added. A file that turns out to be another
 * one ends the section, and reading starts again from offset zero with a fresh analysis. The
 * position, the tail and the unfinished line carry the state from one look to the next.
 */
#include "tools/lwlog/log_follow.h"

#include "log/time_text.h"
#include "platform/platform.h"
#include "platform/tool_platform.h"
#include "tools/lwlog/log_analysis.h"
#include "tools/lwlog/report_output.h"

#include <iomanip>
#include <memory>
#include <sstream>

namespace media {

namespace {

// A look asks for at most this many new bytes, 1 MiB, so a log that is already long is caught up
// over several looks.
constexpr std::size_t read_block = 1 << 20;
// Bytes before the read position that must still be there: else the file was written anew.
constexpr std::size_t tail_checked = 64;
constexpr std::size_t longest_line = 64 * 1024;  // as the analyser of a whole log keeps them

std::string counted(std::uint64_t n, const char* singular, const char* plural) {
    return std::to_string(n) + ' ' + (n == 1 ? singular : plural);
}

// The event callback holds this object's address, so a Follower must stay where it was
// constructed. The options are kept by reference and must outlive it.
class Follower {
public:
    // The analysis options are filled in before begin_section, which builds the first analysis
    // from them. That call also tells on_section about the very first section.
    Follower(const FollowOptions& options, std::ostream& out) : options_(options), out_(out) {
        analysis_options_.names = options.names;
        analysis_options_.on_event = [this](const LogEvent& event) { tell(event); };
        begin_section();
    }

    // After end_section the opening line is empty and the position is 0, so the second attempt
    // passes both checks and either takes data or finds the file missing.
    void look() {
        // Twice at most: once more from the start when the file turns out to be another one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!opening_.empty()) {
                const platform::SharedRead head = platform::read_shared(options_.file, 0, opening_.size());
                if (!head.opened) return missing();
                // The identity alone does not settle it: a file with the same identity but another
                // opening line also counts as begun anew.
                if (head.identity != identity_ || head.data != opening_) {
                    end_section();
                    continue;
                }
            }
            // The read starts at the remembered tail, not at the new bytes: with position 1000 and
            // a tail of 64 it starts at 936, and the new data follows the first 64 bytes.
            const std::uint64_t from = position_ - tail_.size();
            platform::SharedRead read = platform::read_shared(options_.file, from, tail_.size() + read_block);
            if (!read.opened) return missing();
            // At position 0 nothing has been read that could differ. Otherwise the equal tail also
            // proves that the read holds at least that many bytes, which the substr below relies
            // on.
            const bool same_file = position_ == 0 || (read.identity == identity_ && read.size >= position_ &&
                                                      read.data.compare(0, tail_.size(), tail_) == 0);
            if (!same_file) {
                end_section();
                continue;
            }
            if (waiting_) out_ << "lwlog: " << options_.file << " appeared" << std::endl;
            waiting_ = false;
            identity_ = read.identity;
            take(read.data.substr(tail_.size()));
            return;
        }
    }

    void summary() {
        if (!opened_) return;
        out_ << current_time_text() << "  " << summary_line(analysis_->so_far()) << std::endl;
    }

    // The unfinished line goes to the analysis as the text after the last line feed, so this comes
    // after the last look.
    LogReport finish() {
        LogReport report = analysis_->finish(partial_, position_, false);
        if (!opened_) report.status = LogStatus::not_a_log;
        return report;
    }

private:
    // The section number is left alone here; it goes up only once a valid opening line arrives, so
    // a file that is no log takes no number.
    void begin_section() {
        if (options_.on_section) options_.on_section();
        analysis_ = std::make_unique<LogAnalysis>(analysis_options_);
        opened_ = false;
        not_a_log_ = false;
        opening_.clear();
        tail_.clear();
        partial_.clear();
        position_ = 0;
        line_start_ = 0;
        identity_ = 0;
    }

    // The file begins anew: the section so far ends with its summary.
    void end_section() {
        if (opened_) {
            const LogReport report = finish();
            out_ << "section " << section_ << " ended: " << summary_line(report) << "; verdict: " << verdict(report)
                 << std::endl;
        }
        begin_section();
    }

    // Prints once per absence. The section is kept, so if the same file can be read again,
    // following goes on where it stopped.
    void missing() {
        if (!waiting_) out_ << "lwlog: waiting for " << options_.file << std::endl;
        waiting_ = true;
    }

    // The position moves past the whole block first, so a line's offset is found by going back:
    // from 1000, a block of 50 with a line feed at index 19 gives 1050 - 50 + 19 + 1 = 1020.
    void take(const std::string& data) {
        position_ += data.size();
        tail_ = (tail_ + data)
                    .substr(tail_.size() + data.size() > tail_checked ? tail_.size() + data.size() - tail_checked : 0);
        std::size_t start = 0;
        for (std::size_t lf; (lf = data.find('\n', start)) != std::string::npos; start = lf + 1) {
            keep(data, start, lf);
            line(partial_);
            // Set only after line() has run, because that call still needs the start of the line
            // just ended.
            line_start_ = position_ - data.size() + lf + 1;
            partial_.clear();
            overlong_ = false;
        }
        keep(data, start, data.size());
    }

    // What the line keeps of data[from, to): no more than the longest line.
    void keep(const std::string& data, std::size_t from, std::size_t to) {
        // One byte beyond the limit is kept, so that line() can see from the size alone that a
        // line is too long. With 65530 bytes held, 7 more fit; whatever is dropped sets overlong_.
        const std::size_t room = longest_line + 1 - std::min(partial_.size(), longest_line + 1);
        if (to - from > room) overlong_ = true;
        partial_.append(data, from, std::min(to - from, room));
    }

    // Takes a copy because it cuts the text and strips the carriage return. The first line of a
    // section must be the opening line; if it is refused, later lines are ignored until the file
    // begins anew.
    void line(std::string text) {
        const bool truncated = overlong_ || text.size() > longest_line;
        if (truncated) text.resize(longest_line);
        const bool cr = !text.empty() && text.back() == '\r';
        if (cr) text.pop_back();
        if (opened_) return analysis_->add_line(text, line_start_, truncated);
        if (not_a_log_) return;
        if (!analysis_->open(text, cr ? 2 : 1)) {
            not_a_log_ = true;
            out_ << "lwlog: " << options_.file << " is not a log of the media module: it does not begin with "
                 << "\"created: \" and the time" << std::endl;
            return;
        }
        opened_ = true;
        // Stored with its line end so that look() can compare it byte for byte with the start of
        // the file.
        opening_ = text + (cr ? "\r\n" : "\n");
        ++section_;
        out_ << "section " << section_ << ": " << text << (section_ > 1 ? " (the module was loaded again)" : "")
             << std::endl;
    }

    std::string gate(std::uint32_t id) const {
        std::string text = "id " + std::to_string(id);
        if (options_.names) {
            const auto it = options_.names->find(id);
            text += it == options_.names->end() ? " (not configured)" : " \"" + it->second + "\"";
        }
        return text;
    }

    // The caller's on_event gets every event before the filter below, so it also hears of calls
    // that went as expected, for which nothing is printed.
    void tell(const LogEvent& event) {
        if (options_.on_event) options_.on_event(event);
        std::ostringstream line;
        // The width of 12 applies only to the next item written, so the call's name is padded and
        // the text after it is not.
        line << "line " << std::left << std::setw(9) << event.line << std::setw(12);
        switch (event.kind) {
        case LogEvent::Kind::start:
        case LogEvent::Kind::stop: {
            const Session& s = *event.session;
            if (s.outcome != Session::Outcome::failed && s.mismatch.empty()) return;
            line << (s.kind == Session::Kind::start ? "StartMedia" : "StopMedia")
                 << describe_session(s, analysis_->so_far().frame.detailed);
            if (!s.mismatch.empty()) line << "; not as configured: " << s.mismatch;
            break;
        }
        case LogEvent::Kind::request_failed:
            line << "request" << (event.has_id ? gate(event.id) + ": " : std::string()) << event.what;
            break;
        }
        out_ << line.str() << std::endl;
    }

    const FollowOptions& options_;
    std::ostream& out_;
    AnalysisOptions analysis_options_;
    std::unique_ptr<LogAnalysis> analysis_;
    unsigned section_ = 0;
    bool opened_ = false;  // the opening line has come
    bool not_a_log_ = false;
    bool waiting_ = false;   // the file is not there
    bool overlong_ = false;  // the line in progress is longer than any line of the module
    std::string opening_;    // the opening line as stored, its line end included
    std::string tail_;       // the last bytes before position_
    std::string partial_;    // the line in progress, not yet ended by a line feed
    std::uint64_t position_ = 0;
    std::uint64_t line_start_ = 0;
    std::uint64_t identity_ = 0;
};

}  // namespace

std::string summary_line(const LogReport& report) {
    const SessionCounts& c = report.session_counts;
    // Refused requests belong to no gate, so they start both sums. With 1 refused and one gate
    // with 5 reads, 3 writes, 1 failed and 1 wrong id, the result is 10 requests, 3 of them
    // failed.
    std::uint64_t requests = report.requests_refused, failed = report.requests_refused, retries = 0;
    for (const auto& [id, gate] : report.gates) {
        requests += gate.reads + gate.writes + gate.wrong_id;
        failed += gate.failed + gate.wrong_id;
        retries += gate.retries;
    }
    std::ostringstream out;
    out << counted(c.starts, "start", "starts");
    if (report.frame.detailed)
        out << " (" << c.starts_running << " running, " << c.starts_failed << " failed)";
    else
        out << " (" << c.starts_failed << " failed)";
    out << ", " << counted(c.stops, "stop", "stops") << " (" << c.stops_failed << " with failed steps), ";
    // Without a detailed log only the failures are given, with no total.
    if (report.frame.detailed)
        out << counted(requests, "request", "requests") << " (" << failed << " failed)";
    else
        out << counted(failed, "failed request", "failed requests");
    out << ", " << counted(retries, "retry", "retries");
    return out.str();
}

LogReport follow_log(const FollowOptions& options, std::ostream& out) {
    platform::catch_interrupt();
    out << "lwlog: following " << options.file << ", a summary every " << options.interval_seconds
        << " s; Ctrl-C ends with the full report" << std::endl;
    Follower follower(options, out);
    // With the defaults, 10 * 1000 / 200 gives a summary every 50 looks. The inner max prevents a
    // division by zero, the outer one a remainder by zero when the poll is longer than the
    // interval.
    const unsigned looks_per_summary =
        std::max(1u, options.interval_seconds * 1000 / std::max(1u, options.poll_milliseconds));
    for (unsigned looks = 1; !platform::interrupted(); ++looks) {
        follower.look();
        if (looks % looks_per_summary == 0) follower.summary();
        platform::sleep_ms(options.poll_milliseconds);
    }
    // One more look picks up what was written during the last sleep, before the report is made.
    follower.look();
    return follower.finish();
}

}  // namespace media
