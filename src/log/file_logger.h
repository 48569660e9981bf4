#pragma once
// The module's one logger: "media.log" under the settings of "_logger".

#include "logger.h"

#include <string>

// Returns a FileLogger on the given file name, or null when there is no memory for it.
Logger* create_logger(const std::string& file_name);
