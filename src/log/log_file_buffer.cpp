#include "log/log_file_buffer.h"

#include <cstring>

namespace media {

namespace {

// A line longer than this goes out in parts rather than holding ever more memory.
constexpr std::size_t pending_limit = 64 * 1024;
// Room for any waiting text up to the limit and one more item, so that a flush is one write.
constexpr std::size_t file_buffer_size = 2 * pending_limit;

}  // namespace

bool LogFileBuffer::open(const std::string& file_name) {
    close();
    // Binary in every build: the newline translation is ours, so that the count stays exact.
    file_ = std::fopen(file_name.c_str(), "wb");
    if (!file_)
        return false;
    std::setvbuf(file_, nullptr, _IOFBF, file_buffer_size);
    written_ = 0;
    pending_.clear();
    failed_ = false;
    return true;
}

void LogFileBuffer::close() {
    if (!file_)
        return;
    sync();
    std::fclose(file_);
    file_ = nullptr;
}

void LogFileBuffer::store(const char* text, std::size_t count) {
    if (!crlf_) {
        pending_.append(text, count);
    } else {
        const char* const end = text + count;
        while (text < end) {
            const char* newline = static_cast<const char*>(std::memchr(text, '\n', end - text));
            if (!newline) {
                pending_.append(text, end);
                break;
            }
            pending_.append(text, newline);
            pending_.append("\r\n", 2);
            text = newline + 1;
        }
    }
    if (pending_.size() > pending_limit)
        sync();
}

LogFileBuffer::int_type LogFileBuffer::overflow(int_type c) {
    if (!file_ || failed_)
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        const char character = traits_type::to_char_type(c);
        store(&character, 1);
    }
    return traits_type::not_eof(c);
}

std::streamsize LogFileBuffer::xsputn(const char* text, std::streamsize count) {
    return put(text, static_cast<std::size_t>(count)) ? count : 0;
}

int LogFileBuffer::sync() {
    if (!file_ || failed_)
        return -1;
    if (pending_.empty())
        return 0;
    failed_ = std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() || std::fflush(file_) != 0;
    written_ += pending_.size();
    pending_.clear();
    return failed_ ? -1 : 0;
}

}  // namespace media
