#include "platform/platform.h"

namespace media {

namespace platform {

std::uint32_t call_foreign_words(const void* entry, const std::uintptr_t* a, std::size_t count) {
    using U = std::uintptr_t;
    // A function pointer cannot be cast from a pointer to const; the entry is code, never written.
    void* const function = const_cast<void*>(entry);
    // The native ABIs pass integer and pointer arguments alike, so a call with U-typed arguments
    // reaches a function declared with the library's real parameter types.
    switch (count) {
    case 0: return static_cast<std::uint32_t>(reinterpret_cast<U (*)()>(function)());
    case 1: return static_cast<std::uint32_t>(reinterpret_cast<U (*)(U)>(function)(a[0]));
    case 2: return static_cast<std::uint32_t>(reinterpret_cast<U (*)(U, U)>(function)(a[0], a[1]));
    case 3: return static_cast<std::uint32_t>(reinterpret_cast<U (*)(U, U, U)>(function)(a[0], a[1], a[2]));
    case 4: return static_cast<std::uint32_t>(reinterpret_cast<U (*)(U, U, U, U)>(function)(a[0], a[1], a[2], a[3]));
    default:  // 5: call_foreign passes no more
        return static_cast<std::uint32_t>(
            reinterpret_cast<U (*)(U, U, U, U, U)>(function)(a[0], a[1], a[2], a[3], a[4]));
    }
}

}  // namespace platform

}  // namespace media
