#include "platform/platform.h"

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace media {

namespace platform {

LibraryHandle load_library(const char* file_name) { return dlopen(file_name, RTLD_NOW | RTLD_LOCAL); }

void* find_symbol(LibraryHandle library, const char* name) { return dlsym(library, name); }

void free_library(LibraryHandle library) { dlclose(library); }

std::string executable_path() {
    char path[260] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

std::uint32_t executable_handle() { return 0x00400000u; }

void sleep_ms(unsigned milliseconds) {
    timespec pause{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

bool stdin_is_terminal() { return isatty(STDIN_FILENO) == 1; }

std::size_t resident_memory_bytes() {
    // The second field of statm: resident pages.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace platform

}  // namespace media
