#pragma once
// Checks a "_logger" the way the module reads it: what it takes from the file (on or off, the
// level, the cap) and every near-miss, a line that reads otherwise than it looks.

#include "log/log_settings.h"
#include "tools/lwcheck/config_check.h"

#include <istream>
#include <string>
#include <vector>

namespace media {

struct LoggerCheck {
    LogSettings settings{};               // what the module reads
    std::vector<Diagnostic> diagnostics;  // warnings, in file order
};

// `file_name` is the name the file was given, for the warning about a name the module never opens.
LoggerCheck check_logger(std::istream& file, const std::string& file_name);

// "_logger: logging on, level 0 (info: every line), cap 1048576 bytes"
std::string describe_log_settings(const LogSettings& settings);

}  // namespace media
