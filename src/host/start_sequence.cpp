// StartMedia: bind the library, load "lwconfig.lwc" from beside the host's executable, hand the
// library its configuration, mark every gate, open the driver and launch the background task.
// The first failure ends the sequence; nothing done before it is undone (StopMedia cleans up).

#include "host/call_report.h"
#include "host/module_state.h"
#include "host/module_trace.h"

#include "config/config_location.h"
#include "config/line_reader.h"
#include "log/log_catalogue.h"
#include "platform/platform.h"

#include <fstream>
#include <new>
#include <string>

namespace media {

namespace {

// "lwconfig.lwc" beside the executable: the path the log shows, in the ANSI code page as the
// "current module:" line has it (a letter outside that page reads as '?'), and the wide-character
// path it is opened by, which names any folder as it is.
struct ConfigFile {
    std::string shown;
    std::wstring opened;
};

bool load_gates(ModuleState& state, const ConfigFile& file, std::string& fieldbus_config_name) {
    Logger& log = state.log();
    const std::string& config_path = file.shown;
    // Binary in both builds: the readers handle the line ends and the Ctrl-Z that ends text input.
    std::ifstream config;
    if (!platform::open_for_reading(config, file.opened) || !config.good()) {
        log_message<LogText::config_missing>(log.set_level(level_error), config_path);
        return false;
    }
    // Line 1 names the library's own configuration file. Whether a line feed ended it does not
    // matter here: a file without records is load_config's to report.
    read_line(config, fieldbus_config_name);
    if (!load_config(config, state.gate_table, log)) {
        log_message<LogText::config_refused>(log.set_level(level_error), config_path);
        return false;
    }
    return true;
}

bool mark_gates(ModuleState& state) {
    // A line per gate: with the logger silent for good, no call per gate at all.
    const ModuleTrace trace(state.log());
    for (const auto& gate : state.gate_table) {
        const NlStatus status = nl_gate_mark(state.api, gate.second.name.c_str(), state.host_instance);
        if (status != nl_ok) {
            trace.line<LogText::gate_mark_failed>(level_error, status);
            return false;
        }
        trace.line<LogText::gate_mark_ok>(level_info, gate.second.name);
    }
    return true;
}

bool bring_up(ModuleState& state) {
    Logger& log = state.log();
    const std::string module_path = platform::executable_path();
    // The cut path of a deep executable would name a parent folder's file: the whole one names
    // the file that is opened.
    const ConfigFile config_file{config_path_for(platform::executable_path_whole()),
                                 config_path_for(platform::executable_path_wide())};
    state.host_instance = platform::executable_handle();
    log_message<LogText::current_module>(log.set_level(level_info), module_path);

    log_message<LogText::start_simple_starting>(log.set_level(level_info));
    if (!report_call<LogText::start_simple_ok, LogText::start_simple_failed>(log, NLStartSimple(state.api)))
        return false;
    state.library_started = true;

    std::string fieldbus_config_name;
    if (!load_gates(state, config_file, fieldbus_config_name)) return false;

    const NlStatus loaded = nl_config_load(state.api, fieldbus_config_name.c_str());
    if (loaded != nl_ok) {
        log_message<LogText::config_load_failed>(log.set_level(level_error), loaded, fieldbus_config_name);
        return false;
    }
    log_message<LogText::config_load_ok>(log.set_level(level_info), fieldbus_config_name);

    if (!mark_gates(state)) return false;

    nl_do_convert(state.api);

    return report_call<LogText::drv_open_ok, LogText::drv_open_failed>(log, nl_drv_open(state.api)) &&
           report_call<LogText::backtask_launch_ok, LogText::backtask_launch_failed>(log,
                                                                                     nl_backtask_launch(state.api));
}

}  // namespace

int start_media(ModuleState& state) {
    LogScope scope(state.log(), log_scope_start_media);
    // Whatever the sequence had allocated is given back by the unwinding; the gate table keeps
    // the entries read before, as after any failed load.
    try {
        return bring_up(state) ? 0 : -1;
    } catch (const std::bad_alloc&) {
        log_message<LogText::start_out_of_memory>(state.log().set_level(level_error));
        return -1;
    }
}

}  // namespace media
