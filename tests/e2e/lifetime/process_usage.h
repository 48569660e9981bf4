#pragma once
// What a load of a DLL can leave behind in a process for good: thread-local storage slots,
// handles and committed memory. Windows (and Wine) only.

#include <cstddef>
#include <cstdint>

namespace media {

struct ProcessUsage {
    unsigned long first_free_tls_slot;  // a slot taken and never freed moves it up
    std::size_t handles;
    std::size_t committed_bytes;  // private committed memory: heaps, and what was allocated directly
};

ProcessUsage measure_process_usage();

// What grew from one measurement to the next (negative when it shrank).
struct UsageGrowth {
    long long tls_slots;
    long long handles;
    long long committed_bytes;
};

UsageGrowth usage_growth(const ProcessUsage& before, const ProcessUsage& after);

}  // namespace media
