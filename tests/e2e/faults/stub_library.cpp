// A stand-in NL210_32.DLL that exports only a few of the library's names. Built three times: as a
// library whose memory initialisation fails (STUB_INIT_RESULT 1), as one without any memory
// initialisation (STUB_WITHOUT_INIT), and as one that initialises and loads a configuration but
// has no driver, no background task and no way to unload.

#include "platform/export.h"

#include <cstdint>

#ifndef STUB_INIT_RESULT
#define STUB_INIT_RESULT 0
#endif

#ifndef STUB_WITHOUT_INIT
MEDIA_C_EXPORT std::uint8_t NLInitMemory() { return STUB_INIT_RESULT; }
#endif
MEDIA_C_EXPORT std::uint16_t NLConfigLoad(const char*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}
MEDIA_C_EXPORT std::uint16_t NLGateMark(const char*, std::uint32_t, std::uint32_t, std::uint32_t) { return 0; }
MEDIA_C_EXPORT std::uint8_t NLIsConfigLoaded() { return 1; }
