#pragma once
// What the module will log in the current directory, read from "_logger" with the module's own
// settings code, and why it logs nothing (or hides errors) when that is so.

#include <cstdint>
#include <string>

namespace media {

struct LoggingState {
    bool errors_logged = false;       // the module writes its error lines to "media.log"
    bool info_logged = false;         // ... and its info lines
    bool log_held_elsewhere = false;  // another process writes "media.log": none of its lines are ours
    int max_size = 0;                 // the cap as "_logger" sets it, in MB
    std::uint64_t cap_bytes = 0;      // the size at which the module stops writing "media.log"
    std::string why_not;              // when errors are not logged: the reason, for the integrator
};

LoggingState current_logging_state();

}  // namespace media
