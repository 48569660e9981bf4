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
    std::string time;      // local time, ISO 8601 with milliseconds and the offset from UTC
    bool id_known = true;  // false: an answer with no request known to mediahost
    std::uint32_t id = 0;
    std::string name;     // the gate's, empty when the configuration has no such gate
    std::string kind;     // "bit field", "halves", "bytes", or empty
    std::string command;  // "read", "write", "raw", "answer"
    int status = 0;
    std::string value;  // read: the decoded value (or the typed view); a JSON string always
    std::string raw;    // the item's bytes in hex: those read, or those written
    double duration_ms = 0;
    std::string reason;   // why the command failed; empty when it did not
    std::string written;  // write: the value written, of a pair the half alone
    std::string note;     // a typed view that does not fit: why the item's own value is shown
};

void write_csv_header(std::ostream& out);
void write_csv_row(std::ostream& out, const AnswerRow& row);
void write_json_row(std::ostream& out, const AnswerRow& row);

// The local time now, as 2024-06-11T14:03:22.120+02:00.
std::string local_time_now();

// Milliseconds with one decimal: "12.3".
std::string milliseconds_text(double milliseconds);

}  // namespace media
