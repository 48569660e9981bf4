#pragma once
// The lines that report a fieldbus call: "NAME: ok" at info, "NAME: failed(STATUS)" at error.

#include "../fieldbus/nl_api.h"
#include "../log/logger.h"

// Begins the failure line; the caller may add to it and ends it.
inline Logger& log_call_failed(Logger& log, const char* function, NlStatus status) {
    return log.set_level(level_error) << function << ": failed(" << static_cast<unsigned>(status) << ')';
}

inline void log_call_ok(Logger& log, const char* function) {
    log.set_level(level_info) << function << ": ok" << std::endl;
}
