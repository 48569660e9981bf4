#pragma once
// The recorder: a library built as NL210_32.DLL that stands in front of the real one. Every name
// of the list is exported and forwarded to the real library, loaded at the first call by the path
// in the settings (recorder_settings.h). The calls of the functions that the module calls are
// recorded (recording_format.h) around the forwarded call; every other name is a jump to the real
// entry (forwarding_thunks_i386.cpp).

#include <cstdint>

namespace media {

// The unload notification: the recording is closed; the real library is released only by the
// forwarded NLFreeMemory, never under the loader lock.
void recorder_unload();

}  // namespace media

extern "C" {
// The real entry behind a slot, the real library loaded first when it is not; when the library or
// the name is missing, an entry that answers recorder_missing_answer.
void* nlrec_resolve(void** slot);
// A recorded call through a slot: its arguments are the caller's, on its stack. The low word of
// the answer is the real function's result, the high word the bytes of arguments it popped.
std::uint64_t nlrec_call_recorded(void** slot, const std::uint32_t* arguments);
// Calls function with count arguments on a 16-byte aligned stack, stores in popped the bytes of
// arguments the callee removed (0 for __cdecl, 4 each for __stdcall), and answers its result.
std::uint32_t nlrec_call_measuring(const void* function, const std::uint32_t* arguments, std::uint32_t count,
                                   std::uint32_t* popped);
}
