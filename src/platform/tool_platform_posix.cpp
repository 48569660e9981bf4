/*
 * Gives the tools their console, interrupt, library and file queries on POSIX. The signal handler
 * only sets a flag, which interrupted reads and clear_interrupt resets; the handler stays
 * installed. The file functions keep no descriptor between calls, so each answer describes the
 * file at that moment.
 */
#include "platform/tool_platform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {

namespace platform {

namespace {

// volatile sig_atomic_t is a type that a signal handler may write while the interrupted code reads
// it.
volatile sig_atomic_t interrupt_seen = 0;

void note_interrupt(int) { interrupt_seen = 1; }

}  // namespace

std::size_t console_columns() {
    winsize size{};
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

void catch_interrupt() {
    // Without SA_RESTART: a read of standard input waiting at that moment fails, as at its end.
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() { return interrupt_seen != 0; }

void clear_interrupt() { interrupt_seen = 0; }

std::string library_load_error() {
    // dlerror hands over its message and forgets it, so a second call without a new failure gives
    // an empty text.
    const char* reason = dlerror();
    return reason ? reason : "";
}

// RTLD_NOLOAD makes dlopen answer null for a library not yet in the process; otherwise it adds a
// reference.
void* loaded_library(const char* file_name) { return dlopen(file_name, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD); }

std::string current_directory() {
    char path[4096] = {};
    return getcwd(path, sizeof path) ? std::string(path) : std::string();
}

bool same_file(const std::string& first, const std::string& second) {
    struct stat a {
    }, b{};
    // An inode number is unique only within its device, so both must match. A name that cannot be
    // looked up makes the answer false.
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

SharedRead read_shared(const std::string& path, std::uint64_t offset, std::size_t count) {
    SharedRead read;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return read;
    struct stat status {};
    if (fstat(fd, &status) == 0) {
        read.opened = true;
        read.identity = static_cast<std::uint64_t>(status.st_ino);
        read.size = static_cast<std::uint64_t>(status.st_size);
        // An offset at or past the end leaves data empty with opened still true. The test also
        // keeps the subtraction below from wrapping.
        if (offset < read.size) {
            // With a size of 100, an offset of 90 and a count of 50, 10 bytes are asked for.
            read.data.resize(count < read.size - offset ? count : static_cast<std::size_t>(read.size - offset));
            const ssize_t got = pread(fd, &read.data[0], read.data.size(), static_cast<off_t>(offset));
            // The file may have shrunk since fstat, so the text is cut to what was really read; a
            // failed read leaves it empty.
            read.data.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        }
    }
    close(fd);
    return read;
}

}  // namespace platform

}  // namespace media
