#pragma once
// The configured gates: the gate table and the loader that fills it from "lwconfig.lwc".

#include "config/gate_table.h"

#include <istream>

namespace media {

class Logger;

// Reads the gate records from a stream positioned at line 2 of "lwconfig.lwc" into the table.
// True when at least one record was read and no bad line was met. Writes its count line under
// the scope "load_config".
bool load_config(std::istream& in, GateTable& table, Logger& logger);

}  // namespace media
