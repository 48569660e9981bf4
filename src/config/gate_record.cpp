#include "config/gate_record.h"

#include "config/byte_search.h"

#include <charconv>
#include <cstring>

namespace media {

namespace {

constexpr int column_id = 1;
constexpr int column_name = 2;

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
    while (p != end && is_record_space(*p)) ++p;
    cursor = p;
    return p != end;
}

// An optional sign and decimal digits: the value as it is stored, a minus negating modulo 2^32.
// The magnitude may not exceed 32 bits, and for a signed column not the range of an int32. On
// success `cursor` moves past the number; otherwise it is left at the number's first character.
Scan scan_integer(const char*& cursor, const char* end, bool is_signed, std::uint32_t& bits) {
    const char* p = cursor;
    // The usual column of a record first: one digit and its comma.
    if (end - p >= 2 && unsigned(p[0]) - '0' <= 9 && p[1] == ',') {
        bits = unsigned(p[0]) - '0';
        cursor = p + 1;
        return Scan::ok;
    }
    // Then up to nine plain digits, which fit every column.
    unsigned digit = 0;
    if (p != end && (digit = unsigned(*p) - '0') <= 9) {
        std::uint32_t value = digit;
        const char* last = end - p > 9 ? p + 9 : end;
        for (++p; p != last && (digit = unsigned(*p) - '0') <= 9; ++p) value = value * 10 + digit;
        if (p == end || unsigned(*p) - '0' > 9) {
            bits = value;
            cursor = p;
            return Scan::ok;
        }
    }
    if (!at_number(cursor, end)) return Scan::line_ends;
    p = cursor;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (p == end || !is_digit(*p)) return Scan::bad;
    while (p != end && *p == '0') ++p;
    const char* significant = p;
    std::uint64_t value = 0;
    for (; p != end && is_digit(*p); ++p) value = value * 10 + std::uint64_t(*p - '0');
    const std::uint32_t limit = !is_signed ? UINT32_MAX : negative ? 0x80000000u : INT32_MAX;
    // Ten digits cannot overflow the 64-bit sum; more are out of range whatever they are.
    if (p - significant > 10 || value > limit) return Scan::out_of_range;
    bits = negative ? 0u - std::uint32_t(value) : std::uint32_t(value);
    cursor = p;
    return Scan::ok;
}

// The common case: a minus sign or none, then up to seven digits with an optional point among
// them (0, 0.5, -12.25), ending the column. The digits are exact in a float and their power of ten
// in a double; the one division, rounded to double and then to float, is rounded correctly, as
// the full conversion would round it.
[[gnu::always_inline]] inline bool scan_plain_real(const char*& cursor, const char* end, float& out) {
    static const double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    const char* p = cursor;
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    // The digits before the point, then those after it: two plain loops, no state per digit.
    // Unsigned, so that a run of digits too long for the form wraps harmlessly before it is refused.
    std::uint32_t digits = 0;
    unsigned digit = 0;
    const char* const whole = p;
    for (; p != end && (digit = unsigned(*p) - '0') <= 9; ++p) digits = digits * 10 + digit;
    std::ptrdiff_t count = p - whole;
    std::ptrdiff_t fraction = 0;
    if (p != end && *p == '.') {
        const char* const decimals = ++p;
        for (; p != end && (digit = unsigned(*p) - '0') <= 9; ++p) digits = digits * 10 + digit;
        fraction = p - decimals;
        count += fraction;
    }
    if (count == 0 || count > 7 || (p != end && *p != ',')) return false;
    // As a signed number (it is below 10^7): the 32-bit build then converts it from one word, not
    // from a 64-bit integer put together in memory. Both conversions are exact.
    const auto exact = static_cast<std::int32_t>(digits);
    const float magnitude = fraction == 0 ? float(exact) : static_cast<float>(exact / powers_of_ten[fraction]);
    out = negative ? -magnitude : magnitude;
    cursor = p;
    return true;
}

// Digits with an optional point and fraction (at least one digit in all), an optional exponent.
// A value too large for a float is out of range; one too small for it reads as zero.
Scan scan_real(const char*& cursor, const char* end, float& out) {
    if (scan_plain_real(cursor, end, out)) return Scan::ok;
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
    if (p != end && *p == '.') {
        for (++p; p != end && is_digit(*p); ++p, ++digit_count) {
            if (*p != '0') seen_significant = true;
            if (!seen_significant) --magnitude;
        }
    }
    if (digit_count == 0) return Scan::bad;
    if (p != end && (*p == 'e' || *p == 'E')) {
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

// What is wrong where a comma should follow a number, at `p`.
RecordFault comma_fault(const char* p, const char* end) {
    if (p == end) return RecordFault::too_few_columns;
    const char* q = p;
    while (q != end && is_record_space(*q)) ++q;
    return q != p && q != end && *q == ',' ? RecordFault::blank_before_comma : RecordFault::missing_comma;
}

// The columns read, in their fields: the one mapping of columns 3 to 13 onto the entry.
void store_columns(GateRecord& record, const std::uint32_t (&integers)[gate_record_columns], const float (&reals)[2]) {
    record.id = integers[0];
    GateEntry& e = record.entry;
    e.data_type = static_cast<std::int32_t>(integers[2]);
    e.offset = integers[3];
    e.length = integers[4];
    e.bit_offset = integers[5];
    e.bit_count = integers[6];
    e.aux_unsigned = integers[7];
    e.aux_real1 = reals[0];
    e.aux_real2 = reals[1];
    e.aux_int1 = static_cast<std::int32_t>(integers[10]);
    e.aux_int2 = static_cast<std::int32_t>(integers[11]);
    e.aux_int3 = static_cast<std::int32_t>(integers[12]);
    e.valid = 1;
    record.ok = true;
}

// An integer of the usual form: a minus sign or none, then one to nine digits, which fit every
// column (a minus negates modulo 2^32 in all of them). `p` moves past it only when it is one.
[[gnu::always_inline]] inline bool usual_integer_near_end(const char*& p, const char* end, std::uint32_t& bits) {
    const char* q = p;
    const bool negative = q != end && *q == '-';
    q += negative ? 1 : 0;
    unsigned digit = 0;
    if (q == end || (digit = unsigned(*q) - '0') > 9) return false;
    std::uint32_t value = digit;
    const char* last = end - q > 9 ? q + 9 : end;
    for (++q; q != last && (digit = unsigned(*q) - '0') <= 9; ++q) value = value * 10 + digit;
    if (q != end && unsigned(*q) - '0' <= 9) return false;
    bits = negative ? 0u - value : value;
    p = q;
    return true;
}

// With this much of the line left, an integer of the usual form and the character after it lie
// inside the line, so that its digits are read without a test for the line's end.
constexpr std::ptrdiff_t usual_integer_room = 12;

// One to nine digits from `q`, which lie inside the line with the character after them: where
// they end, or null.
inline const char* nine_digits(const char* q, std::uint32_t& value) {
    unsigned digit = unsigned(*q) - '0';
    if (digit > 9) return nullptr;
    std::uint32_t sum = digit;
    const char* const last = q + 9;
    while ((digit = unsigned(*++q) - '0') <= 9) {
        if (q == last) return nullptr;
        sum = sum * 10 + digit;
    }
    value = sum;
    return q;
}

[[gnu::always_inline]] inline bool usual_integer(const char*& p, const char* end, std::uint32_t& bits) {
    if (end - p < usual_integer_room) return usual_integer_near_end(p, end, bits);
    std::uint32_t value = 0;
    if (const char* q = nine_digits(p, value)) {
        bits = value;
        p = q;
        return true;
    }
    // A minus sign apart, so that a column's digits do not wait for the test of the sign.
    const char* q = *p == '-' ? nine_digits(p + 1, value) : nullptr;
    if (!q) return false;
    bits = 0u - value;
    p = q;
    return true;
}

inline bool then_comma(const char*& p, const char* end) {
    if (p == end || *p != ',') return false;
    ++p;
    return true;
}

// An integer column and its comma; the most usual of all, one digit and the comma, first.
[[gnu::always_inline]] inline bool usual_integer_then_comma(const char*& p, const char* end, std::uint32_t& bits) {
    if (end - p >= 2) {
        const unsigned digit = unsigned(*p) - '0';
        if (digit <= 9 && p[1] == ',') {
            bits = digit;
            p += 2;
            return true;
        }
    }
    return usual_integer(p, end, bits) && then_comma(p, end);
}

}  // namespace

bool parse_usual_record(std::string_view line, GateRecord& record) {
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* p = begin;
    // Not zeroed: every column that store_columns reads is written first, and in the 32-bit build
    // the zeroing was a `rep stos` whose start-up cost more than reading a column.
    std::uint32_t integers[gate_record_columns];
    float reals[2];
    if (!usual_integer(p, end, integers[0]) || !then_comma(p, end)) return false;
    // The name: 1 to gate_name_max characters up to the comma, no NUL among them.
    const char* name = p;
    p = find_either(p, end, ',', '\0');
    const std::size_t name_length = static_cast<std::size_t>(p - name);
    if (name_length == 0 || name_length > gate_name_max || !then_comma(p, end)) return false;
    for (int column = 3; column <= 8; ++column)
        if (!usual_integer_then_comma(p, end, integers[column - 1])) return false;
    if (!scan_plain_real(p, end, reals[0]) || !then_comma(p, end)) return false;
    if (!scan_plain_real(p, end, reals[1]) || !then_comma(p, end)) return false;
    for (int column = 11; column < gate_record_columns; ++column)
        if (!usual_integer_then_comma(p, end, integers[column - 1])) return false;
    // The rest of the line after the last column is not read.
    if (!usual_integer(p, end, integers[gate_record_columns - 1])) return false;
    record.entry.name.clear();
    record.entry.name.append(name, name_length);
    store_columns(record, integers, reals);
    record.name_truncated = false;
    record.fault = RecordFault::none;
    record.column = 0;
    record.position = 0;
    record.end = static_cast<std::size_t>(p - begin);
    return true;
}

namespace {

void reset(GateRecord& record) {
    record.ok = false;
    record.id = 0;
    record.name_truncated = false;
    record.fault = RecordFault::none;
    record.column = 0;
    record.position = 0;
    record.end = 0;
    GateEntry& e = record.entry;
    e.name.clear();  // keeps its storage for the next line
    e.data_type = e.valid = e.aux_int1 = e.aux_int2 = e.aux_int3 = 0;
    e.offset = e.length = e.bit_offset = e.bit_count = e.aux_unsigned = 0;
    e.aux_real1 = e.aux_real2 = 0;
}

}  // namespace

bool parse_gate_record_by_columns(std::string_view line, GateRecord& record) {
    reset(record);
    const char* const begin = line.data();
    const char* const line_end = begin + line.size();
    // The id and the name are read as a C string, which a NUL ends; the comma after the name is
    // looked for in the whole line, and the numbers after it are a C string again.
    const char* nul = static_cast<const char*>(std::memchr(begin, '\0', line.size()));
    const char* end = nul ? nul : line_end;
    const char* p = begin;
    const auto fail = [&](RecordFault fault, int column) {
        record.entry.name.clear();
        record.name_truncated = false;
        record.fault = fault;
        record.column = column;
        record.position = static_cast<std::size_t>(p - begin);
        return false;
    };

    // One pass over the columns keeps each scanner at a single call site.
    std::uint32_t integers[gate_record_columns] = {};
    float reals[2] = {};
    for (int column = column_id; column <= gate_record_columns; ++column) {
        if (column == column_name) {
            // Everything up to the next comma or NUL, verbatim, cut to gate_name_max characters.
            const char* name = p;
            const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(end - p)));
            p = comma ? comma : end;
            if (p == name) return fail(RecordFault::empty_name, column_name);
            const std::size_t length = static_cast<std::size_t>(p - name);
            record.name_truncated = length > gate_name_max;
            record.entry.name.assign(name, record.name_truncated ? gate_name_max : length);
            if (!comma) comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(line_end - p)));
            if (!comma) {
                p = line_end;
                return fail(RecordFault::too_few_columns, column_name + 1);
            }
            p = comma + 1;
            if (nul && nul < p) {
                nul = static_cast<const char*>(std::memchr(p, '\0', static_cast<std::size_t>(line_end - p)));
                end = nul ? nul : line_end;
            }
            continue;
        }
        const ColumnForm form = gate_column_form(column);
        const Scan scan = form == ColumnForm::real
                              ? scan_real(p, end, reals[column - 9])
                              : scan_integer(p, end, form == ColumnForm::signed_integer, integers[column - 1]);
        if (scan != Scan::ok) return fail(fault_of(scan), column);
        // The rest of the line after the last column is not read.
        if (column == gate_record_columns) {
            record.end = static_cast<std::size_t>(p - begin);
            break;
        }
        if (p != end && *p == ',') {
            ++p;
            continue;
        }
        const RecordFault fault = comma_fault(p, end);
        return fail(fault, fault == RecordFault::too_few_columns ? column + 1 : column);
    }
    store_columns(record, integers, reals);
    return true;
}

bool parse_gate_record(std::string_view line, GateRecord& record) {
    return parse_usual_record(line, record) || parse_gate_record_by_columns(line, record);
}

GateRecord parse_gate_record(std::string_view line) {
    GateRecord record;
    parse_gate_record(line, record);
    return record;
}

const char* gate_column_name(int column) {
    return column >= 1 && column <= gate_record_columns ? gate_columns[column - 1].name : "column";
}

}  // namespace media
