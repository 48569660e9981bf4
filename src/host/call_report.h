#pragma once
// The line that reports a fieldbus call: its ok text at info, or its failed text with the status
// at error.

#include "fieldbus/nl_api.h"
#include "log/log_catalogue.h"

namespace media {

// True when the call succeeded.
template <LogText ok_text, LogText failed_text>
bool report_call(Logger& log, NlStatus status) {
    if (status != nl_ok) {
        log_message<failed_text>(log.set_level(level_error), status);
        return false;
    }
    log_message<ok_text>(log.set_level(level_info));
    return true;
}

}  // namespace media
