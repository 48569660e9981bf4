#pragma once
// One answer of the module as a row of data: CSV (with a header) or a JSON object on one line.

#include <cstdint>
#include <ostream>
#include <string>

namespace media {

enum class OutputFormat { text, csv, jsonl };

// "text", "csv" or "jsonl"; false for anything else.
bool parse_format(const std::string& word, OutputFormat& format);

struct AnswerRow {
    std::string time;      // local time, ISO 8601 with milliseconds
    bool id_known = true;  // false: an answer with no request known to mediahost
    std::uint32_t id = 0;
    std::string name;     // the gate's, empty when the configuration has no such gate
    std::string kind;     // "bit field", "halves", "bytes", or empty
    std::string command;  // "read", "write", "raw", "answer"
    int status = 0;
    std::string value;             // the decoded value (or the typed view)
    bool value_is_number = false;  // one finite number: a JSON number rather than a string
    std::string raw;               // the item's bytes in hex
    double duration_ms = 0;
};

void write_csv_header(std::ostream& out);
void write_csv_row(std::ostream& out, const AnswerRow& row);
void write_json_row(std::ostream& out, const AnswerRow& row);

// The local time now, as 2024-06-11T14:03:22.120.
std::string local_time_now();

// Milliseconds with one decimal: "12.3".
std::string milliseconds_text(double milliseconds);

}  // namespace media
