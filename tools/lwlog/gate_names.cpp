/*
 * Maps gate ids to names by giving each line after the first to the record parser, and counts the
 * lines that it refuses.
 */
#include "tools/lwlog/gate_names.h"

#include "config/gate_record.h"
#include "config/line_reader.h"

namespace media {

GateNameFile read_gate_names(std::istream& in) {
    GateNameFile file;
    std::string line;
    if (!read_line(in, line)) return file;
    GateRecord record;
    while (read_line(in, line)) {
        if (parse_gate_record(line, record))
            file.names.emplace(record.id, record.entry.name);
        else
            ++file.bad_records;
    }
    return file;
}

}  // namespace media
