/*
 * Predicts whether the module's error and info lines will reach its log, by checking the obstacles
 * in turn: the log held by another process, no settings file, logging turned off, a threshold too
 * high, a size cap of zero. The first obstacle found supplies why_not, and an empty why_not at the
 * end means that errors are logged.
 */
#include "tools/mediahost/logging_state.h"

#include "log/log_format.h"
#include "log/log_settings.h"
#include "log/logger.h"
#include "platform/platform.h"
#include "platform/tool_platform.h"

#include <fstream>

namespace media {

LoggingState current_logging_state() {
    LoggingState state;
    const std::string here = platform::current_directory();
    // Checked before the settings, since they do not matter while another process holds the log;
    // the size fields then stay 0.
    if (platform::held_by_sole_writer(log_file_name)) {
        state.log_held_elsewhere = true;
        state.why_not = std::string(log_file_name) + " is held by another process";
        return state;
    }
    std::ifstream settings(log_settings_file_name, std::ios::binary);
    if (!settings.is_open()) {
        const std::string editor_name = std::string(log_settings_file_name) + ".txt";
        if (std::ifstream(editor_name, std::ios::binary).is_open())
            state.why_not = "there is " + editor_name + " in " + here + " but no " + log_settings_file_name +
                            " (an editor added .txt: rename it)";
        else
            state.why_not = std::string("there is no ") + log_settings_file_name + " in " + here;
        return state;
    }
    const LogSettings read = read_log_settings(settings);
    // Set before the checks below, so that the sizes are filled in even when logging proves to be
    // off.
    state.max_size = read.max_size;
    state.cap_bytes = log_cap_bytes(read.max_size);
    if (!read.enabled) {
        // The settings were already read once from this stream; an end-of-file state left by that
        // would make the second reading fail.
        settings.clear();
        state.why_not = std::string(log_settings_file_name) + " reads enabled as off (its value is \"" +
                        read_setting(settings, enabled_key) + "\")";
    } else if (read.threshold > level_error) {
        state.why_not = std::string(log_settings_file_name) + " sets level=" + std::to_string(read.threshold) +
                        ", which hides the error lines (level 2)";
    } else if (read.max_size == 0) {
        state.why_not = std::string(log_settings_file_name) + " sets max_size=0, which keeps no line";
    }
    state.errors_logged = state.why_not.empty();
    // A lower threshold lets more through, so info lines need one at or below level_info.
    state.info_logged = state.errors_logged && read.threshold <= level_info;
    return state;
}

}  // namespace media
