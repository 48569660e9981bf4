#include "config/gate_config.h"

#include "config/gate_record.h"
#include "config/line_reader.h"
#include "log/log_catalogue.h"
#include "log/logger.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace media {

namespace {

// The bytes from the stream's position to its end; 0 when the stream cannot tell.
std::uint64_t bytes_left(std::istream& in) {
    const std::streampos here = in.tellg();
    if (here == std::streampos(-1)) return 0;
    in.seekg(0, std::ios_base::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

// After this many records the table is given room for the rest of the file, judged by their length,
// so that it grows once instead of doubling and keeps no more than it needs.
constexpr unsigned records_sampled = 1024;
// After the first few it is given room for the file, up to records_sampled, judged by theirs: a
// small file is then held in arrays that never grew, whose pages a first load faults in once.
constexpr unsigned records_first_sampled = 32;

std::size_t records_expected(unsigned records, std::uint64_t consumed, std::uint64_t file_bytes) {
    const std::uint64_t rest = file_bytes > consumed ? (file_bytes - consumed) * records / consumed : 0;
    return static_cast<std::size_t>(records + rest + rest / 100 + 16);
}

}  // namespace

bool load_config(std::istream& in, GateTable& table, Logger& logger) {
    LogScope scope(logger, log_scope_load_config);
    unsigned int records = 0;
    const std::uint64_t file_bytes = bytes_left(in);
    LineBlocks lines(in);
    std::string_view line;
    GateRecord record;
    while (lines.next(line)) {
        // A bad line ends the load; the module's start sequence reports the file as a whole.
        if (!parse_gate_record(line, record)) return false;
        table.append(record.id, record.entry);
        if (++records == records_first_sampled)
            table.reserve_appends(
                std::min<std::size_t>(records_expected(records, lines.consumed(), file_bytes), records_sampled));
        else if (records == records_sampled)
            table.reserve_appends(records_expected(records, lines.consumed(), file_bytes));
    }
    log_message<LogText::records_loaded>(logger.set_level(records > 0 ? level_info : level_error), records);
    return records > 0;
}

}  // namespace media
