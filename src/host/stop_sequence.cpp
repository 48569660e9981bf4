// StopMedia: take down whatever the library reports running, in the reverse order of the start,
// then release the library. A failing step is logged and the next one is taken all the same.

#include "host/library_call_log.h"
#include "host/module_state.h"

namespace media {

namespace {

struct ClosingStep {
    bool (*running)(const NlApi& api);
    NlStatus (*close)(const NlApi& api);
    const char* ok_text;
    const char* failed_text;
};

constexpr ClosingStep closing_steps[] = {
    {nl_is_backtask_launched, nl_backtask_stop, "NLBacktaskStop: ok", "NLBacktaskStop: failed("},
    {nl_is_drv_opened, nl_drv_close, "NLDrvClose: ok", "NLDrvClose: failed("},
    {nl_is_config_loaded, nl_config_unload, "NLConfigUnload: ok", "NLConfigUnload: failed("},
};

void report(Logger& log, const char* ok_text, const char* failed_text, NlStatus status) {
    if (status == nl_ok)
        log_call_ok(log, ok_text);
    else
        log_call_failed(log, failed_text, status) << std::endl;
}

}  // namespace

void stop_media(ModuleState& state) {
    Logger& log = state.log();
    LogScope scope(log, "StopMedia");
    // The queries and closing calls exist only while the library is loaded.
    if (state.api.loaded()) {
        for (const ClosingStep& step : closing_steps)
            if (step.running(state.api))
                report(log, step.ok_text, step.failed_text, step.close(state.api));
    }
    if (state.library_started)
        report(log, "NLStop: ok", "NLStop: failed(", NLStop(state.api, state.host_instance));
    else
        log << "Nothing to do" << std::endl;  // at the level of the last line, whoever wrote it
}

}  // namespace media
