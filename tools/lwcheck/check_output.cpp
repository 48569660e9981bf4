/*
 * Formats what the checker found as text on a stream. Diagnostics are grouped by kind while they
 * are printed: the first few of a kind appear in full, the rest are counted in a Flood entry and
 * summed up in one line after the loop. The summary takes its counts from the report, and the gate
 * table is laid out in columns whose header and rows must use the same widths.
 */
#include "tools/lwcheck/check_output.h"

#include "config_traps.h"

#include <iomanip>
#include <map>
#include <sstream>

namespace media {

namespace {

std::string counted(std::size_t n, const char* singular, const char* plural) {
    return std::to_string(n) + ' ' + (n == 1 ? singular : plural);
}

std::string describe_item(const GateEntry& e) {
    std::ostringstream out;
    switch (e.data_type) {
    case data_type_bit_field:
        out << "bit field: byte " << e.offset << ", " << counted(e.bit_count, "bit", "bits") << " from bit "
            << e.bit_offset;
        break;
    // Widened before the addition, so an offset close to the 32-bit limit does not wrap to a small
    // end.
    case data_type_halves: out << "halves: bytes " << e.offset << " to " << std::uint64_t(e.offset) + 3; break;
    default: out << "bytes (type " << e.data_type << "): " << e.length << " from offset " << e.offset; break;
    }
    return out.str();
}

// A right-aligned column of the table, `width` wide with the blank before it, which a value that
// fills the rest still keeps apart from the column before.
struct Column {
    int width;
};
Column column(int width) { return Column{width}; }
// setw holds for the next value alone, so the value must follow the column directly: column(10)
// writes one blank and pads what comes next to 9.
std::ostream& operator<<(std::ostream& out, Column c) { return out << ' ' << std::setw(c.width - 1); }

}  // namespace

void print_diagnostics(std::ostream& out, const std::string& file, const CheckReport& report) {
    print_diagnostics(out, file, report.diagnostics);
}

namespace {

// Diagnostics of one kind: the same message but for its numbers and quoted excerpts.
std::string kind_of(const Diagnostic& d) {
    // The severity letter keeps an error and a warning of like wording apart. Of a quoted excerpt
    // just the closing quote stays: the error 'bad "x1" at 12' becomes 'Ebad " at '.
    std::string kind(1, d.severity == Severity::error ? 'E' : 'W');
    bool quoted = false;
    for (const char c : d.message) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c < '0' || c > '9')) kind += c;
    }
    return kind;
}

struct Flood {
    std::size_t first_line = 0;  // the first diagnostic shown of the kind
    std::size_t shown = 0;
    std::size_t more = 0;
    std::size_t from_line = 0;  // the lines of those not shown
    std::size_t to_line = 0;
};

}  // namespace

void print_diagnostics(std::ostream& out, const std::string& file, const std::vector<Diagnostic>& diagnostics) {
    std::map<std::string, Flood> floods;
    // Points into floods, which works because map entries stay in place as others are added; the
    // counts go on rising after the pointer is stored.
    std::vector<std::pair<const Diagnostic*, Flood*>> cut;
    for (const Diagnostic& d : diagnostics) {
        Flood& flood = floods[kind_of(d)];
        if (flood.shown == diagnostics_of_a_kind_shown) {
            if (flood.more++ == 0) {
                flood.from_line = d.line;
                cut.emplace_back(&d, &flood);
            }
            flood.to_line = d.line;
            continue;
        }
        if (flood.shown++ == 0) flood.first_line = d.line;
        out << file;
        if (d.line) out << ':' << d.line << ':' << d.column;
        out << ": " << (d.severity == Severity::error ? "error" : "warning") << ": " << d.message << '\n';
    }
    for (const auto& [d, flood] : cut) {
        const char* what = d->severity == Severity::error ? "error" : "warning";
        out << file << ": " << what << ": " << flood->more << " more "
            << (flood->more == 1 ? what : std::string(what) + 's') << " like that of line " << flood->first_line
            << ", on lines " << flood->from_line << " to " << flood->to_line << '\n';
    }
}

void print_summary(std::ostream& out, const std::string& file, const CheckReport& report) {
    out << file << ": " << counted(report.records, "record", "records") << ", "
        << counted(report.gates, "gate", "gates") << ", " << counted(report.errors, "error", "errors") << ", "
        << counted(report.warnings, "warning", "warnings") << ": the module "
        << (report.module_loads() ? "loads" : "refuses") << " this file";
    if (report.module_loads() && report.not_as_written)
        out << ", but not as it is written: " << counted(report.not_as_written, "error says", "errors say")
            << " what it "
            << "holds instead";
    // The joining words depend on whether the clause before was written. A refused file gets
    // neither clause, as both tell of a loaded module.
    if (report.module_loads() && report.names_not_on_plant)
        out << (report.not_as_written ? "; and " : ", but ")
            << "its start fails at NLGateMark: " << counted(report.names_not_on_plant, "gate name is", "gate names are")
            << " not on the plant";
    out << '\n';
}

void print_gate_table(std::ostream& out, const GateTable& table) {
    out << std::setw(10) << "id"
        << "  " << std::left << std::setw(40) << "item" << std::right << column(10) << "aux" << column(12) << "real 1"
        << column(12) << "real 2" << column(12) << "int 1" << column(12) << "int 2" << column(12) << "int 3"
        << "  name\n";
    for (const auto& [id, e] : table) {
        // left and right persist in the stream while setw does not, so right must be set again
        // before the numbers.
        out << std::setw(10) << id << "  " << std::left << std::setw(40) << describe_item(e) << std::right << column(10)
            << e.aux_unsigned << column(12) << e.aux_real1 << column(12) << e.aux_real2 << column(12) << e.aux_int1
            << column(12) << e.aux_int2 << column(12) << e.aux_int3 << "  " << quoted_text(e.name) << '\n';
    }
}

}  // namespace media
