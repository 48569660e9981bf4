#include "tests/e2e/lifetime/process_usage.h"

#include <windows.h>

namespace media {

namespace {

// TlsAlloc hands out the lowest free slot.
unsigned long first_free_tls_slot() {
    const DWORD slot = TlsAlloc();
    if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
    return slot;
}

// Handle values are multiples of 4, and a new handle takes the lowest free one, so the open
// handles lie below the first long run of values that name none. (Wine answers
// GetProcessHandleCount with 0.)
std::size_t open_handles() {
    constexpr std::uintptr_t run_of_free_values = 4096;
    std::size_t count = 0;
    std::uintptr_t free_run = 0;
    for (std::uintptr_t value = 4; free_run < run_of_free_values; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++count;
            free_run = 0;
        } else {
            ++free_run;
        }
    }
    return count;
}

std::size_t committed_private_bytes() {
    std::size_t total = 0;
    MEMORY_BASIC_INFORMATION region{};
    const char* address = nullptr;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= address) break;
        address = next;
    }
    return total;
}

}  // namespace

ProcessUsage measure_process_usage() {
    return ProcessUsage{first_free_tls_slot(), open_handles(), committed_private_bytes()};
}

UsageGrowth usage_growth(const ProcessUsage& before, const ProcessUsage& after) {
    return UsageGrowth{
        static_cast<long long>(after.first_free_tls_slot) - static_cast<long long>(before.first_free_tls_slot),
        static_cast<long long>(after.handles) - static_cast<long long>(before.handles),
        static_cast<long long>(after.committed_bytes) - static_cast<long long>(before.committed_bytes)};
}

}  // namespace media
