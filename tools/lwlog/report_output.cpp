/*
 * Turns a LogReport into output: a text of frame, sessions, gates and bad lines that ends in a
 * verdict, or a CSV table of the gates. Both forms share count_columns and cell, so they show the
 * same counts in the same order, with a dash where the log level hides a count. worst_first gives
 * the order of the text table and the gate that verdict names as the worst, while the CSV follows
 * the order of report.gates. Nothing here changes the report or keeps state between calls, but the
 * rows of worst_first point into it.
 */
#include "tools/lwlog/report_output.h"

#include <algorithm>
#include <iomanip>
#include <numeric>
#include <sstream>
#include <vector>

namespace media {

namespace {

// Stands for a count the log level cannot show and, in the text table, for a gate without a last
// failure.
constexpr const char* unknown = "-";

// Zero takes the plural too: "0 gates", "1 gate", "2 gates".
std::string counted(std::uint64_t n, const char* singular, const char* plural) {
    return std::to_string(n) + ' ' + (n == 1 ? singular : plural);
}

// The per-gate columns in CSV order; `needs_info` marks those that only info lines show.
struct Column {
    const char* name;
    bool needs_info;
    std::uint64_t GateCounts::*count;
};

// Headings and cells of both tables come from loops over this array, so a new entry adds its
// column to the text and the CSV alike.
const Column count_columns[] = {
    {"reads", true, &GateCounts::reads},
    {"read_failures", true, &GateCounts::read_failures},
    {"fallbacks", true, &GateCounts::fallbacks},
    {"writes", true, &GateCounts::writes},
    {"write_failures", true, &GateCounts::write_failures},
    {"retries", false, &GateCounts::retries},
    {"wrong_id", false, &GateCounts::wrong_id},
};

std::string cell(const LogReport& report, const GateCounts& gate, const Column& column) {
    // A plain 0 here would read as "no reads happened", although a log without info lines merely
    // does not tell.
    if (column.needs_info && !report.frame.detailed) return unknown;
    return std::to_string(gate.*column.count);
}

// Quotes a field only when a comma, quote or line break would split it, and doubles the quotes
// inside: a"b becomes "a""b".
std::string csv_field(const std::string& text) {
    if (text.find_first_of("\",\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::uint64_t trouble(const GateCounts& g) { return g.failed + g.wrong_id; }

}  // namespace

GateRows worst_first(const LogReport& report) {
    // The rows hold pointers to the gates inside the report, so the report must outlive them and
    // its gates must stay in place.
    GateRows rows;
    for (const auto& [id, gate] : report.gates) rows.emplace_back(id, &gate);
    // The comparison does not look at the id: gates that tie on all three keys keep the order of
    // report.gates, and the ascending id of ties rests on that. With failed 2 and wrong_id 3 a
    // gate has trouble 5 and comes before one with failed 4.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const GateCounts& x = *a.second;
        const GateCounts& y = *b.second;
        if (trouble(x) != trouble(y)) return trouble(x) > trouble(y);
        if (x.retries != y.retries) return x.retries > y.retries;
        return x.fallbacks > y.fallbacks;
    });
    return rows;
}

std::string describe_session(const Session& s, bool detailed) {
    switch (s.outcome) {
    case Session::Outcome::running:
        return detailed ? "running, " + counted(s.gates_marked, "gate", "gates") + " marked" : "running";
    case Session::Outcome::failed:
        // A failed start has one failure text; a failed stop can have several failed steps, which
        // are joined below.
        if (s.kind == Session::Kind::start) return s.failure;
        {
            // The block around this variable ends its scope before the next case label, since a
            // switch may not jump past an initialisation into its scope.
            std::string steps;
            for (const std::string& step : s.failed_steps) steps += (steps.empty() ? "" : ", ") + step;
            return steps;
        }
    case Session::Outcome::done: return "ok";
    case Session::Outcome::nothing_to_do: return "nothing to do";
    case Session::Outcome::no_outcome: break;
    }
    // Reached by no_outcome alone. The gate count is added just for a start in a detailed log; a
    // stop gets the bare text.
    return s.kind == Session::Kind::start && detailed
               ? "no outcome in the log, " + counted(s.gates_marked, "gate", "gates") + " marked"
               : "no outcome in the log";
}

namespace {

void print_frame(std::ostream& out, const std::string& file, const LogReport& report) {
    const LogFrame& f = report.frame;
    out << file << '\n';
    out << "  opened     " << f.opened << '\n';
    out << "  closed     "
        << (f.closed ? f.closed_at : "missing: the host ended without unloading the module, or still runs") << '\n';
    out << "  last line  ";
    // A complete last line can still hide a cut when the log ends at a whole MiB. For an
    // unfinished one the size cap is named before a process that ended in a call, the same
    // precedence as in verdict.
    if (!f.last_line_unfinished)
        out << (f.may_be_cut_by_cap ? "complete, at a whole MiB: the size cap may have dropped the lines after it\n"
                                    : "complete\n");
    else
        out << (f.cut_by_cap        ? "unfinished, cut by the size cap: \""
                : f.ended_in_a_call ? "unfinished, the process ended in the middle of a call: \""
                                    : "unfinished: \"")
            << f.unfinished_text << "\"\n";
    out << "  level      "
        << (f.detailed ? "info: every request is in the log"
                       : "warning or error: only failures are in the log; reads, fallbacks and writes show -")
        << '\n';
    out << "  lines      " << f.lines << ", " << counted(report.bad_line_count, "bad line", "bad lines");
    if (report.requests_refused) out << ", " << counted(report.requests_refused, "request", "requests") << " refused";
    out << '\n';
}

void print_sessions(std::ostream& out, const LogReport& report) {
    const SessionCounts& c = report.session_counts;
    out << "\nsessions: " << counted(c.starts, "start", "starts");
    // Without info lines the starts that succeeded leave nothing to count, so the split into
    // running and failed is left out and the note below explains the level.
    if (report.frame.detailed) out << " (" << c.starts_running << " running, " << c.starts_failed << " failed)";
    out << ", " << counted(c.stops, "stop", "stops") << " (" << c.stops_failed << " with failed steps)";
    if (!report.frame.detailed) out << "; only failing calls leave lines at this level";
    out << '\n';
    for (std::size_t i = 0; i < report.sessions.size(); ++i) {
        // The gap line goes before the session that now stands at this index: with index 5 and 40
        // skipped, five sessions are printed, then "40 sessions not shown", then the rest.
        if (i == report.sessions_skipped_at && report.sessions_skipped)
            out << "  ...          " << counted(report.sessions_skipped, "session", "sessions") << " not shown\n";
        const Session& s = report.sessions[i];
        // setw holds for the next item only, but std::left stays set on the stream, hence the
        // std::right before the description.
        out << "  line " << std::left << std::setw(9) << s.line << std::setw(12)
            << (s.kind == Session::Kind::start ? "StartMedia" : "StopMedia") << std::right
            << describe_session(s, report.frame.detailed) << '\n';
        if (!s.mismatch.empty()) out << "                           not as configured: " << s.mismatch << '\n';
    }
}

void print_gates(std::ostream& out, const LogReport& report, bool configured) {
    out << "\ngates: " << counted(report.gates.size(), "id", "ids") << ", worst first\n";
    if (report.gates.empty()) return;
    // Headings and row cells are filled separately and must keep the same order: id, failed, the
    // count columns, last failure, name. The widths and the alignment below go by position.
    std::vector<std::string> headings = {"id", "failed"};
    for (const Column& column : count_columns) headings.push_back(column.name);
    headings.push_back("last_failure");
    headings.push_back("name");
    std::vector<std::vector<std::string>> rows;
    for (const auto& [id, gate] : worst_first(report)) {
        std::vector<std::string> row = {std::to_string(id), std::to_string(gate->failed)};
        for (const Column& column : count_columns) row.push_back(cell(report, *gate, column));
        row.push_back(gate->last_failure.empty() ? unknown : gate->last_failure);
        // Without a configuration no gate is marked, as a missing name then says nothing about the
        // plant.
        row.push_back(configured && !gate->configured ? "(not configured)" : gate->name);
        rows.push_back(std::move(row));
    }
    std::vector<std::size_t> widths(headings.size());
    for (std::size_t i = 0; i < headings.size(); ++i) {
        // A column is as wide as its longest cell or its heading, whichever is longer.
        widths[i] = headings[i].size();
        for (const auto& row : rows) widths[i] = std::max(widths[i], row[i].size());
    }
    // Numbers right-aligned, the last failure and the name left-aligned; the name last, unpadded.
    auto print_row = [&](const std::vector<std::string>& row) {
        // A stream of its own keeps the alignment settings away from the caller's stream.
        std::ostringstream line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line << "  ";
            if (i + 1 == row.size())
                line << row[i];
            else if (i + 2 == row.size())
                line << std::left << std::setw(static_cast<int>(widths[i])) << row[i] << std::right;
            else
                line << std::setw(static_cast<int>(widths[i])) << row[i];
        }
        std::string text = line.str();
        // An empty name would leave the padding of the column before it at the end of the line. If
        // the text were all blanks, npos + 1 wraps to 0 and the whole text is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << '\n';
    };
    print_row(headings);
    for (const auto& row : rows) print_row(row);
}

void print_bad_lines(std::ostream& out, const LogReport& report) {
    if (!report.bad_line_count) return;
    out << "\nbad lines: " << report.bad_line_count;
    // The report may keep fewer bad lines than it counted, so the heading gives the full count and
    // says how many follow.
    if (report.bad_line_count > report.bad_lines.size()) out << ", the first " << report.bad_lines.size() << " shown";
    out << '\n';
    for (const BadLine& b : report.bad_lines)
        out << "  line " << std::left << std::setw(9) << b.line << std::right << b.reason << ": \"" << b.text << "\"\n";
}

}  // namespace

void print_csv(std::ostream& out, const LogReport& report) {
    out << "id,name";
    for (const Column& column : count_columns) out << ',' << column.name;
    out << ",last_failure,log_cut\n";
    // Counts of a cut log miss what came after the cut: every row says so.
    const char* cut = report.frame.cut_by_cap ? "cut" : report.frame.may_be_cut_by_cap ? "may be cut" : "";
    for (const auto& [id, gate] : report.gates) {
        out << id << ',' << csv_field(gate.name);
        for (const Column& column : count_columns) out << ',' << cell(report, gate, column);
        out << ',' << gate.last_failure << ',' << cut << '\n';
    }
}

std::string verdict(const LogReport& report) {
    std::vector<std::string> problems;
    const LogFrame& f = report.frame;
    if (report.bad_line_count) problems.push_back(counted(report.bad_line_count, "bad line", "bad lines"));
    // At most one of these three explains how the log ends, the surest first. A missing closing
    // line is reported separately, so both can appear in one verdict.
    if (f.cut_by_cap)
        problems.push_back("the size cap cut the log");
    else if (f.ended_in_a_call)
        problems.push_back("the process ended in the middle of a call");
    else if (f.may_be_cut_by_cap)
        problems.push_back("the size cap may have cut the log");
    if (!f.closed) problems.push_back("no closing line");
    const SessionCounts& c = report.session_counts;
    // The total is given only for a detailed log, for example "2 of 5 starts failed"; at other
    // levels successful starts are not logged and it would mislead.
    if (c.starts_failed)
        problems.push_back(f.detailed ? std::to_string(c.starts_failed) + " of " +
                                            counted(c.starts, "start", "starts") + " failed"
                                      : counted(c.starts_failed, "start", "starts") + " failed");
    if (c.stops_failed) problems.push_back(counted(c.stops_failed, "stop", "stops") + " with failed steps");
    if (c.starts_not_matching)
        problems.push_back(counted(c.starts_not_matching, "start", "starts") + " not as configured");
    std::uint64_t failing = 0, wrong = 0, retries = 0;
    for (const auto& [id, gate] : report.gates) {
        // Adds 0 or 1, so this counts gates with failures, while the two sums below count requests
        // and retries.
        failing += gate.failed > 0;
        wrong += gate.wrong_id;
        retries += gate.retries;
    }
    if (failing) {
        const auto rows = worst_first(report);
        // The first row may owe its place to wrong ids alone. If id 7 has 9 wrong_id and no
        // failure, and id 3 has 2 failures, the verdict names id 3. A match exists because failing
        // is not zero, so the iterator can be dereferenced.
        const auto worst =
            *std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.second->failed > 0; });
        problems.push_back(counted(failing, "gate", "gates") + " with failed requests, the worst id " +
                           std::to_string(worst.first) + " (" + std::to_string(worst.second->failed) + " failed)");
    }
    if (wrong) problems.push_back(counted(wrong, "request", "requests") + " for ids that no gate has");
    if (report.requests_refused)
        problems.push_back(counted(report.requests_refused, "request", "requests") + " refused");
    if (retries) problems.push_back(counted(retries, "write retry", "write retries"));
    if (problems.empty()) return f.detailed ? "no failure in the log" : "no failure in the log at this level";
    // Starts from the first problem, so that no separator leads the text. The list must not be
    // empty here, which the return above ensures.
    return std::accumulate(std::next(problems.begin()), problems.end(), problems.front(),
                           [](const std::string& a, const std::string& b) { return a + "; " + b; });
}

