#pragma once
// One call through an entry of the NlApi table, whatever the library's calling convention. The
// argument list and the result are those of the function's type in nl_functions.h, so a call
// with the wrong count or types does not compile.

#include "fieldbus/nl_api.h"
#include "fieldbus/nl_functions.h"
#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace media {

namespace nl_call_detail {

template <class Argument>
std::uintptr_t word(Argument argument) {
    if constexpr (std::is_pointer_v<Argument>)
        return reinterpret_cast<std::uintptr_t>(argument);
    else
        return static_cast<std::uintptr_t>(argument);
}

template <class Signature>
struct Caller;

template <class Result, class... Parameters>
struct Caller<Result (*)(Parameters...)> {
    using ResultType = Result;
    // The raw 32-bit result is cut to the width of the function's result.
    static Result call(const void* entry, Parameters... arguments) {
        const std::array<std::uintptr_t, sizeof...(Parameters)> words = {word(arguments)...};
        return static_cast<Result>(platform::call_foreign(entry, words));
    }
};

}  // namespace nl_call_detail

template <NlFunction function>
using NlCaller = nl_call_detail::Caller<typename NlSignature<function>::Type>;

// Calls the entry with the function's own argument types and stores its result; false, with
// nothing called, when the entry is empty.
template <NlFunction function, class... Arguments,
          class = std::enable_if_t<std::is_invocable_v<typename NlSignature<function>::Type, Arguments...>>>
bool nl_call(const NlApi& api, typename NlCaller<function>::ResultType& result, Arguments... arguments) {
    const void* entry = api.entry(function);
    if (!entry) return false;
    result = NlCaller<function>::call(entry, arguments...);
    return true;
}

// The call of a function that answers a status: nl_not_exported, with nothing called, when the
// entry is empty.
template <NlFunction function, class... Arguments>
NlStatus nl_status_call(const NlApi& api, Arguments... arguments) {
    NlStatus status = 0;
    return nl_call<function>(api, status, arguments...) ? status : nl_not_exported;
}

}  // namespace media
