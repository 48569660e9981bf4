#pragma once
// The stream buffer under the log: keeps the line being written in memory and hands it to the
// system in one write call when the stream is flushed (no C runtime buffer between, so the line
// is in the system's hands when the flush returns), stores each '\n' as the platform's newline, and
// counts the bytes as stored so that the size cap never has to ask the file where it is. The
// memory for waiting text is taken once, when the file is opened: storing text never allocates,
// so a host that has run out of memory still gets its lines whole.

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>

namespace media {

// Windows keeps text files with CR LF line ends; the count of stored bytes includes the CR.
#if defined(_WIN32)
constexpr bool log_newline_is_crlf = true;
#else
constexpr bool log_newline_is_crlf = false;
#endif

// The newline that the module's log stores, for code that knows it writes that log.
constexpr const char* log_newline = log_newline_is_crlf ? "\r\n" : "\n";
constexpr std::size_t log_newline_size = log_newline_is_crlf ? 2 : 1;

// A line longer than this is stored in parts of it: the buffer never holds much more, and the
// size cap, checked before every part, is passed by at most one part.
constexpr std::size_t log_line_part_size = 64 * 1024;

class LogFileBuffer final : public std::streambuf {
public:
    explicit LogFileBuffer(bool crlf) : crlf_(crlf) {}
    ~LogFileBuffer() override { close(); }
    LogFileBuffer(const LogFileBuffer&) = delete;
    LogFileBuffer& operator=(const LogFileBuffer&) = delete;

    // Creates the file or empties it; false when it cannot be opened for writing, another writer
    // holds it open, or there is no memory for the waiting text.
    bool open(const std::string& file_name);
    // Writes what waits and closes the file; false when any of it did not reach the file.
    bool close();

    // Bytes stored since the file was opened: those written and those still waiting.
    std::uint64_t position() const { return written_ + pending_size_; }
    // Memory held for text waiting to be written, whatever length the lines had.
    std::size_t held_bytes() const { return pending_ ? pending_capacity : 0; }

    // Stores the text as xsputn does, without the call through the stream; false when the buffer
    // takes nothing more (no file, or a write failed).
    bool put(const char* text, std::size_t count) {
        if (!writable()) return false;
        store(text, count);
        return true;
    }
    // Stores text that the caller knows to hold no '\n', in one copy.
    bool put_verbatim(const char* text, std::size_t count);
    // Stores the platform's newline.
    bool put_newline() { return put_verbatim(newline(), newline_size()); }
    const char* newline() const { return crlf_ ? "\r\n" : "\n"; }
    std::size_t newline_size() const { return crlf_ ? 2 : 1; }
    // Room for this many bytes that the caller writes straight into the waiting text, with no
    // '\n' among them but the platform's newline; null when the buffer takes nothing more or
    // the count does not fit. What was written counts as stored once it is committed. There is
    // always room for room_slack bytes more, which the caller may overwrite with anything.
    // Inline: the line's path runs cold after each write call, and a call is one more code line.
    char* room(std::size_t count) {
        if (!writable() || count > pending_limit) return nullptr;
        if (pending_size_ + count > pending_limit) sync();
        return failed_ ? nullptr : pending_.get() + pending_size_;
    }
    void commit(std::size_t count) { pending_size_ += count; }
    // Hands what waits to the file, as sync does, without the call through the stream buffer:
    // after the system call every return up the chain starts cold, so the line's own path keeps
    // that chain short, and the counts are settled before the call, so that nothing after it
    // waits for this object's fields. False when the buffer takes nothing (no file, or a write
    // failed).
    bool write_waiting() {
        if (!writable()) return false;
        const std::size_t count = pending_size_;
        if (count == 0) return true;
        written_ += count;
        pending_size_ = 0;
        failed_ = !platform::write_whole(file_, pending_.get(), count);
        return !failed_;
    }

    // Waiting text beyond this goes to the file at once.
    static constexpr std::size_t pending_limit = log_line_part_size;
    static constexpr std::size_t room_slack = 16;
    // Room for what may wait: the limit past which text goes to the file, and two store pieces.
    static constexpr std::size_t pending_capacity = 2 * pending_limit;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool writable() const { return file_ != platform::no_writer && !failed_; }
    void store(const char* text, std::size_t count);
    void store_piece(const char* text, std::size_t count);
    void append(const char* text, std::size_t count);

    platform::WriterHandle file_ = platform::no_writer;
    bool crlf_;
    std::unique_ptr<char[]> pending_;  // as it will be stored, newlines translated
    std::size_t pending_size_ = 0;
    std::uint64_t written_ = 0;
    bool failed_ = false;  // a write to the file failed: nothing more is taken
};

static_assert(LogFileBuffer::pending_limit + LogFileBuffer::room_slack <= LogFileBuffer::pending_capacity,
              "room's slack lies within the waiting text's memory");

}  // namespace media
