#include "tools/lwcheck/config_check.h"

#include "config/gate_record.h"
#include "config/line_reader.h"
#include "tools/lwcheck/config_traps.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace media {

namespace {

const char* expected_form(int column) {
    switch (gate_column_form(column)) {
    case ColumnForm::signed_integer: return "a signed decimal integer";
    case ColumnForm::real: return "a decimal real number such as 0, 0.5 or -1e2";
    default: return "an unsigned decimal integer";
    }
}

const char* expected_range(int column) {
    switch (gate_column_form(column)) {
    case ColumnForm::signed_integer: return "a value from -2147483648 to 2147483647";
    case ColumnForm::real: return "a magnitude that a 32-bit float holds (about 3.4e38 at most)";
    default: return "a magnitude of at most 4294967295";
    }
}

// The text of a number or other item at `position`, up to the next comma, for quoting.
std::string token_at(const std::string& line, std::size_t position) {
    constexpr std::size_t longest = 24;
    // A last item has no comma, so the end falls back to the line's end. The position must not
    // exceed the line's size, or substr throws. A 30-character item gives its first 24 and "...".
    std::size_t end = std::min(line.find(',', position), line.size());
    std::string text = line.substr(position, std::min(end - position, longest));
    if (end - position > longest) text += "...";
    return text;
}

std::string quoted_char(char c) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
        std::ostringstream out;
        // The mask undoes sign extension where char is signed: the byte 0xC3 would otherwise print
        // as ffffffc3.
        out << "byte 0x" << std::hex << (static_cast<unsigned>(c) & 0xff);
        return out.str();
    }
    return std::string("\"") + c + "\"";
}

std::string column_label(int column) {
    std::ostringstream out;
    out << gate_column_name(column) << " (column " << column << ')';
    return out.str();
}

std::string fault_message(const std::string& line, const GateRecord& record) {
    // A fault may lie at the end of the line, where there is no character to quote or to test for
    // NUL.
    const std::string at = record.position < line.size() ? token_at(line, record.position) : "";
    const bool at_nul = record.position < line.size() && line[record.position] == '\0';
    std::ostringstream out;
    switch (record.fault) {
    case RecordFault::too_few_columns:
    case RecordFault::none:
        out << (at_nul ? "a NUL byte ends the line" : "the line ends") << " before the " << column_label(record.column)
            << "; expected " << gate_record_columns << " columns";
        break;
    case RecordFault::bad_number:
        out << "malformed " << column_label(record.column) << " \"" << at << "\"; expected "
            << expected_form(record.column);
        break;
    case RecordFault::number_out_of_range:
        out << column_label(record.column) << " \"" << at << "\" is out of range; expected "
            << expected_range(record.column);
        break;
    case RecordFault::blank_before_comma:
        out << "white space before the comma after the " << column_label(record.column)
            << "; expected the comma directly after the number";
        break;
    case RecordFault::missing_comma:
        if (at_nul) {
            out << "a NUL byte ends the line after the " << column_label(record.column) << "; expected "
                << gate_record_columns << " columns";
        } else {
            out << "unexpected " << quoted_char(line[record.position]) << " after the " << column_label(record.column)
                << "; expected a comma";
        }
        break;
    case RecordFault::empty_name:
        out << "empty gate name (column 2); expected 1 to " << gate_name_max << " characters before the next comma";
        break;
    }
    return out.str();
}

// The bits of the value that a write of the item may change, as [first, last) bit positions
// counted from the most significant bit of byte 0.
std::pair<std::uint64_t, std::uint64_t> item_bits(const GateEntry& e) {
    // The 64-bit product keeps large offsets from wrapping. A bit field in byte 1, 3 bits from bit
    // 2, gives 8 + 2 = 10 to 13, the end excluded.
    const std::uint64_t start = std::uint64_t(e.offset) * 8;
    switch (e.data_type) {
    case data_type_bit_field: return {start + e.bit_offset, start + e.bit_offset + e.bit_count};
    case data_type_halves: return {start, start + 32};
    default: return {start, start + std::uint64_t(e.length) * 8};
    }
}

bool items_overlap(const GateEntry& a, const GateEntry& b) {
    const auto x = item_bits(a);
    const auto y = item_bits(b);
    // Since the ends are excluded, neighbours do not overlap: bits 10 to 13 and 13 to 16 share
    // none.
    return x.first < y.second && y.first < x.second;
}

// Makes one pass over one file: run is meant to be called once, as the counters, the ids seen and
// load_stopped_ are not reset. It writes into the caller's report, which must outlive it, like the
// options.
class Checker {
public:
    Checker(CheckReport& report, const CheckOptions& options) : report_(report), options_(options) {}

