#pragma once
// What the commissioning tools ask of the operating system beyond the module's needs: the
// console's width, Ctrl-C, and reading a file that another process is writing. Kept apart from
// platform.h so that the module links none of it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace media {

namespace platform {

// Columns of the console that standard output writes to; 0 when it is no console (a file, a pipe).
std::size_t console_columns();

// From now on Ctrl-C (or Ctrl-Break, or a termination request) only sets the flag that
// interrupted() reads, and a read of standard input that the catching thread waits in at that
// moment ends as at end of input.
void catch_interrupt();
bool interrupted();
// Forgets the interrupt caught: the next Ctrl-C is seen anew (one that ended a command typed at a
// prompt returns to the prompt).
void clear_interrupt();

// Why the last platform::load_library on this thread failed: the system's message for its error
// code (dlerror natively), without a trailing line end.
std::string library_load_error();
// The library of that file name if the process has it loaded already, with one more reference
// that free_library drops; null when it is not loaded. Never loads it.
void* loaded_library(const char* file_name);

// The process's current directory.
std::string current_directory();
// True when both names lead to one and the same existing file.
bool same_file(const std::string& first, const std::string& second);

struct SharedRead {
    bool opened = false;
    std::uint64_t identity = 0;  // the file's identity on its volume: it changes when the file is replaced
    std::uint64_t size = 0;
    std::string data;  // the bytes read from the offset asked for
};

// Opens the file for reading only, letting any other process write, truncate, rename or delete it
// meanwhile; reads up to `count` bytes from `offset` and closes the file again at once, so that
// nothing is held between two reads.
SharedRead read_shared(const std::string& path, std::uint64_t offset, std::size_t count);

}  // namespace platform

}  // namespace media
