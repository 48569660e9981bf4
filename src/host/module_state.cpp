/*
 * Creates the module-wide state's logger at attach and deletes it at detach.
 */
#include "host/module_state.h"

#include "log/file_logger.h"
#include "log/log_format.h"
#include "platform/platform.h"

namespace media {

void media_process_attach() {
    try {
        module_state().logger = create_logger(log_file_name);
    } catch (...) {
        module_state().logger = nullptr;
    }
}

void media_process_detach() {
    ModuleState& state = module_state();
    delete state.logger;
    // A later log() then falls back to null_logger() instead of the deleted object.
    state.logger = nullptr;
}

}  // namespace media
