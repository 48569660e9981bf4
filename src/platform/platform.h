#pragma once
// The only door to the operating system. Everything outside src/platform is portable C++17;
// this header is what the rest of the module may ask of Windows (or, in the native build, of POSIX).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

namespace media {

namespace platform {

using LibraryHandle = void*;

// Loads a dynamic library by file name through the system's ordinary search; null on failure.
LibraryHandle load_library(const char* file_name);
// The address exported under exactly this name, or null.
void* find_symbol(LibraryHandle library, const char* name);
void free_library(LibraryHandle library);

// Full path of the process's executable (not this module's file), at most 259 characters.
std::string executable_path();
// The same path uncut, up to 32,767 characters: what names a file beside a deep executable.
std::string executable_path_whole();
// The same path in the system's own wide characters, so that a folder named in any script can be
// opened; at most 32,767 characters. The native build widens each byte of executable_path_whole().
std::wstring executable_path_wide();
// Opens the file by its wide-character name for reading in binary mode (the native build takes
// each character as one byte, as executable_path_wide gave it); false when it cannot be opened.
bool open_for_reading(std::ifstream& file, const std::wstring& file_name);

// A file written by the system's own write call: no C runtime buffer, lock or newline
// translation between the caller and the system, so that each write reaches the system at once.
using WriterHandle = std::intptr_t;
constexpr WriterHandle no_writer = -1;

// Creates the file or empties it and opens it for writing, so that no other writer can open it
// while it is open; no_writer when it cannot be opened, or when another writer holds it, whose
// file is left as it is.
WriterHandle open_as_sole_writer(const char* file_name);
// Hands every byte to the system; false when any of them was refused.
bool write_whole(WriterHandle file, const char* bytes, std::size_t count);
// False when the system reports that the file could not be closed cleanly.
bool close_writer(WriterHandle file);
// True when an existing file is held by a writer that opened it with open_as_sole_writer.
bool held_by_sole_writer(const char* file_name);

// 32-bit module handle of the process's executable. The native build has no such handle and
// answers the usual image base of a Windows executable, 0x00400000, so that both builds agree.
std::uint32_t executable_handle();

void sleep_ms(unsigned milliseconds);

// A value of the process's own environment, which outlives a library's unload: the simulator's
// replay keeps its place in a recording there across the loads of one host, and mediahost reads
// what the replay reported. "" when it is not set.
std::string process_variable(const char* name);
void set_process_variable(const char* name, const std::string& value);

// True when the process's standard input is a terminal (the tools prompt only then).
bool stdin_is_terminal();

// The most arguments a foreign call passes.
constexpr std::size_t call_foreign_max_arguments = 5;

template <std::size_t>
using Word = std::uintptr_t;

#ifdef _WIN32
// The assembler stubs behind call_foreign, one per count of arguments.
extern "C" {
std::uint32_t media_call_foreign_0(const void* function);
std::uint32_t media_call_foreign_1(const void* function, std::uintptr_t);
std::uint32_t media_call_foreign_2(const void* function, std::uintptr_t, std::uintptr_t);
std::uint32_t media_call_foreign_3(const void* function, std::uintptr_t, std::uintptr_t, std::uintptr_t);
std::uint32_t media_call_foreign_4(const void* function, std::uintptr_t, std::uintptr_t, std::uintptr_t,
                                   std::uintptr_t);
std::uint32_t media_call_foreign_5(const void* function, std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t,
                                   std::uintptr_t);
}
// The stub for a count of arguments.
template <std::size_t count>
constexpr auto foreign_stub() {
    if constexpr (count == 0)
        return media_call_foreign_0;
    else if constexpr (count == 1)
        return media_call_foreign_1;
    else if constexpr (count == 2)
        return media_call_foreign_2;
    else if constexpr (count == 3)
        return media_call_foreign_3;
    else if constexpr (count == 4)
        return media_call_foreign_4;
    else
        return media_call_foreign_5;
}
template <std::size_t... at>
std::uint32_t call_stub(const void* entry, const std::uintptr_t* arguments, std::index_sequence<at...>) {
    return foreign_stub<sizeof...(at)>()(entry, arguments[at]...);
}
#else
// The native ABIs pass integer and pointer arguments alike, so a call with word-typed arguments
// reaches a function declared with the library's real parameter types.
template <std::size_t... at>
std::uint32_t call_native(const void* entry, const std::uintptr_t* arguments, std::index_sequence<at...>) {
    using Function = std::uintptr_t (*)(Word<at>...);
    // A function pointer cannot be cast from a pointer to const; the entry is code, never written.
    return static_cast<std::uint32_t>(reinterpret_cast<Function>(const_cast<void*>(entry))(arguments[at]...));
}
#endif

// Calls a foreign function with 32-bit-wide arguments and returns its 32-bit result. The callee
// may be __cdecl or __stdcall: in Windows the stack pointer is restored from a saved register
// afterwards, so either convention leaves the caller's stack as it was; natively it is a plain
// call, inline. More arguments than call_foreign_max_arguments do not compile.
template <std::size_t count>
std::uint32_t call_foreign(const void* function, const std::array<std::uintptr_t, count>& arguments) {
    static_assert(count <= call_foreign_max_arguments, "a foreign call passes at most 5 arguments");
#ifdef _WIN32
    return call_stub(function, arguments.data(), std::make_index_sequence<count>());
#else
    return call_native(function, arguments.data(), std::make_index_sequence<count>());
#endif
}

}  // namespace platform

// Implemented by the host layer; the platform layer calls them when the module is loaded into a
// process and when it is unloaded (DllMain, or the shared object's constructor and destructor).
void media_process_attach();
void media_process_detach();

}  // namespace media
