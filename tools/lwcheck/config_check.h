#pragma once
// Checks a whole "lwconfig.lwc" the way the module reads it, and reports every problem instead of
// stopping at the first. The verdict is the module's: a file with an error is one it refuses.

#include "config/gate_table.h"
#include "tools/lwcheck/plant_names.h"

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace media {

enum class Severity { error, warning };

struct Diagnostic {
    std::size_t line = 0;    // 1-based
    std::size_t column = 0;  // 1-based character position in the line
    Severity severity = Severity::error;
    std::string message;  // "what is wrong; what was expected"
    // An error that the module does not refuse: it loads the file, but not as it is written (a
    // record it drops, a configuration name with bytes that no file name has).
    bool not_as_written = false;
};

struct CheckReport {
    std::vector<Diagnostic> diagnostics;  // in file order
    std::size_t records = 0;              // well-formed gate records read by the module
    std::size_t gates = 0;                // distinct gate ids among them
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t names_not_on_plant = 0;  // of the errors: gates the plant has no variable for
    std::size_t not_as_written = 0;      // of the errors: the module loads them otherwise than written
    GateTable table;                     // what the module holds after loading this file

    // The loader's verdict; a name the plant lacks fails the start later, at NLGateMark, and
    // what is not loaded as written fails later still.
    bool module_loads() const { return errors == names_not_on_plant + not_as_written; }
};

struct CheckOptions {
    const PlantNames* plant = nullptr;  // every gate name must be one of these
};

// Reads the stream from its start (line 1 included), as the start sequence opens the file.
CheckReport check_config(std::istream& in, const CheckOptions& options = {});

}  // namespace media
