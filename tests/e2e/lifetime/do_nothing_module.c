/* The baseline of the lifetime tests: a DLL without any runtime whose entry point does nothing.
   What a process keeps from loading and unloading it is the system's own cost of a load. */
#include <windows.h>

BOOL WINAPI do_nothing_entry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
