/*
 * Looks through text that the module accepts for places where it does not work as it looks, and
 * words a message for each. Every check takes a line, or text already split off, and passes each
 * finding to a callback with a 1-based column. The line number stays with the caller, so the
 * functions share no state and can be called in any order. Positions inside are 0-based and gain 1
 * only when they are reported. check_record_traps relies on a record that has already been parsed,
 * since it finds columns by counting commas.
 */
#include "tools/lwcheck/config_traps.h"

#include "config/gate_record.h"

#include <algorithm>
#include <cstdio>

namespace media {

namespace {

// Three bytes long, which is why check_first_line skips exactly 3 to reach the name behind it.
constexpr const char* utf8_bom = "\xEF\xBB\xBF";

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Besides the two byte orders of the mark, a NUL anywhere in the line counts. UTF-16 without a
// mark is caught that way, because an ASCII character there has a zero byte as its other half.
bool is_utf16(const std::string& line) {
    return starts_with(line, "\xFF\xFE") || starts_with(line, "\xFE\xFF") || line.find('\0') != std::string::npos;
}

// A piece of a line for quoting, at most a few words long.
std::string excerpt(const std::string& line, std::size_t position) {
    // Counts bytes of the line before quoting. Escaping can make the result longer, as a control
    // byte becomes four characters.
    constexpr std::size_t longest = 24;
    // The position may equal the line's length, which gives an empty piece, but must not pass it,
    // or substr throws.
    std::string text = line.substr(position, longest);
    if (line.size() - position > longest) text += "...";
    return quoted_text(text);
}

// Position (0-based) of the first character of column 2, the gate name, in a line with a comma.
std::size_t name_start(const std::string& line) { return line.find(',') + 1; }

// first_column is the 1-based column where the text starts in its line. Text with blanks at both
// ends gets two findings. For "ab " starting at column 5, the last other character is at index 1,
// so the trailing blank is reported at 5 + 1 + 1 = 7.
void check_blanks_around(const std::string& text, std::size_t first_column, const std::string& what,
                         const std::string& effect, const TrapFinding& warn) {
    if (text.empty()) return;
    const std::size_t first = text.find_first_not_of(" \t");
    // Text of blanks alone gets this one finding; without the return it would be reported as both
    // beginning and ending with a blank.
    if (first == std::string::npos) {
        warn(first_column, what + ' ' + quoted_text(text) + " is only blanks, which the module keeps: " + effect +
                               "; expected no blanks");
        return;
    }
    if (first > 0)
        warn(first_column, what + ' ' + quoted_text(text) + " begins with a blank, which the module keeps: " + effect +
                               "; expected no blank before it");
    const std::size_t last = text.find_last_not_of(" \t");
    if (last + 1 < text.size())
        warn(first_column + last + 1, what + ' ' + quoted_text(text) + " ends with a blank, which the module keeps: " +
                                          effect + "; expected no blank after it");
}

}  // namespace

// Goes past column - 1 commas. In "5,ab, 3", column 3 is found behind the commas at 1 and 4, so
// the position is 5, and skipping the blank gives 6. With too few commas, find returns npos and
// adding 1 wraps to 0, so the search would start over at the line's beginning; hence the need for
// an accepted record.
std::size_t column_start(const std::string& line, int column) {
    std::size_t position = 0;
    for (int c = 1; c < column; ++c) position = line.find(',', position) + 1;
    while (position < line.size() && is_record_space(line[position])) ++position;
    return position;
}

std::string quoted_text(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // A plain char may be signed, and a byte such as 0xEF would then become a huge number and
        // print more than two digits.
        const unsigned byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) {
            // An escape takes four characters and the terminating NUL, so 8 bytes are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

void check_first_line(const std::string& line, bool ended, const TrapFinding& warn, const TrapFinding& differs) {
    // Tested first and on its own: in UTF-16 text the checks for a UTF-8 mark and for blanks would
    // say nothing useful.
    if (is_utf16(line)) {
        differs(1,
                "the file is UTF-16 text, which the module reads byte by byte: the configuration name and "
                "every record carry NUL bytes, and no line reads as it looks; expected the file saved as plain "
                "text (ANSI, or UTF-8 without a byte order mark)");
        return;
    }
    std::size_t name_begin = 0;
    if (starts_with(line, utf8_bom)) {
        differs(1,
                "the file begins with a UTF-8 byte order mark, which the module keeps as the first 3 bytes of "
                "line 1: the fieldbus library is handed " +
                    quoted_text(line) +
                    " and does not find its configuration; expected the file saved without a byte order mark "
                    "(plain text, or UTF-8 without BOM)");
        // The mark does not end the check. The name behind it is still examined for blanks, and
        // adding name_begin to the column keeps the mark's bytes counted, so the name starts at
        // column 4.
        name_begin = 3;
    }
    if (!ended) return;
    check_blanks_around(line.substr(name_begin), name_begin + 1, "line 1",
                        "the fieldbus library is handed the configuration name with it", warn);
}

namespace {

void check_lone_cr(const std::string& line, std::size_t cr, std::size_t number, bool ended, const TrapFinding& warn) {
    if (number == 1 && !ended) {
        warn(cr + 1,
             "the lines end in a carriage return (CR) alone, which the module does not take for a line end: "
             "it reads the whole file as line 1 and finds no gate record; expected CR LF or LF line ends");
    } else if (number == 1) {
        warn(cr + 1,
             "a carriage return (CR) without a line feed, which ends no line: the fieldbus library is "
             "handed what follows it as part of the configuration name; expected CR LF or LF line ends");
    } else {
        warn(cr + 1, "a carriage return (CR) without a line feed, which ends no line: " + excerpt(line, cr + 1) +
                         " after it still belongs to this record, and the module ignores or misreads it; "
                         "expected CR LF or LF line ends");
    }
}

bool only_line_ends_and_blanks(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

void check_text_end(const std::string& before, std::size_t number, const std::string& after, const TrapFinding& warn) {
    if (number > 1 && before.empty() && only_line_ends_and_blanks(after)) return;
    std::string effect;
    if (number == 1) {
        effect = "line 1, the fieldbus configuration name, is cut to " + quoted_text(before) +
                 " and no gate record after it is read";
    } else if (!before.empty()) {
        effect = "this record, cut there, has no line feed and is ignored, and no line after it is read";
    } else {
        // Here `before` is empty and the early return was not taken, so `after` holds something
        // other than blanks and line ends, and the search cannot come back with npos.
        effect = "no line after it is read, " + excerpt(after, after.find_first_not_of(" \t\r\n")) + " included";
    }
    warn(before.size() + 1, "a Ctrl-Z (byte 0x1a), where the module's text-mode reading ends the file: " + effect +
                                "; expected no Ctrl-Z before the end of the file (save it without an end-of-file "
                                "mark)");
}

void check_line_bytes(const std::string& line, std::size_t number, bool ended, const TrapFinding& warn) {
    // Any CR in the line counts as a lone one, so the CR of a CR LF pair must be taken off before
    // the call. Only the first is reported.
    const std::size_t cr = line.find('\r');
    if (cr != std::string::npos) check_lone_cr(line, cr, number, ended, warn);
}

void check_record_traps(const std::string& line, const GateRecord& record, const TrapFinding& warn) {
    const GateEntry& e = record.entry;
    // The byte just behind the name as the module holds it. If that byte is a NUL, the NUL ended
    // the name. A name shortened for its length also stops early, so the test below leaves it out.
    const std::size_t name_end = name_start(line) + e.name.size();
    if (!record.name_truncated && name_end < line.size() && line[name_end] == '\0')
        warn(name_end + 1,
             "a NUL byte ends the gate name: the module drops the rest of the column and asks the "
             "fieldbus library for " +
                 quoted_text(e.name) + "; expected no NUL byte in the file");
    check_blanks_around(e.name, name_start(line) + 1, "gate name",
                        "the fieldbus library is asked for the variable with it", warn);
    if (item_fits_value(e)) {
        // A bit field is judged by its bit count in column 7, other items by their length in
        // column 5. Halves are left out of the length test.
        if (e.data_type == data_type_bit_field && e.bit_count == 0) {
            warn(column_start(line, 7) + 1,
                 "bit field of 0 bits carries no value: a write clears no bit and ORs the request's byte " +
                     std::to_string(e.offset) + " into the value as it is; expected a bit count of 1 to 8");
        } else if (e.data_type != data_type_bit_field && e.data_type != data_type_halves && e.length == 0) {
            warn(column_start(line, 5) + 1,
                 "byte item of length 0 carries no value: a write sends the value back "
                 "unchanged; expected a length of 1 or more");
        }
    }
    // Skips white space from where parsing stopped. A CR within that stretch has been reported by
    // check_line_bytes, so the test below returns instead of reporting the same text twice. When
    // there is no CR, find gives npos, which is never less than rest.
    std::size_t rest = record.end;
    while (rest < line.size() && is_record_space(line[rest])) ++rest;
    // A CR that ends no line has its own finding.
    if (rest == line.size() || line.find('\r', record.end) < rest) return;
    const std::string after =
        std::string(gate_column_name(gate_record_columns)) + " (column " + std::to_string(gate_record_columns) + ")";
    if (line[rest] == ',')
        warn(rest + 1, "more than " + std::to_string(gate_record_columns) + " columns: the module ignores " +
                           excerpt(line, rest) + " after the " + after + "; expected " +
                           std::to_string(gate_record_columns) + " columns");
    else
        warn(rest + 1, "text " + excerpt(line, rest) + " after the " + after +
                           ", which the module ignores; expected the line to end after column " +
                           std::to_string(gate_record_columns));
}

}  // namespace media
