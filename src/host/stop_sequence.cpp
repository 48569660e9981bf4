// StopMedia: take down whatever the library reports running, in the reverse order of the start,
// then release the library, unless its background task may still run. A failing step is logged
// and the next one is taken all the same.

#include "host/call_report.h"
#include "host/module_state.h"

namespace media {

namespace {

struct ClosingStep {
    bool (*running)(const NlApi& api);
    NlStatus (*close)(const NlApi& api);
    bool (*report)(Logger& log, NlStatus status);
};

constexpr ClosingStep backtask_step = {nl_is_backtask_launched, nl_backtask_stop,
                                       report_call<LogText::backtask_stop_ok, LogText::backtask_stop_failed>};
constexpr ClosingStep later_steps[] = {
    {nl_is_drv_opened, nl_drv_close, report_call<LogText::drv_close_ok, LogText::drv_close_failed>},
    {nl_is_config_loaded, nl_config_unload, report_call<LogText::config_unload_ok, LogText::config_unload_failed>},
};

// Stops the background task when the library reports it launched; true when it may still run
// afterwards: the stop failed, or the library still reports it launched.
bool stop_backtask(Logger& log, const NlApi& api) {
    if (!backtask_step.running(api)) return false;
    const NlStatus status = backtask_step.close(api);
    backtask_step.report(log, status);
    return status != nl_ok || backtask_step.running(api);
}

}  // namespace

void stop_media(ModuleState& state) {
    Logger& log = state.log();
    LogScope scope(log, log_scope_stop_media);
    bool backtask_may_run = false;
    // The queries and closing calls exist only while the library is loaded.
    if (state.api.loaded()) {
        backtask_may_run = stop_backtask(log, state.api);
        for (const ClosingStep& step : later_steps)
            if (step.running(state.api)) step.report(log, step.close(state.api));
    }
    if (!state.library_started) {
        log_message<LogText::nothing_to_do>(log);  // at the level of the last line, whoever wrote it
    } else if (backtask_may_run) {
        // Unloading would leave the task running unmapped code; the library stays loaded, and
        // the module lets go of it as after any stop, so that a later start binds it anew.
        log_message<LogText::library_kept>(log.set_level(level_error));
        forget_library(state.api);
    } else {
        report_call<LogText::stop_ok, LogText::stop_failed>(log, NLStop(state.api, state.host_instance));
    }
}

}  // namespace media
