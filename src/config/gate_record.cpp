#include "gate_record.h"

#include <charconv>
#include <cstring>

namespace {

constexpr int column_id = 1;
constexpr int column_name = 2;

// What the formatted-input conversions count as white space in the "C" locale.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Walks one line and records the first fault met.
class RecordScanner {
public:
    RecordScanner(std::string_view line, GateRecord& record)
        : begin_(line.data()), end_(line.data() + line.size()), p_(begin_), record_(record) {
        if (const void* nul = std::memchr(begin_, '\0', line.size())) end_ = static_cast<const char*>(nul);
    }

    bool scan() {
        GateEntry& e = record_.entry;
        return read_unsigned(column_id, record_.id) && expect_comma(column_id) && read_name() &&
               read_signed(3, e.data_type) && expect_comma(3) && read_unsigned(4, e.offset) &&
               expect_comma(4) && read_unsigned(5, e.length) && expect_comma(5) &&
               read_unsigned(6, e.bit_offset) && expect_comma(6) && read_unsigned(7, e.bit_count) &&
               expect_comma(7) && read_unsigned(8, e.aux_unsigned) && expect_comma(8) &&
               read_real(9, e.aux_real1) && expect_comma(9) && read_real(10, e.aux_real2) &&
               expect_comma(10) && read_signed(11, e.aux_int1) && expect_comma(11) &&
               read_signed(12, e.aux_int2) && expect_comma(12) && read_signed(13, e.aux_int3);
    }

private:
    bool fail(RecordFault fault, int column, const char* at) {
        record_.fault = fault;
        record_.column = column;
        record_.position = static_cast<std::size_t>(at - begin_);
        return false;
    }

    // Skips white space; false (too few columns) when the line ends there.
    bool start_number(int column) {
        while (p_ != end_ && is_space(*p_)) ++p_;
        return p_ != end_ || fail(RecordFault::too_few_columns, column, p_);
    }

    bool expect_comma(int column) {
        if (p_ != end_ && *p_ == ',') {
            ++p_;
            return true;
        }
        const char* q = p_;
        while (q != end_ && is_space(*q)) ++q;
        if (q != p_ && q != end_ && *q == ',') return fail(RecordFault::blank_before_comma, column, p_);
        if (p_ == end_) return fail(RecordFault::too_few_columns, column + 1, p_);
        return fail(RecordFault::missing_comma, column, p_);
    }

    // Optional sign and decimal digits. The magnitude may not exceed the limit for its sign.
    bool read_integer(int column, std::uint32_t positive_limit, std::uint32_t negative_limit,
                      bool& negative, std::uint32_t& magnitude) {
        if (!start_number(column)) return false;
        const char* start = p_;
        negative = *p_ == '-';
        if (*p_ == '-' || *p_ == '+') ++p_;
        if (p_ == end_ || !is_digit(*p_)) return fail(RecordFault::bad_number, column, start);
        const std::uint32_t limit = negative ? negative_limit : positive_limit;
        std::uint64_t value = 0;
        bool too_big = false;
        for (; p_ != end_ && is_digit(*p_); ++p_) {
            value = value * 10 + std::uint64_t(*p_ - '0');
            if (value > limit) {
                too_big = true;
                value = limit;
            }
        }
        if (too_big) return fail(RecordFault::number_out_of_range, column, start);
        magnitude = static_cast<std::uint32_t>(value);
        return true;
    }

    bool read_unsigned(int column, std::uint32_t& out) {
        bool negative = false;
        std::uint32_t magnitude = 0;
        if (!read_integer(column, UINT32_MAX, UINT32_MAX, negative, magnitude)) return false;
        out = negative ? 0u - magnitude : magnitude;
        return true;
    }

    bool read_signed(int column, std::int32_t& out) {
        bool negative = false;
        std::uint32_t magnitude = 0;
        if (!read_integer(column, INT32_MAX, 0x80000000u, negative, magnitude)) return false;
        out = static_cast<std::int32_t>(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
        return true;
    }

    // Digits with an optional point and fraction (at least one digit), optional exponent.
    bool read_real(int column, float& out) {
        if (!start_number(column)) return false;
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (*p_ == '-' || *p_ == '+') ++p_;
        const char* digits = p_;
        // Decimal exponent of the leading significant digit, roughly: tells overflow from underflow.
        long magnitude = 0;
        bool seen_significant = false;
        int digit_count = 0;
        for (; p_ != end_ && is_digit(*p_); ++p_, ++digit_count) {
            if (*p_ != '0') seen_significant = true;
            if (seen_significant) ++magnitude;
        }
        if (p_ != end_ && *p_ == '.') {
            for (++p_; p_ != end_ && is_digit(*p_); ++p_, ++digit_count) {
                if (*p_ != '0') seen_significant = true;
                if (!seen_significant) --magnitude;
            }
        }
        if (digit_count == 0) return fail(RecordFault::bad_number, column, start);
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            const bool exponent_negative = p_ != end_ && *p_ == '-';
            if (p_ != end_ && (*p_ == '-' || *p_ == '+')) ++p_;
            if (p_ == end_ || !is_digit(*p_)) return fail(RecordFault::bad_number, column, start);
            long exponent = 0;
            for (; p_ != end_ && is_digit(*p_); ++p_)
                if (exponent < 100000) exponent = exponent * 10 + (*p_ - '0');
            magnitude += exponent_negative ? -exponent : exponent;
        }
        // from_chars takes no '+'; the text is already known to be a plain decimal number.
        const char* text = negative ? start : digits;
        const auto result = std::from_chars(text, p_, out, std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range) {
            if (magnitude > 0) return fail(RecordFault::number_out_of_range, column, start);
            out = negative ? -0.0f : 0.0f;  // too small for a float: it reads as zero
        } else if (result.ec != std::errc() || result.ptr != p_) {
            return fail(RecordFault::bad_number, column, start);
        }
        return true;
    }

    // Everything up to the next comma, verbatim; at most gate_name_max characters are kept.
    bool read_name() {
        const char* start = p_;
        while (p_ != end_ && *p_ != ',') ++p_;
        if (p_ == start) return fail(RecordFault::empty_name, column_name, start);
        const std::size_t length = static_cast<std::size_t>(p_ - start);
        record_.name_truncated = length > gate_name_max;
        record_.entry.name.assign(start, record_.name_truncated ? gate_name_max : length);
        if (p_ == end_) return fail(RecordFault::too_few_columns, column_name + 1, p_);
        ++p_;
        return true;
    }

    const char* begin_;
    const char* end_;
    const char* p_;
    GateRecord& record_;
};

}  // namespace

bool parse_gate_record(std::string_view line, GateRecord& record) {
    record.ok = false;
    record.id = 0;
    record.name_truncated = false;
    record.fault = RecordFault::none;
    record.column = 0;
    record.position = 0;
    std::string name = std::move(record.entry.name);
    name.clear();
    record.entry = GateEntry{};
    record.entry.name = std::move(name);
    if (!RecordScanner(line, record).scan()) return false;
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
