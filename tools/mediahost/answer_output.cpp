#include "tools/mediahost/answer_output.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace media {

namespace {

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

void write_csv_header(std::ostream& out) { out << "time,id,name,kind,command,status,value,raw,duration_ms\n"; }

void write_csv_row(std::ostream& out, const AnswerRow& row) {
    out << row.time << ',' << (row.id_known ? std::to_string(row.id) : std::string()) << ',' << csv_field(row.name)
        << ',' << csv_field(row.kind) << ',' << row.command << ',' << row.status << ',' << csv_field(row.value) << ','
        << row.raw << ',' << milliseconds_text(row.duration_ms) << '\n';
}

void write_json_row(std::ostream& out, const AnswerRow& row) {
    out << "{\"time\":" << json_string(row.time) << ",\"id\":" << (row.id_known ? std::to_string(row.id) : "null")
        << ",\"name\":" << json_string(row.name) << ",\"kind\":" << json_string(row.kind)
        << ",\"command\":" << json_string(row.command) << ",\"status\":" << row.status
        << ",\"value\":" << (row.value_is_number ? row.value : json_string(row.value))
        << ",\"raw\":" << json_string(row.raw) << ",\"duration_ms\":" << milliseconds_text(row.duration_ms) << "}\n";
}

std::string local_time_now() {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const long long millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::tm* local = std::localtime(&seconds);
    if (!local) return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lld", local->tm_year + 1900, local->tm_mon + 1,
                  local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec, millis);
    return text;
}

}  // namespace media
