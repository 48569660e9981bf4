#pragma once
// The gate names of a configuration file "lwconfig.lwc", by gate id, for naming the rows of the
// report. Read with the module's own record parser.

#include <cstdint>
#include <istream>
#include <map>
#include <string>

namespace media {

using GateNames = std::map<std::uint32_t, std::string>;

struct GateNameFile {
    GateNames names;
    std::uint64_t bad_records = 0;  // lines after line 1 that are not gate records
};

// Line 1 names the fieldbus library's configuration and is passed over. Like the module, the
// first record of an id wins and a last line without a line feed is not a record; unlike the
// module, a bad line does not end the reading, so that the gates after it are named too.
GateNameFile read_gate_names(std::istream& in);

}  // namespace media