// Treats a possible cut like a certain one, unlike verdict, which words them differently.
bool cut_by_cap(const LogReport& report) { return report.frame.cut_by_cap || report.frame.may_be_cut_by_cap; }

// Narrower than verdict: retries, bad lines, a missing closing line and starts not as configured
// appear there but do not count here. Refused requests and requests for wrong ids do.
bool holds_failures(const LogReport& report) {
    const SessionCounts& c = report.session_counts;
    if (c.starts_failed || c.stops_failed || report.requests_refused) return true;
    return std::any_of(report.gates.begin(), report.gates.end(),
                       [](const auto& gate) { return gate.second.failed || gate.second.wrong_id; });
}

std::string configuration_mismatch(const LogReport& report) {
    const std::uint64_t n = report.session_counts.starts_not_matching;
    if (!n) return "";
    return "the gates that " + counted(n, "start", "starts") +
           " marked do not match the configuration: a log and a configuration of different plants? The names "
           "shown may be wrong";
}

void print_text(std::ostream& out, const std::string& file, const LogReport& report, bool configured) {
    print_frame(out, file, report);
    print_sessions(out, report);
    print_gates(out, report, configured);
    print_bad_lines(out, report);
    out << "\nverdict: " << verdict(report) << '\n';
}

}  // namespace media
