/*
 * Refills the block and puts together the lines that the inline reader cannot take: those that
 * cross a block's end, exceed the longest length kept or lack a line feed. begin_ and consumed_
 * move together, so stream offsets stay right over any number of refills.
 */
#include "tools/lwlog/line_source.h"

#include <cstring>

namespace media {

namespace {

constexpr std::size_t block_size = 1 << 20;

std::string_view without_cr(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

LineSource::LineSource(std::istream& in, std::size_t max_line)
    : in_(in), max_line_(max_line), block_(new char[block_size]) {}

bool LineSource::fill() {
    if (at_end_) return false;
    // Overwrites the block, so it is called only when all of it has been taken.
    in_.read(block_.get(), static_cast<std::streamsize>(block_size));
    begin_ = 0;
    end_ = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) failed_ = true;
    // A short last read also ends the stream, but its bytes still count.
    if (!in_) at_end_ = true;
    return end_ > 0;
}

bool LineSource::next_across_blocks(std::string_view& line) {
    carry_.clear();
    truncated_ = false;
    line_start_ = consumed_;
    bool collected = false;
    for (;;) {
        if (begin_ == end_ && !fill()) break;
        collected = true;
        const char* start = block_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const void* lf = std::memchr(start, '\n', available);
        const std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : available;
        const std::size_t taken = lf ? length + 1 : length;
        begin_ += taken;
        consumed_ += taken;
        if (lf && carry_.empty() && !truncated_ && length <= max_line_) {
            ended_by_newline_ = true;
            line = without_cr(std::string_view(start, length));
            return true;
        }
        // With max_line_ 10 and 8 characters carried, a piece of 5 adds 2 and the line is
        // truncated.
        const std::size_t room = max_line_ - carry_.size();
        if (length > room) truncated_ = true;
        carry_.append(start, length < room ? length : room);
        if (lf) {
            ended_by_newline_ = true;
            line = without_cr(carry_);
            return true;
        }
    }
    if (!collected) return false;
    ended_by_newline_ = false;
    // Without a line feed, a final CR stays in the line.
    line = carry_;
    return true;
}

}  // namespace media