    void run(std::istream& in) {
        std::string line;
        LineEnd end = read_text_line(in, line);
        if (end == LineEnd::end_mark) check_end_mark(in, line, 1);
        // Nothing stands before the end of the file or the mark. Returning here keeps the
        // missing-record error from being added as well.
        if (end != LineEnd::line_feed && line.empty()) {
            add(1, 1, Severity::error,
                "the file is empty; expected line 1 with the fieldbus configuration name, then gate records");
            return;
        }
        const bool ended = end == LineEnd::line_feed;
        if (line.empty()) {
            add(1, 1, Severity::warning,
                "line 1 is empty, so the fieldbus library is handed an empty configuration name; "
                "expected the name of its configuration file");
        }
        check_first_line(line, ended, warning_at(1), not_as_written_at(1));
        check_line_bytes(line, 1, ended, warning_at(1));
        for (std::size_t number = 2; end == LineEnd::line_feed; ++number) {
            end = read_text_line(in, line);
            if (end == LineEnd::line_feed) {
                check_line_bytes(line, number, true, warning_at(number));
                check_record(number, line);
            } else if (end == LineEnd::end_mark) {
                check_end_mark(in, line, number);
            } else if (!line.empty()) {
                dropped_last_line(number, line);
            }
        }
        // Malformed and blank lines count too, so a file with nothing but bad records gets their
        // own errors and not this one.
        if (record_lines_ == 0) {
            add(2, 1, Severity::error,
                "no gate record; expected at least one gate record ended by a line feed after line 1");
        }
        // Counts distinct ids among the well-formed records, including those after a line that
        // stops the load, so it can exceed the size of the table.
        report_.gates = first_line_of_id_.size();
    }

private:
    // The loader reads a line only up to its line feed: the text after the last one is lost.
    void dropped_last_line(std::size_t number, const std::string& line) {
        std::string lost = "it";
        // Parsed just to name what is lost: a complete record is reported with its id and name,
        // anything else as "it".
        const GateRecord record = parse_gate_record(line);
        if (record.ok) {
            std::ostringstream out;
            out << "gate id " << record.id << " " << quoted_text(record.entry.name)
                << ": the host's requests for it answer wrong id";
            lost = out.str();
        }
        add(number, line.size() + 1, Severity::error,
            "the last line has no line feed, so the module drops " + lost + "; expected a line feed at its end", true);
    }

    // A minus sign in an unsigned column reads as its value modulo 2^32: -1 is 4294967295.
    void check_signs(std::size_t number, const std::string& line) {
        for (int column = 1; column <= gate_record_columns; ++column) {
            if (gate_column_form(column) != ColumnForm::unsigned_integer) continue;
            const std::size_t at = column_start(line, column);
            // Positions are counted from 0 and reported from 1. A column past the end of the line
            // has no sign to look at.
            if (at >= line.size() || line[at] != '-') continue;
            std::ostringstream out;
            out << column_label(column) << " \"" << token_at(line, at)
                << "\" has a minus sign, which the module reads modulo 2^32 (\"-1\" is 4294967295); expected "
                   "an unsigned number";
            add(number, at + 1, Severity::warning, out.str());
        }
    }

    // Takes a line through parsing, then the checks of its own content, and last those against
    // earlier gates. A line that does not parse returns early, so the checks after it can rely on
    // a filled record_.
    void check_record(std::size_t number, const std::string& line) {
        ++record_lines_;
        // True for an empty line as well, as all_of holds for an empty range.
        if (std::all_of(line.begin(), line.end(), is_record_space)) {
            add(number, 1, Severity::error, "blank line; expected a gate record");
            load_stopped_ = true;
            return;
        }
        if (!parse_gate_record(line, record_)) {
            add(number, record_.position + 1, Severity::error, fault_message(line, record_));
            load_stopped_ = true;
            return;
        }
        ++report_.records;
        check_signs(number, line);
        const auto first = first_line_of_id_.emplace(record_.id, number);
        if (!first.second) {
            std::ostringstream out;
            out << "duplicate gate id " << record_.id << ": the module keeps the record of line " << first.first->second
                << " and drops this one; expected each gate id once";
            add(number, column_start(line, 1) + 1, Severity::warning, out.str());
        }
        if (record_.name_truncated) {
            // The length is taken from the line, because the name in the record is already cut; a
            // parsed record has the second comma that this relies on.
            const std::size_t name_start = line.find(',') + 1;
            const std::size_t name_length = line.find(',', name_start) - name_start;
            std::ostringstream out;
            out << "gate name of " << name_length << " characters is cut to its first " << gate_name_max
                << "; expected at most " << gate_name_max << " characters";
            add(number, name_start + gate_name_max + 1, Severity::warning, out.str());
        }
        check_item(number, line, record_.entry);
        check_record_traps(line, record_, warning_at(number));
        // A duplicate, or a record after the line that stopped the load, is not held by the
        // module, so it neither enters the table nor takes part in the name checks.
        if (load_stopped_ || !first.second) return;
        check_name(number, line);
        report_.table.append(record_.id, record_.entry);
    }

