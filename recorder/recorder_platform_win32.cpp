#include "recorder/recorder_platform.h"

#include "recorder/recorder.h"

#include <windows.h>

#include <cstring>

namespace media {

namespace recorder_platform {

namespace {

HMODULE own_module = nullptr;
volatile LONG lock_word = 0;

}  // namespace

void remember_own_module(void* instance) { own_module = static_cast<HMODULE>(instance); }

bool own_folder(char* out, std::size_t capacity) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(own_module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    const char* slash = std::strrchr(path, '\\');
    const std::size_t kept = slash ? std::size_t(slash - path + 1) : 0;
    if (kept >= capacity) return false;
    std::memcpy(out, path, kept);
    out[kept] = '\0';
    return true;
}

long read_file(const char* path, char* buffer, std::size_t capacity) {
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    DWORD read = 0;
    const BOOL done = ReadFile(file, buffer, static_cast<DWORD>(capacity), &read, nullptr);
    CloseHandle(file);
    return done ? static_cast<long>(read) : -1;
}

Handle load_library(const char* path) { return LoadLibraryA(path); }

bool is_own_module(Handle library) { return library == own_module; }

void* find_symbol(Handle library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void free_library(Handle library) { FreeLibrary(static_cast<HMODULE>(library)); }

unsigned long last_error() { return GetLastError(); }

Handle open_for_append(const char* path) {
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

// Every process that records into the file takes the same lock, a byte far beyond any recording,
// for the time of its write at the end: so the records of two processes never overlap, whether
// or not the system appends atomically.
Appended append(Handle file, const void* bytes, std::size_t count, std::uint64_t limit) {
    OVERLAPPED region{};
    region.OffsetHigh = 0x40000000;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &region)) return Appended::failed;
    LARGE_INTEGER end{};
    Appended appended = Appended::failed;
    if (SetFilePointerEx(file, LARGE_INTEGER{}, &end, FILE_END)) {
        DWORD written = 0;
        if (static_cast<std::uint64_t>(end.QuadPart) + count > limit)
            appended = Appended::no_room;
        else if (WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr) && written == count)
            appended = Appended::written;
    }
    UnlockFileEx(file, 0, 1, 0, &region);
    return appended;
}

void close_file(Handle file) { CloseHandle(file); }

std::uint64_t monotonic_us() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    const auto ticks = static_cast<std::uint64_t>(counter.QuadPart);
    const auto per_second = static_cast<std::uint64_t>(frequency.QuadPart);
    return ticks / per_second * 1000000 + ticks % per_second * 1000000 / per_second;
}

std::uint64_t wall_clock_ms() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t since_1601 = (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr std::uint64_t from_1601_to_1970 = 116444736000000000ULL;  // in 100 ns
    return (since_1601 - from_1601_to_1970) / 10000;
}

std::uint32_t process_id() { return GetCurrentProcessId(); }

void lock() {
    while (InterlockedCompareExchange(&lock_word, 1, 0) != 0) Sleep(0);
}

void unlock() { InterlockedExchange(&lock_word, 0); }

}  // namespace recorder_platform

}  // namespace media

// The recorder's entry point. Under the loader lock only what is safe there: it remembers its
// own module, and at unload closes the recording. The real library is loaded at the first call.
extern "C" BOOL WINAPI nlrec_entry(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        media::recorder_platform::remember_own_module(instance);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        media::recorder_unload();
    }
    return TRUE;
}
