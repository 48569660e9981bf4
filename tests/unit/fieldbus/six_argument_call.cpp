// Built only by the test foreign_call_refuses_a_sixth_argument, which expects it not to compile:
// the native foreign call passes five arguments at most, and a sixth must not be dropped unseen.
#include "platform/platform.h"

namespace media {

std::uint32_t call_with_six_arguments(const void* function) {
    return platform::call_foreign(function, std::array<std::uintptr_t, 6>{});
}

}  // namespace media
