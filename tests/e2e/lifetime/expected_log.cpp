/*
 * Checks a log byte for byte against a template text. The template is loaded once with the
 * executable's path filled in, while its time marks stay in place and are resolved during each
 * comparison, so a time is checked for its shape and not its value. The log reader fetches the
 * bytes from an offset on, which lets a caller compare a whole log or only what was added.
 */
#include "tests/e2e/lifetime/expected_log.h"

#include <windows.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace media {

namespace {

constexpr char time_mark[] = "<TIME>";
constexpr char executable_mark[] = "<EXE>";
constexpr std::size_t time_mark_size = sizeof time_mark - 1;
// "Wed Dec 23 19:32:59 2026": letters, digits and separators in their places.
constexpr char time_shape[] = "aaa aaa 99 99:99:99 9999";
constexpr std::size_t time_size = sizeof time_shape - 1;

// Reads 24 characters without a bounds check, so the caller must first make sure that many remain.
bool is_time(const char* text) {
    for (std::size_t i = 0; i < time_size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool fits = time_shape[i] == 'a'   ? std::isalpha(c) != 0
                          : time_shape[i] == '9' ? std::isdigit(c) != 0
                                                 : c == static_cast<unsigned char>(time_shape[i]);
        if (!fits) return false;
    }
    return true;
}

}  // namespace

bool ExpectedLog::read(const char* file_name, const std::string& executable_path) {
    std::ifstream file(file_name, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file) return false;
    text_ = content.str();
    // The search resumes behind the inserted path, so a path that itself held the mark would not
    // be expanded again.
    for (std::size_t at = text_.find(executable_mark); at != std::string::npos;
         at = text_.find(executable_mark, at + executable_path.size()))
        text_.replace(at, sizeof executable_mark - 1, executable_path);
    return true;
}

bool ExpectedLog::matches(const char* data, std::size_t size) const {
    std::size_t at = 0;
    for (std::size_t i = 0; i < text_.size();) {
        if (text_.compare(i, time_mark_size, time_mark) == 0) {
            // The position never passes size, so the subtraction cannot wrap. A match moves 24
            // bytes on in the data but 6 in the template.
            if (size - at < time_size || !is_time(data + at)) return false;
            at += time_size;
            i += time_mark_size;
        } else {
            if (at == size || data[at] != text_[i]) return false;
            ++at;
            ++i;
        }
    }
    // Bytes left over after the template's end are a mismatch too.
    return at == size;
}

bool LogReader::read_from(std::size_t offset) {
    const HANDLE file = CreateFileA(file_name_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER file_size{};
    bool done = GetFileSizeEx(file, &file_size) && static_cast<unsigned long long>(file_size.QuadPart) >= offset;
    if (done) {
        size_ = static_cast<std::size_t>(file_size.QuadPart) - offset;
        // The buffer never shrinks, so after a shorter read only its first size_ bytes are
        // current.
        if (buffer_.size() < size_) buffer_.resize(size_);
        LARGE_INTEGER position{};
        position.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        done = SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
               (size_ == 0 || ReadFile(file, &buffer_[0], static_cast<DWORD>(size_), &got, nullptr)) && got == size_;
    }
    CloseHandle(file);
    return done;
}

}  // namespace media
