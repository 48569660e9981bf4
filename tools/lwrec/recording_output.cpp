/*
 * Renders a RecordingReport as text, as CSV or as an HTML page. The three share the small
 * formatters for function names, statuses and times, so a value reads the same wherever it
 * appears. The page draws the bus times as bars and the failures on a time line, and embeds the
 * complete text report, which it gets by running the text printer into a string. The report is
 * only read, and the caller checks the streams for errors.
 */
#include "tools/lwrec/recording_output.h"

#include "tools/common/html_text.h"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <map>
#include <sstream>
#include <vector>

namespace media {

namespace {

// The enumeration value is the index, so the name table must follow the order of NlFunction.
const char* function_name(NlFunction function) { return nl_function_names[static_cast<std::size_t>(function)]; }

// Three decimals keep the full microseconds: 1234 becomes "1.234".
std::string milliseconds(std::uint32_t microseconds) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << static_cast<double>(microseconds) / 1000.0;
    return text.str();
}

// Gives "0:12 200:1" for twelve calls that answered 0 and one that answered 200, in ascending
// order of status because the map is sorted.
std::string statuses_text(const CallRow& row) {
    std::string text;
    for (const auto& [status, count] : row.statuses)
        text += (text.empty() ? "" : " ") + std::to_string(status) + ":" + std::to_string(count);
    return text;
}

std::string gate_text(const CallRow& row) { return row.gate.empty() ? "-" : row.gate; }

std::string plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// The failures of each minute: "NLGateWrite nviSetpoints 200" -> count.
std::map<std::uint64_t, std::map<std::string, std::size_t>> failures_by_minute(const RecordingReport& report) {
    std::map<std::uint64_t, std::map<std::string, std::size_t>> minutes;
    for (const FailureEvent& failure : report.failures) {
        const std::string what = std::string(function_name(failure.function)) +
                                 (failure.gate.empty() ? "" : " " + failure.gate) + " " +
                                 std::to_string(failure.status);
        // The key is whole minutes since 1970: 125000 ms falls into minute 2. Minutes without a
        // failure get no entry.
        ++minutes[failure.wall_ms / 60000][what];
    }
    return minutes;
}

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

std::string utc_time_text(std::uint64_t wall_ms) {
    const auto seconds = static_cast<std::time_t>(wall_ms / 1000);
    // gmtime returns a pointer to a buffer that later calls overwrite, so it is read at once;
    // calls from several threads could disturb each other.
    const std::tm* utc = std::gmtime(&seconds);
    if (!utc) return "?";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", utc);
    std::ostringstream out;
    // Pads the milliseconds to three digits, so 7 becomes ".007" and not ".7", which would read as
    // 700.
    out << text << '.' << std::setw(3) << std::setfill('0') << wall_ms % 1000;
    return out.str();
}

void print_recording_text(std::ostream& out, const std::string& file, const RecordingReport& report) {
    out << file << ": " << plural(report.sessions.size(), "session") << ", " << plural(report.records, "record")
        << '\n';
    if (report.cut_at_end)
        out << "  the file ends inside its last record: the host ended while the recorder wrote it; that call is "
               "lost\n";
    if (!report.problem.empty()) out << "  read up to " << report.problem << "; the rest is not read\n";

    out << "\nSessions (times in UTC)\n";
    std::size_t number = 0;
    for (const SessionSummary& session : report.sessions) {
        // The end shows just the time of day: substr(11) drops the date and the blank after it, so
        // a session that passes midnight ends with a smaller time than it began.
        out << "  " << ++number << "  " << utc_time_text(session.wall_ms) << " to "
            << utc_time_text(session.last_ms).substr(11) << "  process " << session.process_id << "  "
            << plural(session.calls, "call") << ", " << session.failures << " failed\n";
        for (const std::string& note : session.notes) out << "       note: " << note << '\n';
    }

    // The cells below follow the order of these headings, and print_line picks the left-aligned
    // columns by index, so a new column has to be fitted into all three places.
    const std::vector<std::string> headers = {"gate",     "function",  "calls",  "failed",
                                              "statuses", "median ms", "p99 ms", "longest ms"};
    std::vector<std::vector<std::string>> cells;
    cells.reserve(report.rows.size());
    for (const CallRow& row : report.rows)
        cells.push_back({gate_text(row), function_name(row.function), std::to_string(row.calls),
                         std::to_string(row.failures), statuses_text(row), milliseconds(row.median_us),
                         milliseconds(row.p99_us), milliseconds(row.longest_us)});
    std::vector<std::size_t> widths(headers.size());
    for (std::size_t i = 0; i < headers.size(); ++i) widths[i] = headers[i].size();
    for (const auto& line : cells)
        for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
    const auto print_line = [&](const std::vector<std::string>& line) {
        out << " ";
        for (std::size_t i = 0; i < line.size(); ++i) {
            // Names and statuses to the left, numbers to the right.
            const bool left = i < 2 || i == 4;
            out << ' ' << (left ? std::left : std::right) << std::setw(int(widths[i])) << line[i];
        }
        out << std::right << '\n';
    };
    out << "\nPer gate and function: calls, statuses seen (status:calls) and bus time per call\n";
    print_line(headers);
    for (const auto& line : cells) print_line(line);

    out << "\nFailures over time (per minute, UTC)\n";
    const auto minutes = failures_by_minute(report);
    if (minutes.empty()) out << "  none\n";
    for (const auto& [minute, failures] : minutes) {
        std::size_t total = 0;
        std::string what;
        for (const auto& [text, count] : failures) {
            total += count;
            what += "  " + text + " (" + std::to_string(count) + ")";
        }
        // Turns the minute back into milliseconds for utc_time_text, then keeps 16 characters:
        // minute 2 prints as "1970-01-01 00:02".
        out << "  " << utc_time_text(minute * 60000).substr(0, 16) << "  " << total << what << '\n';
    }
}

// Writes the raw gate, so a function without one gets an empty field and not the dash of the text.
// The statuses are parted by blanks and need no quoting.
void print_recording_csv(std::ostream& out, const RecordingReport& report) {
    out << "gate,function,calls,failures,statuses,median_ms,p99_ms,longest_ms\n";
    for (const CallRow& row : report.rows)
        out << csv_field(row.gate) << ',' << function_name(row.function) << ',' << row.calls << ',' << row.failures
            << ',' << statuses_text(row) << ',' << milliseconds(row.median_us) << ',' << milliseconds(row.p99_us) << ','
            << milliseconds(row.longest_us) << '\n';
}

void write_recording_html(std::ostream& out, const std::string& file, const RecordingReport& report) {
    constexpr int label_width = 330;
    constexpr int bar_width = 520;
    constexpr int row_height = 18;
    constexpr int strip_width = 1000;
    constexpr int strip_margin = 10;
    // Rendered up front into a string, because the text must be escaped before it goes into the
    // page.
    std::ostringstream text;
    print_recording_text(text, file, report);
    write_html_head(out, "lwrec: " + file);
    out << "<h1>" << html_escaped(file) << "</h1>\n<h2>Bus time per call</h2>\n"
        << "<p class=\"legend\"><span><i style=\"background:#1e88e5\"></i>median</span> "
           "<span><i style=\"background:#fb8c00\"></i>99th percentile</span> "
           "<span><i style=\"background:#d32f2f\"></i>longest</span></p>\n";
    // Begins at 1 so that the division below works without rows or when all durations are 0.
    std::uint32_t longest = 1;
    for (const CallRow& row : report.rows) longest = std::max(longest, row.longest_us);
    // The longest call of the whole recording fills the bar width: at 2000 us a microsecond takes
    // 0.26 pixels, and a median of 1000 us is 260 wide.
    const double scale = static_cast<double>(bar_width) / longest;
    out << "<svg class=\"bars\" width=\"" << label_width + bar_width + 160 << "\" height=\""
        << row_height * (report.rows.size() + 1) << "\">\n";
    int y = 0;
    for (const CallRow& row : report.rows) {
        const std::string label = gate_text(row) + " " + function_name(row.function);
        out << "<g class=\"row\"><title>"
            << html_escaped(label + ": " + plural(row.calls, "call") + ", " + std::to_string(row.failures) +
                            " failed, statuses " + statuses_text(row))
            << "</title><text x=\"0\" y=\"" << y + 13 << "\">" << html_escaped(label) << "</text>";
        // All three bars start at the same x, and SVG paints later shapes on top. Drawn from
        // longest to shortest, the shorter ones stay visible; the reverse order would cover them.
        const std::pair<std::uint32_t, const char*> bars[] = {
            {row.longest_us, "#d32f2f"}, {row.p99_us, "#fb8c00"}, {row.median_us, "#1e88e5"}};
        // At least one pixel wide, so that a very short time still shows.
        for (const auto& [microseconds, colour] : bars)
            out << "<rect x=\"" << label_width << "\" y=\"" << y + 3 << "\" width=\""
                << std::max(1.0, microseconds * scale) << "\" height=\"12\" fill=\"" << colour << "\"/>";
        out << "<text class=\"counts\" x=\"" << label_width + bar_width + 8 << "\" y=\"" << y + 13 << "\">"
            << milliseconds(row.median_us) << " / " << milliseconds(row.p99_us) << " / " << milliseconds(row.longest_us)
            << " ms</text></g>\n";
        y += row_height;
    }
    out << "</svg>\n<h2>Failures over time</h2>\n";
    // The time line runs from the earliest session start to the latest end. Every session is
    // compared, as the list need not be in time order; without sessions both ends are 0.
    std::uint64_t first = report.sessions.empty() ? 0 : report.sessions.front().wall_ms;
    std::uint64_t last = first;
    for (const SessionSummary& session : report.sessions) {
        first = std::min(first, session.wall_ms);
        last = std::max(last, session.last_ms);
    }
    // At least 1 ms, so that the scale below does not divide by zero.
    const double span = static_cast<double>(std::max<std::uint64_t>(last - first, 1));
    // Leaves a margin at both ends: over a span of 9800 ms a millisecond takes 0.1 pixels, and a
    // failure 5000 ms after the start lands at x = 510.
    const double x_scale = (strip_width - 2 * strip_margin) / span;
    out << "<svg class=\"strip\" width=\"" << strip_width << "\" height=\"80\">\n<line x1=\"" << strip_margin
        << "\" y1=\"60\" x2=\"" << strip_width - strip_margin << "\" y2=\"60\" stroke=\"#9e9e9e\"/>\n<text x=\""
        << strip_margin << "\" y=\"76\">" << html_escaped(utc_time_text(first)) << "</text><text x=\""
        << strip_width - strip_margin << "\" y=\"76\" text-anchor=\"end\">" << html_escaped(utc_time_text(last))
        << "</text>\n";
    // The times are unsigned, but first is the minimum over the sessions, so the difference cannot
    // wrap around.
    for (const SessionSummary& session : report.sessions)
        out << "<rect x=\"" << strip_margin + static_cast<double>(session.wall_ms - first) * x_scale
            << "\" y=\"4\" width=\"2\" height=\"12\" fill=\"#1e88e5\"><title>session of process " << session.process_id
            << " from " << html_escaped(utc_time_text(session.wall_ms)) << "</title></rect>\n";
    // A failure's time is its session's start plus an offset, so it does not lie before first
    // either.
    for (const FailureEvent& failure : report.failures)
        out << "<rect class=\"failure\" x=\"" << strip_margin + static_cast<double>(failure.wall_ms - first) * x_scale
            << "\" y=\"22\" width=\"2\" height=\"36\" fill=\"#d32f2f\"><title>"
            << html_escaped(utc_time_text(failure.wall_ms) + " " + function_name(failure.function) +
                            (failure.gate.empty() ? "" : " " + failure.gate) + " answered " +
                            std::to_string(failure.status))
            << "</title></rect>\n";
    // Escaping keeps a gate name or note with < or & from being taken as markup, and pre keeps the
    // columns aligned.
    out << "</svg>\n<h2>The report</h2>\n<pre>" << html_escaped(text.str()) << "</pre>\n</body>\n</html>\n";
}

}  // namespace media
