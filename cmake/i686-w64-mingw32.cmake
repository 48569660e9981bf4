# Cross build of the 32-bit Windows binaries with mingw-w64: the module, the simulator, the tools
# and the end-to-end test programs. The win32 thread model: its statically linked runtime takes no
# thread-local storage when a DLL is loaded, where the posix model's takes a TLS slot at every load
# and never gives it back, and a process has only 1,088 of them. (Its C++ library has no
# std::thread or std::mutex: threads are the Windows API's.)
set(MEDIA_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/i686-w64-mingw32-common.cmake)
