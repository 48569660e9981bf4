// resource_probe MODULE: prints the module's string table block of language 1049 (strings 0 to
// 15, one "string N: TEXT" line each) and its version resource ("file version: a.b.c.d",
// "FileVersion: TEXT", "ProductVersion: TEXT"). The module is loaded as a data file only.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr WORD string_language = 1049;

// Returns false only when the block is missing; empty strings still count as found.
bool print_strings(HMODULE module) {
    // Strings 0 to 15 make block 1 of the string table.
    HRSRC block = FindResourceExA(module, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(1), string_language);
    if (!block) {
        std::printf("no string table in language %u\n", string_language);
        return false;
    }
    const auto* data = static_cast<const WCHAR*>(LockResource(LoadResource(module, block)));
    const DWORD size_in_chars = SizeofResource(module, block) / sizeof(WCHAR);
    DWORD at = 0;
    // Each string is a length word followed by that many UTF-16 units, with no terminator. An
    // empty string is just a zero length: for the words 0, 2, 'O', 'K', string 0 is empty, string
    // 1 is "OK", and at moves from 0 to 1 to 4.
    for (int id = 0; id < 16; ++id) {
        // Past the end of the block the length reads as 0, so a short block still gives all 16
        // lines.
        const WORD length = at < size_in_chars ? data[at] : 0;
        ++at;
        std::string text;
        for (WORD i = 0; i < length && at < size_in_chars; ++i, ++at)
            text += data[at] < 128 ? static_cast<char>(data[at]) : '?';
        std::printf("string %d: %s\n", id, text.c_str());
    }
    return true;
}

bool print_version(const char* file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(file, &ignored);
    if (size == 0) {
        std::printf("no version resource\n");
        return false;
    }
    std::string info(size, '\0');
    if (!GetFileVersionInfoA(file, 0, size, &info[0])) return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The query returns a pointer into info, so nothing is freed and info must outlive its use.
    // Each DWORD packs two numbers: 0x00020001 prints as 2.1.
    if (VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed)
        std::printf("file version: %u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwFileVersionMS)},
                    unsigned{LOWORD(fixed->dwFileVersionMS)}, unsigned{HIWORD(fixed->dwFileVersionLS)},
                    unsigned{LOWORD(fixed->dwFileVersionLS)});
    for (const char* key : {"FileVersion", "ProductVersion"}) {
        char* text = nullptr;
        // The eight hex digits select one language and code page. A key not found under them just
        // prints no line and leaves the result true.
        const std::string path = std::string("\\StringFileInfo\\040904B0\\") + key;
        if (VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) && text)
            std::printf("%s: %s\n", key, text);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: resource_probe MODULE\n");
        return 2;
    }
    HMODULE module = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        std::fprintf(stderr, "resource_probe: cannot load %s\n", argv[1]);
        return 2;
    }
    const bool strings = print_strings(module);
    FreeLibrary(module);
    // Run even when the strings failed, so that the output shows both parts. It opens the file by
    // name and does not need the module handle.
    const bool version = print_version(argv[1]);
    return strings && version ? 0 : 1;
}
