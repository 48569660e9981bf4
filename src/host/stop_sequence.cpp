// StopMedia: take down whatever the library reports running, in the reverse order of the start,
// then release the library, unless its background task may still run. A failing step is logged
// and the next one is taken all the same.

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

constexpr ClosingStep backtask_step = {nl_is_backtask_launched, nl_backtask_stop, "NLBacktaskStop: ok",
                                       "NLBacktaskStop: failed("};
constexpr ClosingStep later_steps[] = {
    {nl_is_drv_opened, nl_drv_close, "NLDrvClose: ok", "NLDrvClose: failed("},
    {nl_is_config_loaded, nl_config_unload, "NLConfigUnload: ok", "NLConfigUnload: failed("},
};

constexpr const char* library_kept_text =
    "NLStop: not called, the background task may still run: NL210_32.DLL stays loaded";

void report(Logger& log, const char* ok_text, const char* failed_text, NlStatus status) {
    if (status == nl_ok)
        log_call_ok(log, ok_text);
    else
        log_call_failed(log, failed_text, status) << std::endl;
}

// Stops the background task when the library reports it launched; true when it may still run
// afterwards: the stop failed, or the library still reports it launched.
bool stop_backtask(Logger& log, const NlApi& api) {
    if (!backtask_step.running(api))
        return false;
    const NlStatus status = backtask_step.close(api);
    report(log, backtask_step.ok_text, backtask_step.failed_text, status);
    return status != nl_ok || backtask_step.running(api);
}

}  // namespace

void stop_media(ModuleState& state) {
    Logger& log = state.log();
    LogScope scope(log, "StopMedia");
    bool backtask_may_run = false;
    // The queries and closing calls exist only while the library is loaded.
    if (state.api.loaded()) {
        backtask_may_run = stop_backtask(log, state.api);
        for (const ClosingStep& step : later_steps)
            if (step.running(state.api))
                report(log, step.ok_text, step.failed_text, step.close(state.api));
    }
    if (!state.library_started) {
        log << "Nothing to do" << std::endl;  // at the level of the last line, whoever wrote it
    } else if (backtask_may_run) {
        // Unloading would leave the task running unmapped code; the library stays loaded, and
        // the module lets go of it as after any stop, so that a later start binds it anew.
        log.set_level(level_error) << library_kept_text << std::endl;
        forget_library(state.api);
    } else {
        report(log, "NLStop: ok", "NLStop: failed(", NLStop(state.api, state.host_instance));
    }
}

}  // namespace media
