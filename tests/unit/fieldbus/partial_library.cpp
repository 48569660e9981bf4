// A stand-in NL210_32.DLL that exports only a few names, with results wider than the library's
// types, so that the module's cutting of results shows.

#include <cstdint>

#ifdef _WIN32
#define PARTIAL_EXPORT extern "C" __declspec(dllexport)
#else
#define PARTIAL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Low byte 0: the initialisation succeeded.
PARTIAL_EXPORT std::uint32_t NLInitMemory() { return 0x0100; }
// Low 16 bits 7.
PARTIAL_EXPORT std::uint32_t NLGateRead(const char*, std::uint32_t, unsigned char*) { return 0x00010007; }
// Low byte 0: false.
PARTIAL_EXPORT std::uint32_t NLIsConfigLoaded() { return 0x0100; }
// Low byte 1: true.
PARTIAL_EXPORT std::uint32_t NLIsDrvOpened() { return 0x0201; }
