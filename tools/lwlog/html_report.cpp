/*
 * Turns a finished log report and its timeline into one HTML page. Both pictures work in two
 * passes: the first finds the largest value, the second draws everything in proportion to it, so
 * bars of different gates, or marks of different runs, can be compared. Numbers also go into data
 * attributes and tooltips. Text built from gate names or the report is escaped where it is
 * written, not where it is put together.
 */
#include "tools/lwlog/html_report.h"

#include "tools/common/html_text.h"
#include "tools/lwlog/report_output.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace media {

namespace {

// Sizes in SVG units. A row has its label at 0, its bar from label_width on and its counts after
// the bar's end.
constexpr int label_width = 280;
constexpr int bar_width = 520;
constexpr int row_height = 18;
constexpr int strip_width = 1000;
constexpr int strip_margin = 10;

// The name is returned unescaped; callers escape the whole text that they build with it.
std::string gate_label(std::uint32_t id, const GateCounts& gate) {
    return "id " + std::to_string(id) + (gate.name.empty() ? "" : " " + gate.name);
}

// The outcomes of a gate's requests, in the order of the bar.
struct Segment {
    const char* key;  // data attribute and class
    const char* label;
    const char* colour;
    std::uint64_t count;
};

// The scale, the legend, the data attributes and the bars all take their parts from here, which
// keeps their order and colours in step. Parts with a count of zero stay in the list, so that the
// legend can be made from an empty GateCounts.
std::vector<Segment> segments(const LogReport& report, const GateCounts& g) {
    std::vector<Segment> parts;
    // The requests that went well show only at the info level.
    if (report.frame.detailed)
        parts.push_back({"ok", "ok", "#43a047", g.reads - g.read_failures + g.writes - g.write_failures});
    parts.push_back({"failed", "failed", "#d32f2f", g.failed});
    if (report.frame.detailed) parts.push_back({"fallbacks", "through the fallback", "#fb8c00", g.fallbacks});
    parts.push_back({"retries", "retries", "#fdd835", g.retries});
    parts.push_back({"wrong-id", "wrong id", "#8e24aa", g.wrong_id});
    return parts;
}

void write_bars(std::ostream& out, const LogReport& report) {
    const GateRows rows = worst_first(report);
    out << "<h2>Gates, worst first</h2>\n";
    if (rows.empty()) {
        out << "<p>No gate in the log.</p>\n";
        return;
    }
    // Starts at 1, not 0, because the bar widths are divided by it and every gate may have only
    // zero counts.
    std::uint64_t widest = 1;
    for (const auto& [id, gate] : rows) {
        std::uint64_t total = 0;
        for (const Segment& s : segments(report, *gate)) total += s.count;
        widest = std::max(widest, total);
    }
    out << "<p class=\"legend\">";
    for (const Segment& s : segments(report, GateCounts{}))
        out << "<span><i style=\"background:" << s.colour << "\"></i>" << s.label << "</span> ";
    if (!report.frame.detailed) out << "(the log holds no info lines: requests that went well do not show)";
    // The extra 200 leaves room for the counts behind the longest bar. Three rows give a height of
    // 3 * 18 + 4 = 58.
    out << "</p>\n<svg class=\"bars\" width=\"" << label_width + bar_width + 200 << "\" height=\""
        << rows.size() * row_height + 4 << "\">\n";
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::uint32_t id = rows[row].first;
        const GateCounts& gate = *rows[row].second;
        const std::vector<Segment> parts = segments(report, gate);
        const std::size_t y = row * row_height + 2;
        std::ostringstream title, counts;
        title << gate_label(id, gate) << ':';
        for (const Segment& s : parts) {
            title << ' ' << s.count << ' ' << s.label << ',';
            // tellp() is above 0 once a count has been written, so the comma comes only between
            // two counts.
            if (s.count) counts << (counts.tellp() > 0 ? ", " : "") << s.count << ' ' << s.label;
        }
        std::string title_text = title.str();
        // Each part ends in a comma and the list is never empty, so this takes off the last comma.
        title_text.pop_back();
        out << "<g class=\"gate\" data-id=\"" << id << "\"";
        // Without info lines these two numbers are unknown, which "-" tells apart from 0.
        // segments() leaves both parts out in that case, so neither attribute is written twice.
        if (!report.frame.detailed) out << " data-ok=\"-\" data-fallbacks=\"-\"";
        for (const Segment& s : parts) out << " data-" << s.key << "=\"" << s.count << "\"";
        out << "><title>" << html_escaped(title_text) << "</title>";
        out << "<text x=\"0\" y=\"" << y + 13 << "\">" << html_escaped(gate_label(id, gate)) << "</text>";
        double x = label_width;
        for (const Segment& s : parts) {
            if (!s.count) continue;
            // With a widest total of 200, a count of 50 is 50 * 520 / 200 = 130 wide.
            const double w = static_cast<double>(s.count) * bar_width / static_cast<double>(widest);
            out << "<rect class=\"" << s.key << "\" x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\""
                << row_height - 4 << "\" fill=\"" << s.colour << "\"/>";
            // After the last part x is the bar's end, where the counts are placed.
            x += w;
        }
        out << "<text x=\"" << x + 6 << "\" y=\"" << y + 13 << "\" class=\"counts\">" << html_escaped(counts.str())
            << "</text></g>\n";
    }
    out << "</svg>\n";
}

