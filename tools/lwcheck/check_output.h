#pragma once
// How lwcheck prints its findings: one line per diagnostic, then the summary line.

#include "tools/lwcheck/config_check.h"

#include <ostream>
#include <string>
#include <vector>

namespace media {

// "FILE:LINE:COLUMN: error|warning: what is wrong; what was expected"
// A diagnostic of line 0 concerns the whole file: "FILE: warning: ...". Of many diagnostics of one
// kind (a UTF-16 file, one wrong separator throughout) the first few are shown, then their count.
constexpr std::size_t diagnostics_of_a_kind_shown = 3;
void print_diagnostics(std::ostream& out, const std::string& file, const CheckReport& report);
void print_diagnostics(std::ostream& out, const std::string& file, const std::vector<Diagnostic>& diagnostics);

// "FILE: 3 records, 2 gates, 0 errors, 1 warning: the module loads this file"
void print_summary(std::ostream& out, const std::string& file, const CheckReport& report);

// The gate table as the module holds it after loading the file, in ascending id, each name in
// quotes so that a blank in it shows.
void print_gate_table(std::ostream& out, const GateTable& table);

}  // namespace media
