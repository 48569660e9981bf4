/*
 * Implements the platform layer with Win32 calls. The log's writer rests on share modes:
 * open_as_sole_writer shares the file for reading only, so a second open for writing is refused,
 * and held_by_sole_writer recognises that refusal. A WriterHandle is the system's HANDLE kept as
 * an integer, with INVALID_HANDLE_VALUE reported as no_writer. Paths are cut to their buffer,
 * never rejected.
 */
#include "platform/platform.h"

#include <windows.h>

#include <io.h>

#include <cstdio>

namespace media {

namespace platform {

LibraryHandle load_library(const char* file_name) { return LoadLibraryA(file_name); }

void* find_symbol(LibraryHandle library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void free_library(LibraryHandle library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::string executable_path() {
    char path[MAX_PATH] = {};
    // The null module means the process's executable. A path that does not fit is cut and the call
    // returns the buffer size, 260, so 259 characters are kept.
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : MAX_PATH - 1);
}

// The longest path the system has; executable_path keeps its 260 for the log's sake.
constexpr DWORD longest_path = 32768;

std::string executable_path_whole() {
    std::string path(longest_path, '\0');
    const DWORD length = GetModuleFileNameA(nullptr, &path[0], longest_path);
    // A length equal to the buffer size means a cut path; the last place then belongs to the NUL
    // and is dropped.
    path.resize(length < longest_path ? length : longest_path - 1);
    return path;
}

std::wstring executable_path_wide() {
    std::wstring path(longest_path, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], longest_path);
    path.resize(length < longest_path ? length : longest_path - 1);
    return path;
}

bool open_for_reading(std::ifstream& file, const std::wstring& file_name) {
    // The name stays wide all the way to the system, so characters outside the ANSI code page
    // survive.
    file.open(file_name.c_str(), std::ios::binary);
    return file.is_open();
}

// Other processes may read the log while it is written, none may write it; the handle is not
// inherited by the host's child processes.
WriterHandle open_as_sole_writer(const char* file_name) {
    // CREATE_ALWAYS empties an existing file, but only once the share modes allow the open; a file
    // held by another writer keeps its content.
    const HANDLE file =
        CreateFileA(file_name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? no_writer : reinterpret_cast<WriterHandle>(file);
}

bool write_whole(WriterHandle file, const char* bytes, std::size_t count) {
    while (count > 0) {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, so a large block goes out in parts of at most 1 GiB. The
        // loop advances by what was really written.
        const DWORD part = count < 0x40000000u ? static_cast<DWORD>(count) : 0x40000000u;
        if (!WriteFile(reinterpret_cast<HANDLE>(file), bytes, part, &written, nullptr) || written == 0) return false;
        bytes += written;
        count -= written;
    }
    return true;
}

bool close_writer(WriterHandle file) { return CloseHandle(reinterpret_cast<HANDLE>(file)) != 0; }

bool held_by_sole_writer(const char* file_name) {
    const HANDLE file =
        CreateFileA(file_name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Write access clashes with a holder that shares only reading, which gives a sharing
    // violation. Other errors, such as a missing file, answer false. OPEN_EXISTING keeps the probe
    // from creating or emptying anything.
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
}

std::uint32_t executable_handle() {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)));
}

void sleep_ms(unsigned milliseconds) { Sleep(milliseconds); }

std::string process_variable(const char* name) {
    char value[1024];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // For a value that does not fit, the call returns the size needed, which is above the
    // buffer's. Such a value reads as unset; 1023 characters is the longest returned.
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// Reading and writing both use the system's environment block, not the C runtime's copy, so the
// two functions agree even across different runtimes in one process.
void set_process_variable(const char* name, const std::string& value) { SetEnvironmentVariableA(name, value.c_str()); }

bool stdin_is_terminal() { return _isatty(_fileno(stdin)) != 0; }

}  // namespace platform

}  // namespace media
