#pragma once
// What the module loads without a word but will not work as it looks: a byte order mark, UTF-16,
// line ends of CR alone, a Ctrl-Z that ends the file early, blanks around line 1 or a gate name, a NUL byte that ends a
// name, items that carry no value, text after the last column. Each finding says what the module does and how to mend
// it.

#include "config/gate_record.h"

#include <cstddef>
#include <functional>
#include <string>

namespace media {

// Receives a finding at a 1-based column of the line being checked.
using TrapFinding = std::function<void(std::size_t column, std::string message)>;

// Line 1, which the start sequence hands to the fieldbus library as it is. `ended` tells whether
// a line feed ended it. A byte order mark or UTF-16 goes to `differs`: the name that the library
// is handed then holds bytes that no file name has.
void check_first_line(const std::string& line, bool ended, const TrapFinding& warn, const TrapFinding& differs);

// Bytes that end no line although they look as if they did, in line `number` (1-based).
void check_line_bytes(const std::string& line, std::size_t number, bool ended, const TrapFinding& warn);

// A record that the module accepts (record.ok).
void check_record_traps(const std::string& line, const GateRecord& record, const TrapFinding& warn);

// A Ctrl-Z, where the module's reading ends the file, in line `number` after the text `before`;
// `after` is the rest of the file. An end-of-file mark at the start of a line with nothing but
// line ends and blanks after it does no harm and has no finding.
void check_text_end(const std::string& before, std::size_t number, const std::string& after, const TrapFinding& warn);

// Position (0-based) of the first character of a column of a record that the module accepts,
// the white space before a number skipped.
std::size_t column_start(const std::string& line, int column);

// The text quoted for a message, with control bytes and bytes past ASCII shown as \xNN.
std::string quoted_text(const std::string& text);

}  // namespace media
