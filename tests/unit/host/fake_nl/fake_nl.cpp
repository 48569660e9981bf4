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

// Every function that the module calls, from the one list. Each takes as many arguments as the
// most that any of them has and hands them all on: the calls are cdecl (natively in registers),
// so the caller's arguments come first and the target ignores what lies beyond its own.
#define FORWARD(name, type) \
    MEDIA_C_EXPORT U name(U a, U b, U c, U d, U e) { return forward(NlFunction::name, a, b, c, d, e); }
NL_FUNCTION_LIST(NL_IGNORE_BOUND, FORWARD)
#undef FORWARD

}  // namespace media
