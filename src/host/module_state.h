#pragma once
// What exists once per loaded module, and the sequences behind the exports. The exports in
// exports.cpp run these on the one module-wide state; tests run them on states of their own.

#include "host/host_protocol.h"

#include "config/gate_config.h"
#include "fieldbus/nl_api.h"
#include "log/logger.h"
#include "platform/platform.h"

#include <cstdint>

namespace media {

// The last request handed to WriteMedia, exactly as the host wrote it.
struct PendingRequest {
    RequestBytes bytes{};
    // False after a WriteMedia whose buffer could not be read whole: the next ReadMedia then
    // answers status 0 instead of carrying out an older request again.
    bool usable = true;
};

using RetryPause = void (*)(unsigned milliseconds);

struct ModuleState {
    Logger* logger = nullptr;  // owned; null until attach, or when it could not be created
    GateTable gate_table;
    std::uint32_t host_instance = 0;
    bool library_started = false;
    PendingRequest pending_request;
    NlApi api;
    // The pause after a write that the library answered busy: 50 to 149 ms on the host's thread.
    // Tests and fuzzers put a pause of their own so that they stay fast.
    RetryPause retry_pause = platform::sleep_ms;

    Logger& log() { return logger ? *logger : null_logger(); }
};

// The module-wide state; constructed before attach, destroyed after detach. Inline: every export
// asks for it first.
inline ModuleState& module_state() {
    static ModuleState state;
    return state;
}

int start_media(ModuleState& state);
void stop_media(ModuleState& state);

}  // namespace media
