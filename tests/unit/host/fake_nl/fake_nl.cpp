// A library named NL210_32.DLL for the tests of the start and stop sequences: each function the
// module calls forwards to the address that the test process put into fake_nl_targets, so that
// the real loader can load, bind and release it while the test scripts every answer.

#include "fieldbus/nl_api.h"
#include "platform/export.h"

#include <cstdint>

namespace media {

using U = std::uintptr_t;

extern "C" {
MEDIA_DLL_EXPORT const void* fake_nl_targets[nl_function_count] = {};
}

namespace {

template <class... Args>
U forward(NlFunction f, Args... args) {
    const void* target = fake_nl_targets[static_cast<std::size_t>(f)];
    return target ? reinterpret_cast<U (*)(Args...)>(const_cast<void*>(target))(args...) : nl_not_exported;
}

}  // namespace

#define FORWARD0(name) \
    MEDIA_C_EXPORT U name() { return forward(NlFunction::name); }
#define FORWARD1(name) \
    MEDIA_C_EXPORT U name(U a) { return forward(NlFunction::name, a); }
#define FORWARD3(name) \
    MEDIA_C_EXPORT U name(U a, U b, U c) { return forward(NlFunction::name, a, b, c); }
#define FORWARD4(name) \
    MEDIA_C_EXPORT U name(U a, U b, U c, U d) { return forward(NlFunction::name, a, b, c, d); }
#define FORWARD5(name) \
    MEDIA_C_EXPORT U name(U a, U b, U c, U d, U e) { return forward(NlFunction::name, a, b, c, d, e); }

FORWARD0(NLInitMemory)
FORWARD5(NLConfigLoad)
FORWARD4(NLGateMark)
FORWARD1(NLDoConvert)
FORWARD1(NLDrvOpen)
FORWARD3(NLBacktaskLaunch)
FORWARD3(NLGateRead)
FORWARD3(NLGateReadOnNet)
FORWARD3(NLGateWrite)
FORWARD0(NLIsBacktaskLaunched)
FORWARD0(NLIsDrvOpened)
FORWARD0(NLIsConfigLoaded)
FORWARD0(NLBacktaskStop)
FORWARD0(NLDrvClose)
FORWARD0(NLConfigUnload)
FORWARD1(NLCallbackInstFree)
FORWARD0(NLFreeMemory)

}  // namespace media
