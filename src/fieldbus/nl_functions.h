#pragma once
// The signatures of the NL210_32.DLL functions that the module calls. The module's calls take
// their argument lists from these types (nl_call.h); an implementation of the library (the
// simulator) is checked against them. Every argument is 32 bits wide in the Win32 build.
//
// NL_CALLING_CONVENTION is empty (the compiler's default, __cdecl) unless an implementation
// defines it before including this header, e.g. as __stdcall.

#include "fieldbus/nl_names.h"
#include "host/host_protocol.h"

#include <cstdint>

namespace media {

#ifndef NL_CALLING_CONVENTION
#define NL_CALLING_CONVENTION
#endif

using NlStatus = std::uint16_t;  // a status; 0 = success
using NlAnswer = std::uint8_t;   // the memory initialisation's code (0 = success), or a query's byte

// A value buffer holds gate_value_size bytes; the library writes at most that many.

using NlInitMemoryFunction = NlAnswer(NL_CALLING_CONVENTION*)();
using NlInitMemoryInternalFunction = NlAnswer(NL_CALLING_CONVENTION*)();
using NlFreeMemoryFunction = NlStatus(NL_CALLING_CONVENTION*)();
// file name, then four zeros
using NlConfigLoadFunction = NlStatus(NL_CALLING_CONVENTION*)(const char*, std::uint32_t, std::uint32_t, std::uint32_t,
                                                              std::uint32_t);
using NlConfigUnloadFunction = NlStatus(NL_CALLING_CONVENTION*)();
// gate name, 0, 0, instance handle of the host's executable
using NlGateMarkFunction = NlStatus(NL_CALLING_CONVENTION*)(const char*, std::uint32_t, std::uint32_t, std::uint32_t);
// 0; result ignored
using NlDoConvertFunction = NlStatus(NL_CALLING_CONVENTION*)(std::uint32_t);
// 0
using NlDrvOpenFunction = NlStatus(NL_CALLING_CONVENTION*)(std::uint32_t);
using NlDrvCloseFunction = NlStatus(NL_CALLING_CONVENTION*)();
// 10, 1, 10
using NlBacktaskLaunchFunction = NlStatus(NL_CALLING_CONVENTION*)(std::uint32_t, std::uint32_t, std::uint32_t);
using NlBacktaskStopFunction = NlStatus(NL_CALLING_CONVENTION*)();
// gate name, 0, value buffer: NLGateRead, NLGateReadOnNet (filled on 0) and NLGateWrite (sent)
using NlGateValueFunction = NlStatus(NL_CALLING_CONVENTION*)(const char*, std::uint32_t, unsigned char*);
// NLIsBacktaskLaunched, NLIsDrvOpened, NLIsConfigLoaded: nonzero = true
using NlQueryFunction = NlAnswer(NL_CALLING_CONVENTION*)();
// instance handle; result ignored
using NlCallbackInstFreeFunction = NlStatus(NL_CALLING_CONVENTION*)(std::uint32_t);

// The type of each function that the module calls, by its entry in the name list.
template <NlFunction function>
struct NlSignature;
#define NL_SIGNATURE_CALLED(name, type) \
    template <> \
    struct NlSignature<NlFunction::name> { \
        using Type = type; \
    };
NL_FUNCTION_LIST(NL_IGNORE_BOUND, NL_SIGNATURE_CALLED)
#undef NL_SIGNATURE_CALLED

}  // namespace media
