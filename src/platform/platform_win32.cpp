#include "platform/platform.h"

#include <windows.h>

// For the layout of the process counters only: the query itself is found by name (resident_memory_bytes).
#define PSAPI_VERSION 2
#include <psapi.h>

#include <io.h>
#include <share.h>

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
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : MAX_PATH - 1);
}

std::wstring executable_path_wide() {
    // The longest path the system has; the ANSI query above keeps its 260 for the log's sake.
    constexpr DWORD capacity = 32768;
    std::wstring path(capacity, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], capacity);
    path.resize(length < capacity ? length : capacity - 1);
    return path;
}

bool open_for_reading(std::ifstream& file, const std::wstring& file_name) {
    file.open(file_name.c_str(), std::ios::binary);
    return file.is_open();
}

std::FILE* open_as_sole_writer(const char* file_name) { return _fsopen(file_name, "wb", _SH_DENYWR); }

bool held_by_sole_writer(const char* file_name) {
    const HANDLE file =
        CreateFileA(file_name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void set_process_variable(const char* name, const std::string& value) { SetEnvironmentVariableA(name, value.c_str()); }

bool stdin_is_terminal() { return _isatty(_fileno(stdin)) != 0; }

// Found by name, not imported: Windows XP has no K32GetProcessMemoryInfo, and answers 0.
std::size_t resident_memory_bytes() {
    using Query = BOOL(WINAPI*)(HANDLE, PROCESS_MEMORY_COUNTERS*, DWORD);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "K32GetProcessMemoryInfo")));
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return query && query(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

}  // namespace platform

}  // namespace media
