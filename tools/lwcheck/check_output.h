#pragma once
// How lwcheck prints its findings: one line per diagnostic, then the summary line.

#include "tools/lwcheck/config_check.h"

#include <ostream>
#include <string>

namespace media {

// "FILE:LINE:COLUMN: error|warning: what is wrong; what was expected"
void print_diagnostics(std::ostream& out, const std::string& file, const CheckReport& report);

// "FILE: 3 records, 2 gates, 0 errors, 1 warning: the module loads this file"
void print_summary(std::ostream& out, const std::string& file, const CheckReport& report);

// The gate table as the module holds it after loading the file, in ascending id.
void print_gate_table(std::ostream& out, const GateTable& table);

}  // namespace media
