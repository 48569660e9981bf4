#include "tests/e2e/soak/resident_memory.h"

#include <windows.h>

// Version 1: psapi.dll's GetProcessMemoryInfo, which every Windows since XP has (kernel32's
// K32GetProcessMemoryInfo came with Windows 7).
#define PSAPI_VERSION 1
#include <psapi.h>

namespace media {

std::size_t resident_memory_bytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

}  // namespace media
