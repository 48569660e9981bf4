/*
 * Gives the tools their console, interrupt, library and file queries on Windows. catch_interrupt
 * records the calling thread and installs a handler, which the system runs on a thread of its own;
 * the two sides meet in the interlocked flag and in the thread handle that lets the handler end a
 * waiting read. File identity comes from the volume serial number and file index, so two spellings
 * of one path compare equal.
 */
#include "platform/tool_platform.h"

#include <windows.h>

namespace media {

namespace platform {

namespace {

volatile LONG interrupt_seen = 0;
HANDLE catching_thread = nullptr;

BOOL WINAPI note_interrupt(DWORD) {
    InterlockedExchange(&interrupt_seen, 1);
    // A console read that the catching thread waits in ends as at end of input.
    using CancelFunction = BOOL(WINAPI*)(HANDLE);
    // Looked up at run time, so that the program needs no import of it; where kernel32 does not
    // export it, only the flag is set.
    const auto cancel = reinterpret_cast<CancelFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CancelSynchronousIo")));
    if (cancel && catching_thread) cancel(catching_thread);
    // TRUE marks the event as handled, so the default handler, which would end the process on
    // Ctrl-C, is not reached.
    return TRUE;
}

bool file_identity(const std::string& name, BY_HANDLE_FILE_INFORMATION& information) {
    // Access 0 asks for attributes only, so a file that another process holds for writing can
    // still be identified. FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened as well.
    const HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return known;
}

}  // namespace

std::size_t console_columns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    // The visible window counts, not the scroll buffer behind it. Both edges are inclusive: 0 to
    // 79 makes 80 columns.
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

void catch_interrupt() {
    // GetCurrentThread returns a pseudo handle that means whichever thread uses it, which in the
    // handler would be the wrong one. The duplicate is a real handle, made before the handler is
    // installed so that the first Ctrl-C finds it.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &catching_thread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    SetConsoleCtrlHandler(note_interrupt, TRUE);
}

// Exchanging 0 for 0 changes nothing and serves as an atomic read.
bool interrupted() { return InterlockedCompareExchange(&interrupt_seen, 0, 0) != 0; }

void clear_interrupt() { InterlockedExchange(&interrupt_seen, 0); }

std::string library_load_error() {
    // Read before anything else here, since a later system call may overwrite the thread's error
    // code.
    const DWORD code = GetLastError();
    char text[512] = {};
    // IGNORE_INSERTS leaves placeholders such as %1 as they are, because no arguments are passed
    // for them. If no message is found, length is 0 and only the error number remains.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) --length;
    return std::string(text, length) + " (error " + std::to_string(code) + ")";
}

void* loaded_library(const char* file_name) {
    HMODULE module = nullptr;
    // Flags of 0 make the call add a reference, which free_library later drops.
    return GetModuleHandleExA(0, file_name, &module) ? module : nullptr;
}

std::string current_directory() {
    char path[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, path);
    // A directory too long for the buffer returns the size needed instead, and the answer is then
    // empty.
    return length < MAX_PATH ? std::string(path, length) : std::string();
}

bool same_file(const std::string& first, const std::string& second) {
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    return file_identity(first, a) && file_identity(second, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

SharedRead read_shared(const std::string& path, std::uint64_t offset, std::size_t count) {
    SharedRead read;
    // Sharing must include writing, or the open fails while a writer has the file; sharing
    // deletion lets that writer rename or delete it meanwhile.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return read;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info)) {
        read.opened = true;
        // The high half moves up 32 bits: high 1 and low 2 give 0x100000002.
        read.identity = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        read.size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        LARGE_INTEGER position{};
        position.QuadPart = static_cast<LONGLONG>(offset);
        if (offset < read.size && SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) {
            // At most the bytes up to the size just read are requested: size 100, offset 90 and
            // count 50 give 10.
            read.data.resize(count < read.size - offset ? count : static_cast<std::size_t>(read.size - offset));
            DWORD got = 0;
            if (!ReadFile(file, &read.data[0], static_cast<DWORD>(read.data.size()), &got, nullptr)) got = 0;
            // Cuts the text to the bytes that arrived, fewer if the file shrank in between and
            // none if the read failed.
            read.data.resize(got);
        }
    }
    CloseHandle(file);
    return read;
}

}  // namespace platform

}  // namespace media
