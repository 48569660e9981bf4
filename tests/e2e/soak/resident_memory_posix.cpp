#include "tests/e2e/soak/resident_memory.h"

#include <unistd.h>

#include <fstream>

namespace media {

std::size_t resident_memory_bytes() {
    // The second field of statm: resident pages.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace media
