#pragma once
// One gate record of "lwconfig.lwc" (every line after line 1): the single parser that the module's
// loader and every tool use, so that all of them read a line the same way.
//
// A record is 13 comma-separated columns: gate id, gate name, then eleven numbers. Before a number
// white space is skipped; its comma must follow it directly. Unsigned columns take an optional sign
// (a minus negates modulo 2^32); reals are plain decimal. Everything after column 13 is ignored.
// A NUL byte ends the name, or the number it stands in, as it would end a C string; the comma after
// the name is looked for in the whole line, and the numbers after that comma end at the next NUL.

#include "config/gate_table.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace media {

// The longest name a record can give; a longer name is cut to this many characters.
constexpr std::size_t gate_name_max = 255;
constexpr int gate_record_columns = 13;

enum class RecordFault {
    none,
    too_few_columns,      // the line ends where the column should begin
    bad_number,           // the column's text is not a number of its form
    number_out_of_range,  // an integer beyond 32 bits, or a real beyond a float
    blank_before_comma,   // white space between a number and its comma
    missing_comma,        // something other than a comma after a number
    empty_name,
};

struct GateRecord {
    bool ok = false;
    std::uint32_t id = 0;
    GateEntry entry;              // valid = 1 when ok
    bool name_truncated = false;  // the name column was longer than gate_name_max
    RecordFault fault = RecordFault::none;
    int column = 0;            // 1..13: the column being read when the fault was found
    std::size_t position = 0;  // index in the line of the character at fault
    std::size_t end = 0;       // when ok: index just past column 13, where the ignored rest begins
};

// Parses one line (without its line end). On a fault, `ok` is false, fault, column and position
// say why, and id and entry are left empty.
GateRecord parse_gate_record(std::string_view line);

// The same, reusing the storage of `record` (the loader's hot path). Returns record.ok. A line of
// the usual form is read in one pass (parse_usual_record), any other column by column.
bool parse_gate_record(std::string_view line, GateRecord& record);

// The usual record in one pass: each integer a minus sign or none and one to nine digits, each
// real of the plain form (up to seven digits, a point, a minus sign), every column followed
// directly by its comma, a name of 1 to gate_name_max characters without a NUL. False, with
// `record` untouched, for any other line; where it is true, the column-by-column
// reading gives the very same record.
bool parse_usual_record(std::string_view line, GateRecord& record);

// Any line, column by column, with every fault, column and position of a refusal.
bool parse_gate_record_by_columns(std::string_view line, GateRecord& record);

// The columns: what each means, for messages, and how it is written.
enum class ColumnForm { name, unsigned_integer, signed_integer, real };

struct GateColumn {
    const char* name;
    ColumnForm form;
};

inline constexpr GateColumn gate_columns[gate_record_columns] = {
    {"gate id", ColumnForm::unsigned_integer},
    {"gate name", ColumnForm::name},
    {"data type", ColumnForm::signed_integer},
    {"offset", ColumnForm::unsigned_integer},
    {"length", ColumnForm::unsigned_integer},
    {"bit offset", ColumnForm::unsigned_integer},
    {"bit count", ColumnForm::unsigned_integer},
    {"auxiliary number", ColumnForm::unsigned_integer},
    {"auxiliary real 1", ColumnForm::real},
    {"auxiliary real 2", ColumnForm::real},
    {"auxiliary integer 1", ColumnForm::signed_integer},
    {"auxiliary integer 2", ColumnForm::signed_integer},
    {"auxiliary integer 3", ColumnForm::signed_integer},
};

// Column 1 to 13.
constexpr ColumnForm gate_column_form(int column) { return gate_columns[column - 1].form; }

// What a column means, for messages: "gate id", "gate name", ...; "column" for any other number.
const char* gate_column_name(int column);

// What the formatted-input conversions count as white space in the "C" locale.
constexpr bool is_record_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace media
