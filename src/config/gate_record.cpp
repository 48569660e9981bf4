#include "gate_record.h"

#include <charconv>
#include <cstring>

namespace {

constexpr int column_id = 1;
constexpr int column_name = 2;
constexpr int first_number_column = 3;

// What the formatted-input conversions count as white space in the "C" locale.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

enum class Scan { ok, line_ends, bad, out_of_range };

RecordFault fault_of(Scan scan) {
    switch (scan) {
    case Scan::line_ends: return RecordFault::too_few_columns;
    case Scan::out_of_range: return RecordFault::number_out_of_range;
    default: return RecordFault::bad_number;
    }
}

// Skips white space. Leaves `cursor` at the number, or at the end of the line.
bool at_number(const char*& cursor, const char* end) {
    const char* p = cursor;
    while (p != end && is_space(*p)) ++p;
    cursor = p;
    return p != end;
}

// An optional sign and decimal digits whose magnitude is within the limit for the sign; the
// value as it is stored, a minus negating modulo 2^32. On success `cursor` moves past the
// number; otherwise it is left at the number's first character.
Scan scan_integer(const char*& cursor, const char* end, std::uint32_t positive_limit,
                  std::uint32_t negative_limit, std::uint32_t& bits) {
    if (!at_number(cursor, end)) return Scan::line_ends;
    const char* p = cursor;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (p == end || !is_digit(*p)) return Scan::bad;
    while (p != end && *p == '0') ++p;
    const char* significant = p;
    std::uint64_t value = 0;
    for (; p != end && is_digit(*p); ++p) value = value * 10 + std::uint64_t(*p - '0');
    // Ten digits cannot overflow the 64-bit sum; more are out of range whatever they are.
    if (p - significant > 10 || value > (negative ? negative_limit : positive_limit)) return Scan::out_of_range;
    bits = negative ? 0u - std::uint32_t(value) : std::uint32_t(value);
    cursor = p;
    return Scan::ok;
}

Scan scan_unsigned(const char*& cursor, const char* end, std::uint32_t& out) {
    return scan_integer(cursor, end, UINT32_MAX, UINT32_MAX, out);
}

Scan scan_signed(const char*& cursor, const char* end, std::int32_t& out) {
    std::uint32_t bits = 0;
    const Scan scan = scan_integer(cursor, end, INT32_MAX, 0x80000000u, bits);
    if (scan == Scan::ok) out = static_cast<std::int32_t>(bits);
    return scan;
}

// Digits with an optional point and fraction (at least one digit in all), an optional exponent.
// A value too large for a float is out of range; one too small for it reads as zero.
Scan scan_real(const char*& cursor, const char* end, float& out) {
    if (!at_number(cursor, end)) return Scan::line_ends;
    const char* start = cursor;
    const char* p = start;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const char* digits = p;
    // Decimal exponent of the leading significant digit, roughly: tells overflow from underflow.
    long magnitude = 0;
    bool seen_significant = false;
    int digit_count = 0;
    for (; p != end && is_digit(*p); ++p, ++digit_count) {
        if (*p != '0') seen_significant = true;
        if (seen_significant) ++magnitude;
    }
    const bool has_point = p != end && *p == '.';
    if (has_point) {
        for (++p; p != end && is_digit(*p); ++p, ++digit_count) {
            if (*p != '0') seen_significant = true;
            if (!seen_significant) --magnitude;
        }
    }
    if (digit_count == 0) return Scan::bad;
    const bool has_exponent = p != end && (*p == 'e' || *p == 'E');
    if (!has_exponent && !has_point && digit_count <= 7) {
        // A plain integer below 2^24 is exact in a float: nothing to round.
        std::int32_t value = 0;
        for (const char* d = digits; d != p; ++d) value = value * 10 + (*d - '0');
        out = negative ? -float(value) : float(value);
        cursor = p;
        return Scan::ok;
    }
    if (has_exponent) {
        ++p;
        const bool exponent_negative = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        if (p == end || !is_digit(*p)) return Scan::bad;
        long exponent = 0;
        for (; p != end && is_digit(*p); ++p)
            if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
        magnitude += exponent_negative ? -exponent : exponent;
    }
    // from_chars takes no '+'; the text is already known to be a plain decimal number.
    const auto result = std::from_chars(negative ? start : digits, p, out, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        if (magnitude > 0) return Scan::out_of_range;
        out = negative ? -0.0f : 0.0f;
    } else if (result.ec != std::errc() || result.ptr != p) {
        return Scan::bad;
    }
    cursor = p;
    return Scan::ok;
}

Scan scan_column(int column, const char*& cursor, const char* end, GateEntry& e) {
    switch (column) {
    case 3: return scan_signed(cursor, end, e.data_type);
    case 4: return scan_unsigned(cursor, end, e.offset);
    case 5: return scan_unsigned(cursor, end, e.length);
    case 6: return scan_unsigned(cursor, end, e.bit_offset);
    case 7: return scan_unsigned(cursor, end, e.bit_count);
    case 8: return scan_unsigned(cursor, end, e.aux_unsigned);
    case 9: return scan_real(cursor, end, e.aux_real1);
    case 10: return scan_real(cursor, end, e.aux_real2);
    case 11: return scan_signed(cursor, end, e.aux_int1);
    case 12: return scan_signed(cursor, end, e.aux_int2);
    default: return scan_signed(cursor, end, e.aux_int3);
    }
}

// What is wrong where a comma should follow a number, at `p`.
RecordFault comma_fault(const char* p, const char* end) {
    if (p == end) return RecordFault::too_few_columns;
    const char* q = p;
    while (q != end && is_space(*q)) ++q;
    return q != p && q != end && *q == ',' ? RecordFault::blank_before_comma : RecordFault::missing_comma;
}

void reset(GateRecord& record) {
    record.ok = false;
    record.id = 0;
    record.name_truncated = false;
    record.fault = RecordFault::none;
    record.column = 0;
    record.position = 0;
    GateEntry& e = record.entry;
    e.name.clear();  // keeps its storage for the next line
    e.data_type = e.valid = e.aux_int1 = e.aux_int2 = e.aux_int3 = 0;
    e.offset = e.length = e.bit_offset = e.bit_count = e.aux_unsigned = 0;
    e.aux_real1 = e.aux_real2 = 0;
}

}  // namespace

