/*
 * Renders an answer row as one line of CSV or JSON and makes the texts that go into it, such as
 * the local time with its offset from UTC. Both row writers send free text through csv_field or
 * json_string, so that a comma, quote or line break in a value cannot split the row. Nothing is
 * shared between calls, but the CSV header and row must keep the same column order.
 */
#include "tools/mediahost/answer_output.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace media {

namespace {

// Quotes only a field that needs it and doubles the quotes inside: a"b becomes "a""b", while plain
// text is returned as it is.
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

std::string json_string(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            quoted += std::string("\\u00") + digits[byte >> 4] + digits[byte & 15];
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

}  // namespace

bool parse_format(const std::string& word, OutputFormat& format) {
    if (word == "text")
        format = OutputFormat::text;
    else if (word == "csv")
        format = OutputFormat::csv;
    else if (word == "jsonl")
        format = OutputFormat::jsonl;
    else
        return false;
    return true;
}

std::string milliseconds_text(double milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", milliseconds);
    return text;
}

// New fields go at the end, so that a consumer of the first ones keeps working.
void write_csv_header(std::ostream& out) {
    out << "time,id,name,kind,command,status,value,raw,duration_ms,reason,written,note\n";
}

void write_csv_row(std::ostream& out, const AnswerRow& row) {
    // An unknown id leaves its column empty, so that later columns keep their places. time,
    // command and raw go out unquoted and so must hold no comma, quote or line break.
    out << row.time << ',' << (row.id_known ? std::to_string(row.id) : std::string()) << ',' << csv_field(row.name)
        << ',' << csv_field(row.kind) << ',' << row.command << ',' << row.status << ',' << csv_field(row.value) << ','
        << row.raw << ',' << milliseconds_text(row.duration_ms) << ',' << csv_field(row.reason) << ','
        << csv_field(row.written) << ',' << csv_field(row.note) << '\n';
}

void write_json_row(std::ostream& out, const AnswerRow& row) {
    out << "{\"time\":" << json_string(row.time) << ",\"id\":" << (row.id_known ? std::to_string(row.id) : "null")
        << ",\"name\":" << json_string(row.name) << ",\"kind\":" << json_string(row.kind)
        << ",\"command\":" << json_string(row.command) << ",\"status\":" << row.status
        << ",\"value\":" << json_string(row.value) << ",\"raw\":" << json_string(row.raw)
        << ",\"duration_ms\":" << milliseconds_text(row.duration_ms) << ",\"reason\":" << json_string(row.reason)
        << ",\"written\":" << json_string(row.written) << ",\"note\":" << json_string(row.note) << "}\n";
}

std::string local_time_now() {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const long long millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::tm* local_time = std::localtime(&seconds);
    if (!local_time) return std::string();
    // localtime and gmtime may share one static buffer, so the local calendar is copied before
    // gmtime is called.
    const std::tm local = *local_time;
    const std::tm* utc_time = std::gmtime(&seconds);
    if (!utc_time) return std::string();
    const std::tm utc = *utc_time;
    // The offset from the two calendars: at most a day apart.
    const int days =
        local.tm_year != utc.tm_year ? (local.tm_year > utc.tm_year ? 1 : -1) : local.tm_yday - utc.tm_yday;
    // With 01:30 on 1 January here and 23:30 on 31 December in UTC, days is 1 and the offset is
    // 1440 - 1320 + 0 = 120 minutes, printed as +02:00.
    const int offset = days * 24 * 60 + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
    // The sign is printed apart, as quotient and remainder of a negative offset would both carry
    // it: -210 gives -03:30.
    const int magnitude = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lld%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis,
                  offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

}  // namespace media
