// A DLL built with the DLL runtime of the module and the simulator that notes, in
// "dll_runtime_probe.txt" in the current directory, what its detach runs: its own DllMain (at an
// unload or at process exit) and the runtime's exit functions (a static destructor).

#include <windows.h>

#include <cstdio>

namespace {

void note(const char* what) {
    if (std::FILE* file = std::fopen("dll_runtime_probe.txt", "ab")) {
        std::fputs(what, file);
        std::fclose(file);
    }
}

struct NotedAtDestruction {
    ~NotedAtDestruction() { note("static destructor\n"); }
} noted_at_destruction;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH) note(reserved ? "detach at process exit\n" : "detach at unload\n");
    return TRUE;
}
