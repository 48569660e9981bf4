/*
 * Implements the platform layer with POSIX calls, taking the executable's path from /proc. The
 * shorter and the wide path both derive from executable_path_whole, and open_for_reading undoes
 * the widening byte for byte. A WriterHandle is a file descriptor here: the lock that
 * open_as_sole_writer takes lasts while that file stays open, and held_by_sole_writer probes for
 * the same lock.
 */
#include "platform/platform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace media {

namespace platform {

LibraryHandle load_library(const char* file_name) { return dlopen(file_name, RTLD_NOW | RTLD_LOCAL); }

void* find_symbol(LibraryHandle library, const char* name) { return dlsym(library, name); }

void free_library(LibraryHandle library) { dlclose(library); }

std::string executable_path_whole() {
    std::string path(32767, '\0');
    // readlink writes no NUL and returns the length, or -1 on failure, which becomes an empty
    // path.
    const ssize_t length = readlink("/proc/self/exe", &path[0], path.size());
    path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return path;
}

std::string executable_path() { return executable_path_whole().substr(0, 259); }

std::wstring executable_path_wide() {
    const std::string path = executable_path_whole();
    std::wstring wide;
    // The step through unsigned char keeps a byte such as 0xE9 at 0xE9; a signed char would widen
    // to a negative value.
    for (const char c : path) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

bool open_for_reading(std::ifstream& file, const std::wstring& file_name) {
    std::string narrow;
    for (const wchar_t c : file_name) narrow += static_cast<char>(c);
    file.open(narrow, std::ios::binary);
    return file.is_open();
}

// An exclusive lock on the open file stands for the share mode of the Windows build: every
// writer of the log takes it, so a second one finds the file held.
WriterHandle open_as_sole_writer(const char* file_name) {
    // Opened without O_TRUNC, because truncating here would empty a file that another writer
    // holds. The cut comes only after the lock is won.
    const int fd = open(file_name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return no_writer;
    // A device or a pipe has no length to cut (EINVAL).
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || (ftruncate(fd, 0) != 0 && errno != EINVAL)) {
        close(fd);
        return no_writer;
    }
    return fd;
}

bool write_whole(WriterHandle file, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = write(static_cast<int>(file), bytes, count);
        // A signal that arrives before any byte was written is no failure. A short write moves the
        // pointer on, and the loop sends the rest.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool close_writer(WriterHandle file) { return close(static_cast<int>(file)) == 0; }

bool held_by_sole_writer(const char* file_name) {
    const int fd = open(file_name, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The lock belongs to the open file, not to the process, so a writer within this same process
    // is noticed too. If the probe wins the lock, the close below gives it back.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

std::uint32_t executable_handle() { return 0x00400000u; }

void sleep_ms(unsigned milliseconds) {
    // 1500 ms becomes 1 s and 500,000,000 ns; the nanosecond part has to stay below one second.
    timespec pause{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupted nanosleep stores the time left in pause, so the next round sleeps only the
    // remainder.
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {}
}

std::string process_variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

void set_process_variable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

bool stdin_is_terminal() { return isatty(STDIN_FILENO) == 1; }

}  // namespace platform

}  // namespace media
