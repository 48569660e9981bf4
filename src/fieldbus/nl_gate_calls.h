#pragma once
// The typed calls of the request exchange (nl_api.h tells how every typed call behaves), inline:
// one of them runs at every request.

#include "fieldbus/nl_call.h"

namespace media {

inline NlStatus nl_gate_read(const NlApi& api, const char* gate_name, unsigned char* value) {
    return nl_status_call<NlFunction::NLGateRead>(api, gate_name, 0u, value);
}
inline NlStatus nl_gate_read_on_net(const NlApi& api, const char* gate_name, unsigned char* value) {
    return nl_status_call<NlFunction::NLGateReadOnNet>(api, gate_name, 0u, value);
}
inline NlStatus nl_gate_write(const NlApi& api, const char* gate_name, unsigned char* value) {
    return nl_status_call<NlFunction::NLGateWrite>(api, gate_name, 0u, value);
}

}  // namespace media