bool parse_gate_record(std::string_view line, GateRecord& record) {
    reset(record);
    const char* const begin = line.data();
    const char* end = begin + line.size();
    if (const void* nul = std::memchr(begin, '\0', line.size())) end = static_cast<const char*>(nul);
    const char* p = begin;
    const auto fail = [&](RecordFault fault, int column) {
        record.fault = fault;
        record.column = column;
        record.position = static_cast<std::size_t>(p - begin);
        return false;
    };
    const auto after_number = [&](int column) {
        if (p != end && *p == ',') {
            ++p;
            return true;
        }
        const RecordFault fault = comma_fault(p, end);
        return fail(fault, fault == RecordFault::too_few_columns ? column + 1 : column);
    };

    const Scan id = scan_unsigned(p, end, record.id);
    if (id != Scan::ok) return fail(fault_of(id), column_id);
    if (!after_number(column_id)) return false;

    // The name: everything up to the next comma, verbatim, cut to gate_name_max characters.
    const char* name = p;
    while (p != end && *p != ',') ++p;
    if (p == name) return fail(RecordFault::empty_name, column_name);
    const std::size_t name_length = static_cast<std::size_t>(p - name);
    record.name_truncated = name_length > gate_name_max;
    record.entry.name.assign(name, record.name_truncated ? gate_name_max : name_length);
    if (p == end) return fail(RecordFault::too_few_columns, column_name + 1);
    ++p;

    for (int column = first_number_column; column <= gate_record_columns; ++column) {
        const Scan scan = scan_column(column, p, end, record.entry);
        if (scan != Scan::ok) return fail(fault_of(scan), column);
        // The rest of the line after the last column is not read.
        if (column < gate_record_columns && !after_number(column)) return false;
    }
    record.entry.valid = 1;
    record.ok = true;
    return true;
}

GateRecord parse_gate_record(std::string_view line) {
    GateRecord record;
    parse_gate_record(line, record);
    return record;
}

const char* gate_column_name(int column) {
    static const char* const names[gate_record_columns] = {
        "gate id",          "gate name",         "data type",           "offset",
        "length",           "bit offset",        "bit count",           "auxiliary number",
        "auxiliary real 1", "auxiliary real 2",  "auxiliary integer 1", "auxiliary integer 2",
        "auxiliary integer 3"};
    return column >= 1 && column <= gate_record_columns ? names[column - 1] : "column";
}
