#include "platform/platform.h"

#include <windows.h>

// Version 2: the process queries are kernel32's K32 entry points, not imports from psapi.dll.
#define PSAPI_VERSION 2
#include <psapi.h>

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
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : MAX_PATH - 1);
}

std::uint32_t executable_handle() {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)));
}

void sleep_ms(unsigned milliseconds) { Sleep(milliseconds); }

bool stdin_is_terminal() { return _isatty(_fileno(stdin)) != 0; }

std::size_t resident_memory_bytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

}  // namespace platform

}  // namespace media
