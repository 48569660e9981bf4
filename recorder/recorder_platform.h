#pragma once
// What the recorder asks of Windows; recorder_platform_win32.cpp is the only recorder file that
// calls it. Nothing here allocates memory from the C++ library.

#include <cstddef>
#include <cstdint>

namespace media {

namespace recorder_platform {

using Handle = void*;

// The recorder's own module, given by the load notification.
void remember_own_module(void* instance);
// The folder of the recorder's file, with its trailing backslash; false when it does not fit.
bool own_folder(char* out, std::size_t capacity);
// Reads a small file whole; the count of bytes read, or -1 when it cannot be opened.
long read_file(const char* path, char* buffer, std::size_t capacity);

// Loads the library at exactly this path; null on failure (last_error tells why).
Handle load_library(const char* path);
bool is_own_module(Handle library);
void* find_symbol(Handle library, const char* name);
void free_library(Handle library);
unsigned long last_error();

// Opens the file for appending, shared with other writers, created when missing; null on failure.
Handle open_for_append(const char* path);
// One write of all the bytes at the file's end, under a lock that every recording process
// shares, when the file then stays within limit bytes.
enum class Appended { written, no_room, failed };
Appended append(Handle file, const void* bytes, std::size_t count, std::uint64_t limit);
void close_file(Handle file);

std::uint64_t monotonic_us();
std::uint64_t wall_clock_ms();  // UTC since 1970
std::uint32_t process_id();

// One lock for the whole recorder, without anything to set up or tear down.
void lock();
void unlock();

}  // namespace recorder_platform

}  // namespace media
