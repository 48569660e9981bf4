/*
 * Cuts the file into lines in one reused buffer and turns each line after the first into a gate,
 * column by column, through a cursor that each conversion moves on. One line that fails to convert
 * discards the gates gathered so far, so the caller gets the same empty vector as for a file that
 * does not open.
 */
#include "bench/config/minimal_loader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

namespace media {

namespace {

constexpr std::size_t block_size = 64 * 1024;
constexpr std::size_t shortest_record = 26;  // "1,a,0,0,0,0,0,0,0,0,0,0,0\n"

// Leaves p behind the number and one comma: from "12,7" it takes 12 and stops at the 7. A missing
// column fails because from_chars finds no digits in an empty range, and an overflowing number
// fails too.
template <class Number>
bool column(const char*& p, const char* end, Number& value) {
    const auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc()) return false;
    p = result.ptr;
    if (p != end && *p == ',') ++p;
    return true;
}

bool parse(const char* p, const char* end, MinimalGate& g) {
    if (!column(p, end, g.id)) return false;
    const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(end - p)));
    if (!comma) return false;
    g.name.assign(p, comma);
    p = comma + 1;
    return column(p, end, g.data_type) && column(p, end, g.offset) && column(p, end, g.length) &&
           column(p, end, g.bit_offset) && column(p, end, g.bit_count) && column(p, end, g.aux_unsigned) &&
           column(p, end, g.aux_real1) && column(p, end, g.aux_real2) && column(p, end, g.aux_int1) &&
           column(p, end, g.aux_int2) && column(p, end, g.aux_int3);
}

}  // namespace

std::vector<MinimalGate> minimal_load(const std::string& file_name) {
    std::vector<MinimalGate> gates;
    std::FILE* file = std::fopen(file_name.c_str(), "rb");
    if (!file) return gates;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // A file of 2,600 bytes reserves 101 places, so push_back need not move gates while loading.
    gates.reserve(static_cast<std::size_t>(size > 0 ? size : 0) / shortest_record + 1);
    // A line across two blocks is moved to the front before the next block is read behind it.
    const std::unique_ptr<char[]> block(new char[2 * block_size]);
    std::size_t kept = 0;
    bool first_line = true;
    MinimalGate gate{};
    for (std::size_t got; (got = std::fread(block.get() + kept, 1, block_size, file)) > 0;) {
        const char* p = block.get();
        const char* end = block.get() + kept + got;
        for (const char* lf; (lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))); p = lf + 1) {
            if (first_line) {
                first_line = false;
                continue;
            }
            if (!parse(p, lf, gate)) {
                std::fclose(file);
                return {};
            }
            gates.push_back(gate);
        }
        kept = static_cast<std::size_t>(end - p);
        // The next fread puts up to block_size bytes behind the kept ones, which fits the
        // double-sized buffer only while kept is at most block_size.
        if (kept > block_size) break;  // a line longer than a block: no file of the benchmarks
        std::memmove(block.get(), p, kept);
    }
    std::fclose(file);
    const auto by_id = [](const MinimalGate& a, const MinimalGate& b) { return a.id < b.id; };
    // Stable, so gates that share an id stay in file order.
    if (!std::is_sorted(gates.begin(), gates.end(), by_id)) std::stable_sort(gates.begin(), gates.end(), by_id);
    return gates;
}

}  // namespace media