    // A gate that the module holds: its name on the plant, and once only.
    void check_name(std::size_t number, const std::string& line) {
        const std::string& name = record_.entry.name;
        // Adds one to step over the comma and one to count from 1: in "7,nvA" the comma is at 1
        // and the name in column 3.
        const std::size_t column = line.find(',') + 2;
        // Several ids may share a variable, each with its own item; the same bytes twice is a slip.
        std::vector<NamedGate>& sharing = gates_of_name_[name];
        for (const NamedGate& other : sharing) {
            if (!items_overlap(other.entry, record_.entry)) continue;
            std::ostringstream out;
            out << "gate name " << quoted_text(name) << " is also configured for gate id " << other.id << " (line "
                << other.line
                << ") with an item that overlaps this one: writes to either id change the same bits; "
                   "expected another name, or items apart";
            add(number, column, Severity::warning, out.str());
            break;
        }
        sharing.push_back(NamedGate{record_.id, number, record_.entry});
        if (!options_.plant || options_.plant->names.count(name)) return;
        std::ostringstream out;
        out << "gate name " << quoted_text(name) << " is no network variable of the plant (" << options_.plant->source
            << "), so NLGateMark fails on it and the start ends there; expected ";
        const std::vector<std::string> near = nearest_names(*options_.plant, name);
        if (near.empty()) {
            out << "one of its " << options_.plant->names.size() << " names";
        } else {
            out << "one of its names, the nearest ";
            for (std::size_t i = 0; i < near.size(); ++i) out << (i ? ", " : "") << quoted_text(near[i]);
        }
        ++report_.names_not_on_plant;
        add(number, column, Severity::error, out.str());
    }

    // The module reads nothing after the mark; the rest of the file tells whether that hides anything.
    void check_end_mark(std::istream& in, const std::string& before, std::size_t number) {
        // Clears the end and fail states left by reading lines, but keeps badbit, so a failure of
        // the stream stays visible.
        in.clear(in.rdstate() & std::ios_base::badbit);
        std::ostringstream rest;
        rest << in.rdbuf();
        const std::string after = rest.str();
        check_text_end(before, number, after, not_as_written_at(number));
    }

    // The callback keeps the line number by value and the Checker by pointer, so it must not
    // outlive the Checker. This one reports errors that also count as not as written.
    TrapFinding not_as_written_at(std::size_t number) {
        return [this, number](std::size_t column, std::string message) {
            add(number, column, Severity::error, std::move(message), true);
        };
    }

    TrapFinding warning_at(std::size_t number) {
        return [this, number](std::size_t column, std::string message) {
            add(number, column, Severity::warning, std::move(message));
        };
    }

    void check_item(std::size_t number, const std::string& line, const GateEntry& e) {
        if (item_fits_value(e)) return;
        std::ostringstream out;
        const char* refused = ", so the module refuses writes to this gate; expected ";
        // Points at column 4 unless the byte lies inside the value and the bits alone overrun,
        // when it is column 6: 3 bits from bit 6 make 9, over 8.
        int column = 4;
        switch (e.data_type) {
        case data_type_bit_field:
            if (e.offset >= gate_value_size) {
                out << "bit field in byte " << e.offset << " lies outside the " << gate_value_size << "-byte value"
                    << refused << "an offset of at most " << gate_value_size - 1;
            } else {
                column = 6;
                out << "bit field of " << e.bit_count << " bits from bit " << e.bit_offset << " leaves its byte"
                    << refused << "bit offset + bit count at most 8";
            }
            break;
        case data_type_halves:
            out << "halves item at offset " << e.offset << " ends past the " << gate_value_size << "-byte value"
                << refused << "an offset of at most " << gate_value_size - 4;
            break;
        default:
            out << "byte item at offset " << e.offset << " of length " << e.length << " ends past the "
                << gate_value_size << "-byte value" << refused << "offset + length at most " << gate_value_size;
            break;
        }
        add(number, column_start(line, column) + 1, Severity::warning, out.str());
    }

    // The one place where findings are stored, which keeps the counts of errors and warnings in
    // step with the list of diagnostics.
    void add(std::size_t line, std::size_t column, Severity severity, std::string message,
             bool not_as_written = false) {
        (severity == Severity::error ? report_.errors : report_.warnings) += 1;
        if (not_as_written) ++report_.not_as_written;
        report_.diagnostics.push_back(Diagnostic{line, column, severity, std::move(message), not_as_written});
    }

    CheckReport& report_;
    const CheckOptions& options_;
    // Filled anew for the line in hand by check_record, and read by check_name after that.
    GateRecord record_;
    std::map<std::uint32_t, std::size_t> first_line_of_id_;
    struct NamedGate {
        std::uint32_t id;
        std::size_t line;
        GateEntry entry;
    };
    std::map<std::string, std::vector<NamedGate>> gates_of_name_;
    std::size_t record_lines_ = 0;
    // Set by a blank or malformed record line and not unset; later lines are still checked, but
    // their records are left out of the table.
    bool load_stopped_ = false;
};

}  // namespace

CheckReport check_config(std::istream& in, const CheckOptions& options) {
    CheckReport report;
    Checker(report, options).run(in);
    return report;
}

}  // namespace media
