// A stand-in NL210_32.DLL whose background task is a real thread running the library's own code,
// and whose NLBacktaskStop fails, leaving the thread running, while a file "task_stuck" lies in the
// current directory. Unloading the library under the running thread crashes the host.

#include "platform/export.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <unistd.h>
#endif

namespace {

constexpr std::uint16_t stop_refused = 61;

std::atomic<bool> task_running{false};
std::atomic<bool> stop_wanted{false};
std::atomic<unsigned long> task_ticks{0};

void pause_a_moment() {
#ifdef _WIN32
    Sleep(1);
#else
    usleep(1000);
#endif
}

// The task works the heap, as a real one does, so that a thread killed at process exit may well
// have held the heap's lock.
void run_task() {
    while (!stop_wanted.load()) {
        std::free(std::malloc(64 + task_ticks % 4096));
        if (++task_ticks % 16 == 0) pause_a_moment();
    }
}

#ifdef _WIN32
HANDLE task_thread = nullptr;
DWORD WINAPI task_main(LPVOID) {
    run_task();
    return 0;
}
bool start_thread() {
    task_thread = CreateThread(nullptr, 0, task_main, nullptr, 0, nullptr);
    return task_thread != nullptr;
}
void join_thread() {
    WaitForSingleObject(task_thread, INFINITE);
    CloseHandle(task_thread);
}
#else
pthread_t task_thread;
void* task_main(void*) {
    run_task();
    return nullptr;
}
bool start_thread() { return pthread_create(&task_thread, nullptr, task_main, nullptr) == 0; }
void join_thread() { pthread_join(task_thread, nullptr); }
#endif

bool stop_is_refused() {
    std::FILE* marker = std::fopen("task_stuck", "rb");
    if (!marker) return false;
    std::fclose(marker);
    return true;
}

}  // namespace

MEDIA_C_EXPORT std::uint8_t NLInitMemory() { return 0; }
MEDIA_C_EXPORT std::uint16_t NLFreeMemory() { return 0; }
MEDIA_C_EXPORT std::uint16_t NLCallbackInstFree(std::uint32_t) { return 0; }
MEDIA_C_EXPORT std::uint16_t NLConfigLoad(const char*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}
MEDIA_C_EXPORT std::uint16_t NLConfigUnload() { return 0; }
MEDIA_C_EXPORT std::uint8_t NLIsConfigLoaded() { return 1; }
MEDIA_C_EXPORT std::uint16_t NLGateMark(const char*, std::uint32_t, std::uint32_t, std::uint32_t) { return 0; }
MEDIA_C_EXPORT std::uint16_t NLDoConvert(std::uint32_t) { return 0; }
MEDIA_C_EXPORT std::uint16_t NLDrvOpen(std::uint32_t) { return 0; }
MEDIA_C_EXPORT std::uint16_t NLDrvClose() { return 0; }
MEDIA_C_EXPORT std::uint8_t NLIsDrvOpened() { return 1; }

// A task still running from an earlier start is taken on as it is.
MEDIA_C_EXPORT std::uint16_t NLBacktaskLaunch(std::uint32_t, std::uint32_t, std::uint32_t) {
    if (task_running.load()) return 0;
    stop_wanted = false;
    if (!start_thread()) return 1;
    task_running = true;
    return 0;
}

MEDIA_C_EXPORT std::uint16_t NLBacktaskStop() {
    if (stop_is_refused()) return stop_refused;
    stop_wanted = true;
    join_thread();
    task_running = false;
    return 0;
}

MEDIA_C_EXPORT std::uint8_t NLIsBacktaskLaunched() { return task_running.load() ? 1 : 0; }
