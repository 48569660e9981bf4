#pragma once
// Reading "lwconfig.lwc" line by line, as a text-mode stream of the Windows runtime reads it: a CR
// before the LF belongs to the line end, and the first Ctrl-Z (0x1A) ends the input. The file is
// opened in binary mode in every build and these readers do both, so that all builds read the
// same lines.

#include "config/byte_search.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace media {

// The end-of-file mark of text mode: input ends at it, wherever it stands.
constexpr char end_of_text_mark = '\x1a';

enum class LineEnd {
    line_feed,     // a line feed ended the line
    end_of_input,  // the stream ended, or a read failed, before a line feed
    end_mark,      // a Ctrl-Z ended the input: the line is the text before it
};

// Reads the next line, without its LF and a CR just before it. At a Ctrl-Z the stream is left
// right after the mark and at its end (eofbit set), so that nothing more is read from it.
LineEnd read_text_line(std::istream& in, std::string& line);

// Reads up to and including the next line feed into `line`, without the LF and a CR just before it.
// True only when a line feed ended the line; false at end of input (what was collected before it
// is left in `line`, a CR included), at a Ctrl-Z or on a failed read. Reads no further than the line.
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
    // gives it. The view is valid until the next call. False at end of input or at a Ctrl-Z (the
    // line it cuts is not given: no line feed ended it) or on a failed read.
    bool next(std::string_view& line) {
        // The usual line, whole in the block: inline. Any other (one that runs into the next block,
        // the block's end, a Ctrl-Z, the mark already met) is the call's.
        const char* const begin = block_.get() + start_;
        const char* const limit = block_.get() + filled_;
        const char* const found = find_either(begin, limit, '\n', end_of_text_mark);
        if (found == limit || *found != '\n') return next_across_blocks(line);
        const std::size_t length = static_cast<std::size_t>(found - begin);
        start_ += length + 1;
        line = std::string_view(begin, length != 0 && found[-1] == '\r' ? length - 1 : length);
        return true;
    }
    // The bytes of the lines given so far, their line ends included.
    std::uint64_t consumed() const { return read_ - (filled_ - start_); }

private:
    bool next_across_blocks(std::string_view& line);

    std::istream& in_;
    std::size_t block_size_;
    std::unique_ptr<char[]> block_;
    std::size_t start_ = 0;   // the unread part of the block; at a Ctrl-Z, the mark's position
    std::size_t filled_ = 0;  // what was read into the block
    bool at_mark_ = false;
    std::uint64_t read_ = 0;  // bytes read from the stream
    std::string straddling_;  // a line begun in an earlier block
};

}  // namespace media
