// A stand-in NL210_32.DLL that exports only a few names, with results wider than the library's
// types, so that the module's cutting of results shows.

#include "platform/export.h"

#include <cstdint>

// Low byte 0: the initialisation succeeded.
MEDIA_C_EXPORT std::uint32_t NLInitMemory() { return 0x0100; }
// Low 16 bits 7.
MEDIA_C_EXPORT std::uint32_t NLGateRead(const char*, std::uint32_t, unsigned char*) { return 0x00010007; }
// Low byte 0: false.
MEDIA_C_EXPORT std::uint32_t NLIsConfigLoaded() { return 0x0100; }
// Low byte 1: true.
MEDIA_C_EXPORT std::uint32_t NLIsDrvOpened() { return 0x0201; }
