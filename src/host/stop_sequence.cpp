// StopMedia: take down whatever the library reports running, in the reverse order of the start,
// then release the library, unless its background task failed to stop. A failing step is logged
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

// Stops the background task when the library reports it launched; true when the stop failed, so
// that the task may still run. A stop that answers 0 is the library's word that the task ended.
bool stop_backtask(Logger& log, const NlApi& api) {
    if (!backtask_step.running(api)) return false;
    return !backtask_step.report(log, backtask_step.close(api));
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
        // Unloading would leave the task running unmapped code. The library stays loaded and
        // bound: a start meanwhile answers 903, and the next stop asks it again and retries.
        log_message<LogText::library_kept>(log.set_level(level_error));
    } else {
        report_call<LogText::stop_ok, LogText::stop_failed>(log, NLStop(state.api, state.host_instance));
    }
}

}  // namespace media
