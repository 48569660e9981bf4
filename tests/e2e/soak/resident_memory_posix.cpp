#include "tests/e2e/soak/resident_memory.h"

#include <unistd.h>

#include <fstream>

namespace media {

std::size_t resident_memory_bytes() {
    // Resident pages less those backed by files (statm's second and third fields): the kernel
    // drops file pages of a busy machine at will, and a leak grows the rest.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0, shared = 0;
    if (!(statm >> pages >> resident >> shared) || shared >= resident) return 0;
    return (resident - shared) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace media
