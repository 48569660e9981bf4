// A DLL that imports what Windows XP SP3 lacks: the import check must name it.
#define _WIN32_WINNT 0x0600
#include <windows.h>

__declspec(dllexport) HANDLE vista_semaphore(void) { return CreateSemaphoreExW(NULL, 0, 1, NULL, 0, SYNCHRONIZE); }
