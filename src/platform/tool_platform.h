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

// From now on Ctrl-C (or a termination request) only sets the flag that interrupted() reads.
void catch_interrupt();
bool interrupted();

struct SharedRead {
    bool opened = false;
    std::uint64_t identity = 0;  // the file's identity on its volume: it changes when the file is replaced
    std::uint64_t size = 0;
    std::string data;            // the bytes read from the offset asked for
};

// Opens the file for reading only, letting any other process write, truncate, rename or delete it
// meanwhile; reads up to `count` bytes from `offset` and closes the file again at once, so that
// nothing is held between two reads.
SharedRead read_shared(const std::string& path, std::uint64_t offset, std::size_t count);

}  // namespace platform

}  // namespace media
