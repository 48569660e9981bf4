// A library for the recorder to stand in front of, with functions of the list whose arguments
// the module never passes: more than the module's calls have, none, and one recorded function,
// each in the calling convention the build gives (PROBE_CONVENTION: __cdecl or __stdcall).

#include "platform/export.h"

#include <cstdint>

#ifndef PROBE_CONVENTION
#define PROBE_CONVENTION
#endif

// Six arguments, each weighed by its place, so that a lost or shifted one shows in the result.
MEDIA_C_EXPORT std::uint32_t PROBE_CONVENTION NLVersion(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                                        std::uint32_t d, std::uint32_t e, std::uint32_t f) {
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f;
}

MEDIA_C_EXPORT std::uint32_t PROBE_CONVENTION NLLock() { return 77; }

MEDIA_C_EXPORT std::uint32_t PROBE_CONVENTION NLGateRead(const char* name, std::uint32_t flags, unsigned char* value) {
    value[0] = 0x5a;
    value[1] = static_cast<unsigned char>(flags);
    return name && name[0] == 'n' ? 3 : 4;
}
