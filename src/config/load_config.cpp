#include "config/gate_config.h"

#include "config/gate_record.h"
#include "config/line_reader.h"
#include "log/log_catalogue.h"
#include "log/logger.h"

#include <string_view>
#include <utility>

namespace media {

bool load_config(std::istream& in, GateTable& table, Logger& logger) {
    LogScope scope(logger, log_scope_load_config);
    unsigned int records = 0;
    LineBlocks lines(in);
    std::string_view line;
    GateRecord record;
    while (lines.next(line)) {
        // A bad line ends the load; the module's start sequence reports the file as a whole.
        if (!parse_gate_record(line, record)) return false;
        table.insert_if_absent(record.id, std::move(record.entry));
        ++records;
    }
    log_message<LogText::records_loaded>(logger.set_level(records > 0 ? level_info : level_error), records);
    return records > 0;
}

}  // namespace media
