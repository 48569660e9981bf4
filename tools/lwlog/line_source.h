#pragma once
// Reads a stream line by line in large blocks, for logs of any size: memory stays bounded by the
// block and the longest line kept, whatever the length of the log.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace media {

class LineSource {
public:
    // Lines longer than max_line are kept only up to it; the rest is skipped.
    explicit LineSource(std::istream& in, std::size_t max_line = 64 * 1024);

    // The next line without its line feed and a carriage return before it. False at the end.
    // The view is valid until the next call. A line that lies whole in the block is taken here,
    // inline, as almost every line is.
    bool next(std::string_view& line) {
        if (begin_ != end_) {
            const char* start = block_.get() + begin_;
            const void* lf = std::memchr(start, '\n', end_ - begin_);
            const std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : 0;
            if (lf && length <= max_line_) {
                truncated_ = false;
                line_start_ = consumed_;
                ended_by_newline_ = true;
                begin_ += length + 1;
                consumed_ += length + 1;
                line = std::string_view(start, length > 0 && start[length - 1] == '\r' ? length - 1 : length);
                return true;
            }
        }
        return next_across_blocks(line);
    }

    // Hands each line that lies whole in the block from here on to take(line, offset), as next()
    // would return it, and stops at the first that does not; next() goes on from there. The loop
    // keeps its place in registers, where next() keeps it in the object for every line.
    template <class Take>
    void take_lines_in_block(Take&& take) {
        const char* const block_start = block_.get() + begin_;
        const char* const block_end = block_.get() + end_;
        const char* start = block_start;
        while (start != block_end) {
            const void* lf = std::memchr(start, '\n', static_cast<std::size_t>(block_end - start));
            if (!lf) break;
            const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
            if (length > max_line_) break;
            take(std::string_view(start, length > 0 && start[length - 1] == '\r' ? length - 1 : length),
                 consumed_ + static_cast<std::uint64_t>(start - block_start));
            start += length + 1;
        }
        const auto taken = static_cast<std::size_t>(start - block_start);
        begin_ += taken;
        consumed_ += taken;
    }

    bool ended_by_newline() const { return ended_by_newline_; }  // of the line just returned
    bool truncated() const { return truncated_; }                // the line was longer than max_line
    bool read_failed() const { return failed_; }                 // the stream broke, not just ended
    std::uint64_t line_start() const { return line_start_; }     // offset of the line in the stream
    std::uint64_t consumed() const { return consumed_; }         // bytes taken so far, line ends included

private:
    bool fill();
    bool next_across_blocks(std::string_view& line);

    std::istream& in_;
    std::size_t max_line_;
    std::unique_ptr<char[]> block_;  // not cleared: only what was read is looked at
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::string carry_;  // a line that runs across blocks
    std::uint64_t consumed_ = 0;
    std::uint64_t line_start_ = 0;
    bool ended_by_newline_ = false;
    bool truncated_ = false;
    bool failed_ = false;
    bool at_end_ = false;
};

}  // namespace media
