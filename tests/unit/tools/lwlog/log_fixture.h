#pragma once
// Logs written the way the module writes them, for the analyser's tests.

#include "tools/lwlog/gate_names.h"
#include "tools/lwlog/log_analysis.h"
#include "tools/lwlog/report_output.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace media {

using Lines = std::vector<std::string>;

constexpr const char* opening_line = "created: Thu Dec 04 09:07:03 2003";
constexpr const char* closing_line = "closed: Thu Dec 04 09:12:44 2003";

// The opening line, the lines, and the closing line unless `closed` is false.
inline std::string module_log(const Lines& lines, bool closed = true, const char* newline = "\n") {
    std::string log = std::string(opening_line) + newline;
    for (const std::string& line : lines) log += line + newline;
    if (closed) log += std::string(closing_line) + newline;
    return log;
}

// What the logger lets through at threshold 2: the same calls without their info lines.
inline Lines error_level(const Lines& lines) {
    Lines kept;
    for (const std::string& line : lines)
        if (line.compare(0, 9, "info:    ") != 0) kept.push_back(line);
    return kept;
}

inline Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline LogReport analyse_text(const std::string& text, const GateNames* names = nullptr) {
    std::istringstream in(text);
    AnalysisOptions options;
    options.names = names;
    return analyse_log(in, options);
}

inline std::string csv_of(const LogReport& report) {
    std::ostringstream out;
    print_csv(out, report);
    return out.str();
}

inline std::string text_of(const LogReport& report, bool configured = false) {
    std::ostringstream out;
    print_text(out, "media.log", report, configured);
    return out.str();
}

inline const char* csv_header =
    "id,name,reads,read_failures,fallbacks,writes,write_failures,retries,wrong_id,last_failure,log_cut\n";

// The lines of a successful StartMedia that marks the given gates.
inline Lines running_start(const Lines& gate_names) {
    Lines lines = {"info:    StartMedia: current module: C:\\plant\\host.exe",
                   "info:    StartMedia: NLStartSimple: starting...", "info:    StartMedia: NLStartSimple: ok",
                   "info:    load_config: loaded " + std::to_string(gate_names.size()) + " indices",
                   "info:    StartMedia: NLConfigLoad: loaded plant.net"};
    for (const std::string& name : gate_names) lines.push_back("info:    StartMedia: NLGateMark: marked " + name);
    lines.push_back("info:    StartMedia: NLDrvOpen: ok ");
    lines.push_back("info:    StartMedia: NLBacktaskLaunch: ok ");
    return lines;
}

// WriteMedia with a request for the id: the line and its dump.
inline Lines request_for(unsigned id, bool write) {
    char first[64];
    std::snprintf(first, sizeof first, "%02x 00 %02x 00 00 00 00 00 00 00 00 00 00 00 00 00", write ? 0 : 1, id & 0xff);
    return {"info:    WriteMedia: request:", std::string("info:    WriteMedia: ") + first,
            "info:    WriteMedia: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"};
}

// The two lines of a 32-byte dump after `heading` in ReadMedia, at the heading's level.
inline Lines dump_after(const std::string& heading) {
    const std::string prefix = heading.substr(0, 9) + "ReadMedia: ";
    return {heading, prefix + "01 0a 1b 00 00 00 00 00 00 00 00 00 00 00 00 00",
            prefix + "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"};
}

// Whole lines after the opening line that fill `body` bytes: a "current module:" line of the
// right length, then OpenMedia lines.
inline Lines lines_filling(std::size_t body, const char* newline) {
    const std::size_t nl = std::strlen(newline);
    const std::string open_media = "info:    OpenMedia: ";
    const std::string module = "info:    StartMedia: current module: ";
    const std::size_t count = body / (open_media.size() + nl) - 100;
    Lines lines = {module + std::string(body - count * (open_media.size() + nl) - module.size() - nl, 'x')};
    lines.insert(lines.end(), count, open_media);
    return lines;
}

// The dump rule read plainly, for the tests of the matcher: 1 to 16 bytes, two lowercase
// hexadecimal digits each, one blank between two bytes.
inline bool plain_is_dump(std::string_view text) {
    const auto is_lower_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    if (text.size() < 2 || text.size() > 47 || text.size() % 3 != 2) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i % 3 == 2 ? text[i] != ' ' : !is_lower_hex(text[i])) return false;
    return true;
}

// A log whose lines end `past` bytes after 1 MiB, the last of them a busy write.
inline std::string log_ending_past_a_mebibyte(std::size_t past, const char* newline) {
    const std::size_t nl = std::strlen(newline);
    const std::string last = "error:   ReadMedia: NLGateWrite: failed(200) writing id 7";
    Lines lines = lines_filling(1024 * 1024 + past - (std::strlen(opening_line) + nl) - (last.size() + nl), newline);
    lines.push_back(last);
    return module_log(lines, true, newline);
}

// A log whose last line, unfinished and continued by the closing line, begins `before` bytes short
// of 1 MiB: as a cap of 1 MiB cuts it when it reaches that far.
inline std::string log_unfinished_before_a_mebibyte(std::size_t before, const std::string& unfinished,
                                                    const char* newline) {
    const std::size_t nl = std::strlen(newline);
    std::string log =
        module_log(lines_filling(1024 * 1024 - before - (std::strlen(opening_line) + nl), newline), false, newline);
    return log + unfinished + closing_line + newline;
}

}  // namespace media
