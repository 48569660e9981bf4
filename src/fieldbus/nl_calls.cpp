/*
 * Carries the module's typed calls to the library through the bound table, filling in the constant
 * arguments. Status wrappers go through nl_status_call and queries through query_call, which both
 * handle an empty entry. Nothing is kept between calls: the table comes in as a parameter.
 */
#include "fieldbus/nl_api.h"
#include "fieldbus/nl_call.h"

#include <cstdint>

namespace media {

namespace {

using F = NlFunction;

template <NlFunction function>
bool query_call(const NlApi& api) {
    NlAnswer answer = 0;
    // The result is cut to 8 bits before the test, so a raw 0x100 becomes 0 and answers false,
    // while 0x101 answers true.
    return nl_call<function>(api, answer) && answer != 0;
}

}  // namespace

NlStatus nl_config_load(const NlApi& api, const char* file_name) {
    return nl_status_call<F::NLConfigLoad>(api, file_name, 0u, 0u, 0u, 0u);
}
NlStatus nl_gate_mark(const NlApi& api, const char* gate_name, std::uint32_t instance) {
    return nl_status_call<F::NLGateMark>(api, gate_name, 0u, 0u, instance);
}
void nl_do_convert(const NlApi& api) {
    // nl_call needs somewhere to store the result, even one that is dropped.
    NlStatus ignored = 0;
    nl_call<F::NLDoConvert>(api, ignored, 0u);
}
NlStatus nl_drv_open(const NlApi& api) { return nl_status_call<F::NLDrvOpen>(api, 0u); }
NlStatus nl_backtask_launch(const NlApi& api) { return nl_status_call<F::NLBacktaskLaunch>(api, 10u, 1u, 10u); }
bool nl_is_backtask_launched(const NlApi& api) { return query_call<F::NLIsBacktaskLaunched>(api); }
bool nl_is_drv_opened(const NlApi& api) { return query_call<F::NLIsDrvOpened>(api); }
bool nl_is_config_loaded(const NlApi& api) { return query_call<F::NLIsConfigLoaded>(api); }
NlStatus nl_backtask_stop(const NlApi& api) { return nl_status_call<F::NLBacktaskStop>(api); }
NlStatus nl_drv_close(const NlApi& api) { return nl_status_call<F::NLDrvClose>(api); }
NlStatus nl_config_unload(const NlApi& api) { return nl_status_call<F::NLConfigUnload>(api); }

}  // namespace media
