#pragma once
// The lines that report a fieldbus call: "NAME: ok" at info, "NAME: failed(STATUS)" at error.

#include "fieldbus/nl_api.h"
#include "log/logger.h"

namespace media {

// Each text is handed over as one item, "NLDrvOpen: failed(" say, so that the size cap, which is
// checked before every item, cuts these lines where it always has.

// Begins the failure line; the caller may add to it and ends it.
inline Logger& log_call_failed(Logger& log, const char* failed_text, NlStatus status) {
    return log.set_level(level_error) << failed_text << static_cast<unsigned>(status) << ')';
}

inline void log_call_ok(Logger& log, const char* ok_text) {
    log.set_level(level_info) << ok_text << std::endl;
}

}  // namespace media
