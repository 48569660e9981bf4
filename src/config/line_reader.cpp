#include "config/line_reader.h"

#include "config/byte_search.h"

#include <cstring>

namespace media {

namespace {

// The length of a line without the CR that may come before its LF.
std::size_t without_cr(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
}

}  // namespace

LineEnd read_text_line(std::istream& in, std::string& line) {
    line.clear();
    std::getline(in, line);
    const bool line_fed = in.good();
    const std::size_t mark = line.find(end_of_text_mark);
    if (mark != std::string::npos) {
        // What the line read took beyond the mark is given back, so the stream stands right after it.
        const std::size_t beyond = line.size() - mark - 1 + (line_fed ? 1 : 0);
        in.clear(in.rdstate() & std::ios_base::badbit);
        if (beyond > 0) in.seekg(-static_cast<std::streamoff>(beyond), std::ios_base::cur);
        in.setstate(std::ios_base::eofbit);
        line.resize(mark);
        return LineEnd::end_mark;
    }
    if (!line_fed) return LineEnd::end_of_input;
    line.resize(without_cr(line));
    return LineEnd::line_feed;
}

bool read_line(std::istream& in, std::string& line) { return read_text_line(in, line) == LineEnd::line_feed; }

LineBlocks::LineBlocks(std::istream& in, std::size_t block_size)
    : in_(in), block_size_(block_size), block_(new char[block_size]) {}

LineBlocks::~LineBlocks() {
    if (start_ == filled_) return;
    in_.clear(in_.rdstate() & std::ios_base::badbit);
    in_.seekg(-static_cast<std::streamoff>(filled_ - start_), std::ios_base::cur);
}

bool LineBlocks::next_across_blocks(std::string_view& line) {
    straddling_.clear();
    // The input ends at the mark; the line it cuts has no line feed and is not given.
    if (at_mark_) return false;
    for (;;) {
        const char* begin = block_.get() + start_;
        const char* limit = block_.get() + filled_;
        const char* found = find_either(begin, limit, '\n', end_of_text_mark);
        if (found != limit && *found == '\n') {
            start_ += static_cast<std::size_t>(found - begin) + 1;
            if (straddling_.empty()) {
                line = std::string_view(begin, static_cast<std::size_t>(found - begin));
            } else {
                straddling_.append(begin, found);
                line = straddling_;
            }
            line = line.substr(0, without_cr(line));
            return true;
        }
        if (found != limit) {
            start_ = static_cast<std::size_t>(found - block_.get());
            at_mark_ = true;
            return false;
        }
        straddling_.append(begin, limit);
        start_ = filled_ = 0;
        if (!in_.good()) return false;
        in_.read(block_.get(), static_cast<std::streamsize>(block_size_));
        filled_ = static_cast<std::size_t>(in_.gcount());
        read_ += filled_;
        if (filled_ == 0) return false;
    }
}

}  // namespace media