void write_strip(std::ostream& out, const LogReport& report, const LogTimeline& timeline) {
    // At least 1, as the scale divides by it.
    const std::uint64_t lines = std::max<std::uint64_t>(report.frame.lines, 1);
    const double scale = static_cast<double>(strip_width - 2 * strip_margin) / static_cast<double>(lines);
    const std::vector<TimelineRun> runs = timeline.runs();
    std::uint64_t most_failures = 1;
    for (const TimelineRun& run : runs) most_failures = std::max(most_failures, run.failures);
    out << "<h2>The log from its first line to its last</h2>\n"
           "<p class=\"legend\"><span><i style=\"background:#1e88e5\"></i>start</span> "
           "<span><i style=\"background:#d32f2f\"></i>failed start or stop, failed requests</span> "
           "<span><i style=\"background:#757575\"></i>stop</span></p>\n"
        << "<svg class=\"strip\" width=\"" << strip_width << "\" height=\"110\">\n<line x1=\"" << strip_margin
        << "\" y1=\"90\" x2=\"" << strip_width - strip_margin << "\" y2=\"90\" stroke=\"#9e9e9e\"/>\n<text x=\""
        << strip_margin << "\" y=\"106\">line 1</text><text x=\"" << strip_width - strip_margin
        << "\" y=\"106\" text-anchor=\"end\">line " << lines << "</text>\n";
    // In a long log a run may be narrower than can be seen: at 98000 lines the scale is 0.01, and
    // a run of 100 lines would be 1 wide. It is drawn 2 wide instead.
    const double run_width = std::max(2.0, static_cast<double>(timeline.lines_per_run()) * scale);
    for (const TimelineRun& run : runs) {
        const double x = strip_margin + static_cast<double>(run.first_line - 1) * scale;
        const std::uint64_t last = run.first_line + timeline.lines_per_run() - 1;
        std::ostringstream title;
        title << (timeline.lines_per_run() == 1
                      ? "line " + std::to_string(run.first_line)
                      : "lines " + std::to_string(run.first_line) + " to " + std::to_string(last));
        if (run.starts)
            title << ", " << run.starts << " start" << (run.starts == 1 ? "" : "s") << " (" << run.starts_failed
                  << " failed)";
        if (run.stops)
            title << ", " << run.stops << " stop" << (run.stops == 1 ? "" : "s") << " (" << run.stops_failed
                  << " failed)";
        if (run.failures) {
            title << ", " << run.failures << " failed request" << (run.failures == 1 ? "" : "s") << ':';
            for (const auto& [id, n] : run.failures_by_id) {
                // A request refused because the library is not loaded has an id but adds no entry
                // to the report's gates, so an id may be missing here and is then shown bare.
                const auto gate = report.gates.find(id);
                title << ' ' << (gate == report.gates.end() ? "id " + std::to_string(id) : gate_label(id, gate->second))
                      << " (" << n << ')';
            }
        }
        out << "<g class=\"run\" data-line=\"" << run.first_line << "\" data-failures=\"" << run.failures
            << "\"><title>" << html_escaped(title.str()) << "</title>";
        // Starts, stops and failures have bands of their own, so one run can show all three:
        // starts from 4 to 22, stops from 26 to 40, failures from 88 upwards to 44 at most. A
        // single failed start or stop turns the run's whole mark red.
        if (run.starts)
            out << "<rect x=\"" << x << "\" y=\"4\" width=\"" << run_width << "\" height=\"18\" fill=\""
                << (run.starts_failed ? "#d32f2f" : "#1e88e5") << "\"/>";
        if (run.stops)
            out << "<rect x=\"" << x << "\" y=\"26\" width=\"" << run_width << "\" height=\"14\" fill=\""
                << (run.stops_failed ? "#d32f2f" : "#757575") << "\"/>";
        if (run.failures) {
            // The square root keeps small numbers visible beside large ones: 1 failure where the
            // most is 4 gives 6 + 38 * 0.5 = 25, and the most itself gives 44.
            const double h = 6 + 38 * std::sqrt(static_cast<double>(run.failures) / static_cast<double>(most_failures));
            out << "<rect x=\"" << x << "\" y=\"" << 88 - h << "\" width=\"" << run_width << "\" height=\"" << h
                << "\" fill=\"#d32f2f\"/>";
        }
        out << "</g>\n";
    }
    out << "</svg>\n";
}

}  // namespace

void write_html(std::ostream& out, const std::string& file, const LogReport& report, const LogTimeline& timeline,
                bool configured) {
    std::ostringstream text;
    // The text report goes to a buffer first, because it has to be escaped before it enters the
    // page.
    print_text(text, file, report, configured);
    write_html_head(out, "lwlog: " + file);
    out << "<h1>" << html_escaped(file) << "</h1>\n<p class=\"verdict\"><b>Verdict:</b> "
        << html_escaped(verdict(report)) << "</p>\n";
    write_bars(out, report);
    write_strip(out, report, timeline);
    out << "<h2>The report</h2>\n<pre>" << html_escaped(text.str()) << "</pre>\n</body>\n</html>\n";
}

}  // namespace media
