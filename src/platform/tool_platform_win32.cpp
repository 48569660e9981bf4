#include "platform/tool_platform.h"

#include <windows.h>

namespace media {

namespace platform {

namespace {

volatile LONG interrupt_seen = 0;

BOOL WINAPI note_interrupt(DWORD) {
    InterlockedExchange(&interrupt_seen, 1);
    return TRUE;
}

}  // namespace

std::size_t console_columns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

void catch_interrupt() { SetConsoleCtrlHandler(note_interrupt, TRUE); }

bool interrupted() { return InterlockedCompareExchange(&interrupt_seen, 0, 0) != 0; }

SharedRead read_shared(const std::string& path, std::uint64_t offset, std::size_t count) {
    SharedRead read;
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return read;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info)) {
        read.opened = true;
        read.identity = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        read.size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        LARGE_INTEGER position{};
        position.QuadPart = static_cast<LONGLONG>(offset);
        if (offset < read.size && SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) {
            read.data.resize(count < read.size - offset ? count : static_cast<std::size_t>(read.size - offset));
            DWORD got = 0;
            if (!ReadFile(file, &read.data[0], static_cast<DWORD>(read.data.size()), &got, nullptr)) got = 0;
            read.data.resize(got);
        }
    }
    CloseHandle(file);
    return read;
}

}  // namespace platform

}  // namespace media
