#pragma once
// Reading "lwconfig.lwc" line by line. The file is opened in binary mode in every build, so that
// all builds see the same bytes (a Ctrl-Z is data); the readers themselves drop a CR before the LF.

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace media {

// Reads up to and including the next line feed into `line`, without the LF and a CR just before it.
// True only when a line feed ended the line; false at end of input (what was collected before it
// is left in `line`, a CR included) or on a failed read. Reads no further than the line.
bool read_line(std::istream& in, std::string& line);

// The lines of the rest of a stream, read in blocks: the loader's reader, which costs a search for
// the line feed per line instead of a character-by-character copy. It reads ahead of the lines it
// gives; when it is destroyed it puts a seekable stream back right after the last line it gave,
// so that a reader that stops early leaves the rest of the stream unread.
class LineBlocks {
public:
    static constexpr std::size_t default_block_size = 64 * 1024;
    explicit LineBlocks(std::istream& in, std::size_t block_size = default_block_size);
    ~LineBlocks();
    LineBlocks(const LineBlocks&) = delete;
    LineBlocks& operator=(const LineBlocks&) = delete;

    // The next line that a line feed ends, without the LF and a CR just before it, as read_line
    // gives it. The view is valid until the next call. False at end of input (an unended last
    // line is not given) or on a failed read.
    bool next(std::string_view& line);

private:
    std::istream& in_;
    std::size_t block_size_;
    std::unique_ptr<char[]> block_;
    std::size_t start_ = 0;  // the unread part of the block
    std::size_t end_ = 0;
    std::string straddling_;  // a line begun in an earlier block
};

}  // namespace media
