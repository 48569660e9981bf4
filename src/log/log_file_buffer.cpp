#include "log/log_file_buffer.h"

#include "platform/platform.h"

#include <cstring>

namespace media {

namespace {

// Waiting text beyond this goes to the file at once.
constexpr std::size_t pending_limit = log_line_part_size;
// Text is taken in pieces that stay within the limit even when every byte is a newline that
// becomes CR LF, so the waiting text never passes twice the limit.
constexpr std::size_t store_piece_size = pending_limit / 2;
// Room for the most that can wait, so that a flush is one write.
constexpr std::size_t file_buffer_size = 2 * pending_limit;

}  // namespace

bool LogFileBuffer::open(const std::string& file_name) {
    close();
    // Binary in every build: the newline translation is ours, so that the count stays exact.
    // No second writer may open the log while it is open: emptying it under a running host, and
    // writing into each other's lines, would leave neither log readable.
    file_ = platform::open_as_sole_writer(file_name.c_str());
    if (!file_) return false;
    // Without room for the large buffer the file goes unbuffered: each flush is then still one
    // write, of the waiting text.
    if (std::setvbuf(file_, nullptr, _IOFBF, file_buffer_size) != 0) std::setvbuf(file_, nullptr, _IONBF, 0);
    written_ = 0;
    pending_.clear();
    failed_ = false;
    return true;
}

bool LogFileBuffer::close() {
    if (!file_) return false;
    sync();
    // The stream is gone after fclose whatever it answers; a failure means the last bytes were lost.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

void LogFileBuffer::store_piece(const char* text, std::size_t count) {
    if (!crlf_) {
        pending_.append(text, count);
        return;
    }
    const char* const end = text + count;
    while (text < end) {
        const char* newline = static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
        if (!newline) {
            pending_.append(text, end);
            return;
        }
        pending_.append(text, newline);
        pending_.append("\r\n", 2);
        text = newline + 1;
    }
}

void LogFileBuffer::store(const char* text, std::size_t count) {
    while (count > 0 && !failed_) {
        const std::size_t piece = count < store_piece_size ? count : store_piece_size;
        store_piece(text, piece);
        text += piece;
        count -= piece;
        if (pending_.size() > pending_limit) sync();
    }
}

LogFileBuffer::int_type LogFileBuffer::overflow(int_type c) {
    if (!file_ || failed_) return traits_type::eof();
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
    if (!file_ || failed_) return -1;
    if (pending_.empty()) return 0;
    failed_ = std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() || std::fflush(file_) != 0;
    written_ += pending_.size();
    pending_.clear();
    return failed_ ? -1 : 0;
}

}  // namespace media
