#include "log/log_file_buffer.h"

#include "platform/platform.h"

#include <cstring>
#include <new>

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
    if (!pending_) pending_.reset(new (std::nothrow) char[pending_capacity]);
    if (!pending_) return false;
    file_ = platform::open_as_sole_writer(file_name.c_str());
    if (!file_) return false;
    // Without room for the large buffer the file goes unbuffered: each flush is then still one
    // write, of the waiting text.
    if (std::setvbuf(file_, nullptr, _IOFBF, file_buffer_size) != 0) std::setvbuf(file_, nullptr, _IONBF, 0);
    written_ = 0;
    pending_size_ = 0;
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

void LogFileBuffer::append(const char* text, std::size_t count) {
    std::memcpy(pending_.get() + pending_size_, text, count);
    pending_size_ += count;
}

void LogFileBuffer::store_piece(const char* text, std::size_t count) {
    if (!crlf_) {
        append(text, count);
        return;
    }
    const char* const end = text + count;
    while (text < end) {
        const char* newline = static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
        if (!newline) {
            append(text, static_cast<std::size_t>(end - text));
            return;
        }
        append(text, static_cast<std::size_t>(newline - text));
        append("\r\n", 2);
        text = newline + 1;
    }
}

// What waits stays within the limit after each piece, and a piece at most doubles: the two
// always fit the room taken at open.
static_assert(pending_limit + 2 * store_piece_size <= LogFileBuffer::pending_capacity);

void LogFileBuffer::store(const char* text, std::size_t count) {
    while (count > 0 && !failed_) {
        const std::size_t piece = count < store_piece_size ? count : store_piece_size;
        store_piece(text, piece);
        text += piece;
        count -= piece;
        if (pending_size_ > pending_limit) sync();
    }
}

char* LogFileBuffer::room(std::size_t count) {
    if (!file_ || failed_ || count > pending_limit) return nullptr;
    if (pending_size_ + count > pending_limit) sync();
    return failed_ ? nullptr : pending_.get() + pending_size_;
}

bool LogFileBuffer::put_verbatim(const char* text, std::size_t count) {
    if (!file_ || failed_) return false;
    while (count > 0 && !failed_) {
        if (pending_size_ == pending_capacity) sync();
        const std::size_t room = pending_capacity - pending_size_;
        const std::size_t piece = count < room ? count : room;
        append(text, piece);
        text += piece;
        count -= piece;
    }
    if (pending_size_ > pending_limit) sync();
    return !failed_;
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
    if (pending_size_ == 0) return 0;
    failed_ = std::fwrite(pending_.get(), 1, pending_size_, file_) != pending_size_ || std::fflush(file_) != 0;
    written_ += pending_size_;
    pending_size_ = 0;
    return failed_ ? -1 : 0;
}

}  // namespace media
