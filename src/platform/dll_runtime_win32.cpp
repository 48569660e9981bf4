// What the statically linked C++ runtime of a DLL would otherwise keep after every unload. A host
// loads and unloads the module (and the module the fieldbus library) thousands of times in one
// process, so each load has to give back everything it took: thread-local storage slots,
// handles and memory.
//
// - Exception state: the runtime keeps it in emulated thread-local storage, which takes a TLS
//   slot (never freed) and a block of memory on the first exception of every load, and aborts
//   the process when that block cannot be allocated. A DLL built with this file is entered from
//   one thread at a time (its host's calls), so one state in the image serves every thread.
// - The unwinder's frame registry creates a semaphore at every load and never closes it, and so
//   do some mutexes of the runtime that are never destroyed. The DLL's imports of
//   CreateSemaphoreW and CloseHandle are routed through this file, and what the runtime created
//   and left open is closed once it has shut down.
// - The emergency pool for exceptions thrown without memory is given back at unload.
//
// All of that on a real unload only. When the process ends, its other threads (a library's
// background task among them) have been killed and may have held the heap's or the runtime's
// locks: then only the DLL's own detach runs (the module's logger writes its closing line), and
// the runtime's exit functions and the giving back are left to the end of the process.

#include <windows.h>

#include <cstddef>

namespace __gnu_cxx {
void __freeres() noexcept;
}

extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved);
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace media {
namespace {

// The layout of the C++ ABI's __cxa_eh_globals.
struct ExceptionState {
    void* caught_exceptions;
    unsigned int uncaught_exceptions;
};

ExceptionState exception_state;

// The runtime's semaphores still open: one a load from the frame registry, a few more from
// mutexes that are never destroyed. One created when the table is full stays open, as without it.
constexpr std::size_t tracked_capacity = 32;
HANDLE tracked_semaphores[tracked_capacity];

// kernel32's own function of that name: the DLL's import slots of the two below lead here.
template <class Function>
Function* kernel32_function(const char* name) {
    return reinterpret_cast<Function*>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

HANDLE WINAPI create_tracked_semaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count,
                                       LPCWSTR name) {
    const HANDLE semaphore = kernel32_function<decltype(CreateSemaphoreW)>("CreateSemaphoreW")(
        attributes, initial_count, maximum_count, name);
    if (semaphore) {
        for (HANDLE& slot : tracked_semaphores) {
            if (InterlockedCompareExchangePointer(&slot, semaphore, nullptr) == nullptr) break;
        }
    }
    return semaphore;
}

// Every CloseHandle of the DLL comes here (its import slot is routed too): a semaphore closed by
// the runtime leaves the table, so that its handle value, which may be reused, is never closed
// again.
BOOL WINAPI close_tracked_handle(HANDLE handle) {
    for (HANDLE& slot : tracked_semaphores) {
        if (InterlockedCompareExchangePointer(&slot, nullptr, handle) == handle) break;
    }
    return kernel32_function<decltype(CloseHandle)>("CloseHandle")(handle);
}

void close_tracked_semaphores() {
    for (HANDLE& slot : tracked_semaphores) {
        if (const HANDLE semaphore = InterlockedExchangePointer(&slot, nullptr)) close_tracked_handle(semaphore);
    }
}

}  // namespace
}  // namespace media

extern "C" {

void* __cxa_get_globals() noexcept { return &media::exception_state; }
void* __cxa_get_globals_fast() noexcept { return &media::exception_state; }

// The import slots that the DLL's code calls CreateSemaphoreW and CloseHandle through.
extern decltype(&CreateSemaphoreW) const create_semaphore_slot __asm__("__imp__CreateSemaphoreW@16");
decltype(&CreateSemaphoreW) const create_semaphore_slot = media::create_tracked_semaphore;
extern decltype(&CloseHandle) const close_handle_slot __asm__("__imp__CloseHandle@4");
decltype(&CloseHandle) const close_handle_slot = media::close_tracked_handle;

// The DLL's entry point, around the C runtime's: on unload, once the runtime has run its exit
// functions (static destructors, the frame registry's deregistration). At process exit (the
// reserved argument is not null) the DLL's own DllMain alone.
BOOL WINAPI dll_runtime_entry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && reserved) return DllMain(instance, reason, reserved);
    const BOOL result = DllMainCRTStartup(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH) {
        __gnu_cxx::__freeres();
        media::close_tracked_semaphores();
    }
    return result;
}

}  // extern "C"
