// StartMedia: bind the library, load "lwconfig.lwc" from beside the host's executable, hand the
// library its configuration, mark every gate, open the driver and launch the background task.
// The first failure ends the sequence; nothing done before it is undone (StopMedia cleans up).

#include "host/library_call_log.h"
#include "host/module_state.h"

#include "config/line_reader.h"
#include "platform/platform.h"

#include <fstream>
#include <string>

namespace media {

namespace {

constexpr const char* config_file_name = "lwconfig.lwc";

// "lwconfig.lwc" beside the executable: the path the log shows, in the ANSI code page as the
// "current module:" line has it (a letter outside that page reads as '?'), and the wide-character
// path it is opened by, which names any folder as it is.
struct ConfigFile {
    std::string shown;
    std::wstring opened;
};

// The executable's path up to and including its last backslash (empty when there is none, as
// npos + 1 is 0), then the file name.
template <class Path>
Path beside(const Path& executable, const char* file_name) {
    Path path = executable.substr(0, executable.rfind(typename Path::value_type('\\')) + 1);
    for (const char* c = file_name; *c != '\0'; ++c)
        path += typename Path::value_type(*c);
    return path;
}

bool load_gates(ModuleState& state, const ConfigFile& file, std::string& fieldbus_config_name) {
    Logger& log = state.log();
    const std::string& config_path = file.shown;
    // Binary in both builds: the line ends are handled by the readers, and a Ctrl-Z ends nothing.
    std::ifstream config;
    if (!platform::open_for_reading(config, file.opened) || !config.good()) {
        log.set_level(level_error) << "cannot open file " << config_path << std::endl;
        return false;
    }
    // Line 1 names the library's own configuration file. Whether a line feed ended it does not
    // matter here: a file without records is load_config's to report.
    read_line(config, fieldbus_config_name);
    if (!load_config(config, state.gate_table, log)) {
        log.set_level(level_error) << "error in config file " << config_path << std::endl;
        return false;
    }
    return true;
}

bool mark_gates(ModuleState& state) {
    Logger& log = state.log();
    for (const auto& gate : state.gate_table) {
        const NlStatus status = nl_gate_mark(state.api, gate.second.name.c_str(), state.host_instance);
        if (status != nl_ok) {
            log_call_failed(log, "NLGateMark: failed(", status) << std::endl;
            return false;
        }
        log.set_level(level_info) << "NLGateMark: marked " << gate.second.name << std::endl;
    }
    return true;
}

bool bring_up(ModuleState& state) {
    Logger& log = state.log();
    const std::string module_path = platform::executable_path();
    const ConfigFile config_file{beside(module_path, config_file_name),
                                 beside(platform::executable_path_wide(), config_file_name)};
    state.host_instance = platform::executable_handle();
    log.set_level(level_info) << "current module: " << module_path << std::endl;

    log.set_level(level_info) << "NLStartSimple: starting..." << std::endl;
    const NlStatus started = NLStartSimple(state.api);
    if (started != nl_ok) {
        log_call_failed(log, "NLStartSimple: failed(", started) << std::endl;
        return false;
    }
    log_call_ok(log, "NLStartSimple: ok");
    state.library_started = true;

    std::string fieldbus_config_name;
    if (!load_gates(state, config_file, fieldbus_config_name))
        return false;

    const NlStatus loaded = nl_config_load(state.api, fieldbus_config_name.c_str());
    if (loaded != nl_ok) {
        log_call_failed(log, "NLConfigLoad: failed(", loaded) << " on file " << fieldbus_config_name << std::endl;
        return false;
    }
    log.set_level(level_info) << "NLConfigLoad: loaded " << fieldbus_config_name << std::endl;

    if (!mark_gates(state))
        return false;

    nl_do_convert(state.api);

    const NlStatus opened = nl_drv_open(state.api);
    if (opened != nl_ok) {
        log_call_failed(log, "NLDrvOpen: failed(", opened) << std::endl;
        return false;
    }
    log.set_level(level_info) << "NLDrvOpen: ok " << std::endl;

    const NlStatus launched = nl_backtask_launch(state.api);
    if (launched != nl_ok) {
        log_call_failed(log, "NLBacktaskLaunch: failed(", launched) << std::endl;
        return false;
    }
    log.set_level(level_info) << "NLBacktaskLaunch: ok " << std::endl;
    return true;
}

}  // namespace

int start_media(ModuleState& state) {
    LogScope scope(state.log(), "StartMedia");
    return bring_up(state) ? 0 : -1;
}

}  // namespace media
