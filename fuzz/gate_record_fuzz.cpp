// The gate record parser on arbitrary lines. Beyond memory safety: an accepted record is
// well-formed, a refusal says where and why, reusing a record's storage changes nothing, and
// what follows column 13 is never read, and the one-pass reading of the usual record agrees with
// the column-by-column reading wherever it accepts a line.

#include "config/gate_record.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/same_gate_entry.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace media {

namespace {

bool same_record(const GateRecord& a, const GateRecord& b) {
    return a.ok == b.ok && a.fault == b.fault && a.column == b.column && a.position == b.position &&
           (!a.ok || (a.id == b.id && a.name_truncated == b.name_truncated && a.end == b.end &&
                      same_gate_entry(a.entry, b.entry)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const GateRecord fresh = parse_gate_record(line);
    GateRecord by_columns;
    parse_gate_record_by_columns(line, by_columns);
    FUZZ_CHECK(same_record(fresh, by_columns));
    GateRecord usual;
    if (parse_usual_record(line, usual)) FUZZ_CHECK(same_record(usual, by_columns));

    if (fresh.ok) {
        FUZZ_CHECK(fresh.fault == RecordFault::none);
        FUZZ_CHECK(!fresh.entry.name.empty() && fresh.entry.name.size() <= gate_name_max);
        FUZZ_CHECK(fresh.entry.name.find(',') == std::string::npos);
        FUZZ_CHECK(fresh.entry.name.find('\0') == std::string::npos);
        FUZZ_CHECK(fresh.entry.valid == 1);
        // Further columns, or anything else after column 13, are ignored.
        FUZZ_CHECK(same_record(parse_gate_record(line + ",1,x"), fresh));
    } else {
        FUZZ_CHECK(fresh.fault != RecordFault::none);
        FUZZ_CHECK(fresh.column >= 1 && fresh.column <= gate_record_columns);
        FUZZ_CHECK(fresh.position <= line.size());
    }

    // The loader's path keeps one record for every line: what the line before left in it must
    // not show through.
    static GateRecord reused;
    FUZZ_CHECK(parse_gate_record(line, reused) == fresh.ok);
    FUZZ_CHECK(same_record(reused, fresh));
    return 0;
}

}  // namespace media
