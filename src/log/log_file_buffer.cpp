#include "log/log_file_buffer.h"

#include "platform/platform.h"

#include <cstring>
#include <new>

namespace media {

namespace {

// Text is taken in pieces that stay within the limit even when every byte is a newline that
// becomes CR LF, so the waiting text never passes twice the limit.
constexpr std::size_t store_piece_size = LogFileBuffer::pending_limit / 2;

}  // namespace

bool LogFileBuffer::open(const std::string& file_name) {
    close();
    // The newline translation is ours, so that the count stays exact. No second writer may open
    // the log while it is open: emptying it under a running host, and writing into each other's
    // lines, would leave neither log readable.
    if (!pending_) pending_.reset(new (std::nothrow) char[pending_capacity]);
    if (!pending_) return false;
    file_ = platform::open_as_sole_writer(file_name.c_str());
    if (file_ == platform::no_writer) return false;
    written_ = 0;
    pending_size_ = 0;
    failed_ = false;
    return true;
}

bool LogFileBuffer::close() {
    if (file_ == platform::no_writer) return false;
    sync();
    // The handle is gone whatever the close answers; a failure means the last bytes were lost.
    if (!platform::close_writer(file_)) failed_ = true;
    file_ = platform::no_writer;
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
static_assert(LogFileBuffer::pending_limit + 2 * store_piece_size <= LogFileBuffer::pending_capacity);

void LogFileBuffer::store(const char* text, std::size_t count) {
    while (count > 0 && !failed_) {
        const std::size_t piece = count < store_piece_size ? count : store_piece_size;
        store_piece(text, piece);
        text += piece;
        count -= piece;
        if (pending_size_ > pending_limit) sync();
    }
}

bool LogFileBuffer::put_verbatim(const char* text, std::size_t count) {
    if (!writable()) return false;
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
    if (!writable()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        const char character = traits_type::to_char_type(c);
        store(&character, 1);
    }
    return traits_type::not_eof(c);
}

std::streamsize LogFileBuffer::xsputn(const char* text, std::streamsize count) {
    return put(text, static_cast<std::size_t>(count)) ? count : 0;
}

int LogFileBuffer::sync() { return write_waiting() ? 0 : -1; }

}  // namespace media
