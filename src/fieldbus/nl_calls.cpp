#include "fieldbus/nl_api.h"
#include "fieldbus/nl_call.h"

#include "platform/platform.h"

#include <cstdint>

namespace media {

namespace {

using F = NlFunction;
using Arg = std::uintptr_t;

Arg text(const char* s) { return reinterpret_cast<Arg>(s); }
Arg buffer(unsigned char* b) { return reinterpret_cast<Arg>(b); }

NlStatus status_call(const NlApi& api, F function, std::initializer_list<Arg> arguments) {
    std::uint32_t result = 0;
    if (!nl_call(api, function, arguments, result)) return nl_not_exported;
    return static_cast<NlStatus>(result & 0xFFFFu);
}

bool query_call(const NlApi& api, F function) {
    std::uint32_t result = 0;
    return nl_call(api, function, {}, result) && (result & 0xFFu) != 0;
}

}  // namespace

bool nl_call(const NlApi& api, NlFunction function, std::initializer_list<std::uintptr_t> arguments,
             std::uint32_t& result) {
    const void* entry = api.entry(function);
    if (!entry) return false;
    result = platform::call_foreign(entry, arguments.begin(), arguments.size());
    return true;
}

NlStatus nl_config_load(const NlApi& api, const char* file_name) {
    return status_call(api, F::NLConfigLoad, {text(file_name), 0, 0, 0, 0});
}
NlStatus nl_gate_mark(const NlApi& api, const char* gate_name, std::uint32_t instance) {
    return status_call(api, F::NLGateMark, {text(gate_name), 0, 0, instance});
}
void nl_do_convert(const NlApi& api) {
    std::uint32_t ignored = 0;
    nl_call(api, F::NLDoConvert, {0}, ignored);
}
NlStatus nl_drv_open(const NlApi& api) { return status_call(api, F::NLDrvOpen, {0}); }
NlStatus nl_backtask_launch(const NlApi& api) { return status_call(api, F::NLBacktaskLaunch, {10, 1, 10}); }
NlStatus nl_gate_read(const NlApi& api, const char* gate_name, unsigned char* value) {
    return status_call(api, F::NLGateRead, {text(gate_name), 0, buffer(value)});
}
NlStatus nl_gate_read_on_net(const NlApi& api, const char* gate_name, unsigned char* value) {
    return status_call(api, F::NLGateReadOnNet, {text(gate_name), 0, buffer(value)});
}
NlStatus nl_gate_write(const NlApi& api, const char* gate_name, unsigned char* value) {
    return status_call(api, F::NLGateWrite, {text(gate_name), 0, buffer(value)});
}
bool nl_is_backtask_launched(const NlApi& api) { return query_call(api, F::NLIsBacktaskLaunched); }
bool nl_is_drv_opened(const NlApi& api) { return query_call(api, F::NLIsDrvOpened); }
bool nl_is_config_loaded(const NlApi& api) { return query_call(api, F::NLIsConfigLoaded); }
NlStatus nl_backtask_stop(const NlApi& api) { return status_call(api, F::NLBacktaskStop, {}); }
NlStatus nl_drv_close(const NlApi& api) { return status_call(api, F::NLDrvClose, {}); }
NlStatus nl_config_unload(const NlApi& api) { return status_call(api, F::NLConfigUnload, {}); }

}  // namespace media
