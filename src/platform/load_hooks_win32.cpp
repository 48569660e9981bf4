#include "platform/platform.h"

#include <windows.h>

// The module's entry point: the process-attach and process-detach notifications. Success is
// reported for every reason, whatever happened.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        media::media_process_attach();
    else if (reason == DLL_PROCESS_DETACH)
        media::media_process_detach();
    return TRUE;
}
