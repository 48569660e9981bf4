#pragma once
// An expected "media.log", or the part of one that a step adds: its bytes as the module writes
// them, with two placeholders: <TIME> for the 24-character time of the opening and closing lines,
// <EXE> for the full path of the host's executable.

#include <cstddef>
#include <string>

namespace media {

class ExpectedLog {
public:
    // Reads the expected text from a file; false when it cannot be read.
    bool read(const char* file_name, const std::string& executable_path);
    bool matches(const char* data, std::size_t size) const;
    const std::string& text() const { return text_; }

private:
    std::string text_;  // <EXE> already replaced
};

// A reader of "media.log" that the module holds open, into a buffer it keeps: reading takes no
// memory of the process once the buffer has grown to the log's size.
class LogReader {
public:
    explicit LogReader(const char* file_name) : file_name_(file_name) {}
    // The bytes from the offset to the end of the file; false when it cannot be read.
    bool read_from(std::size_t offset);
    const char* data() const { return buffer_.data(); }
    std::size_t size() const { return size_; }

private:
    const char* file_name_;
    std::string buffer_;
    std::size_t size_ = 0;
};

}  // namespace media
