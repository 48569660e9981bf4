#include "config/line_reader.h"

#include <cstring>

namespace media {

namespace {

// The length of a line without the CR that may come before its LF.
std::size_t without_cr(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
}

}  // namespace

bool read_line(std::istream& in, std::string& line) {
    line.clear();
    std::getline(in, line);
    if (!in.good()) return false;
    line.resize(without_cr(line));
    return true;
}

LineBlocks::LineBlocks(std::istream& in, std::size_t block_size)
    : in_(in), block_size_(block_size), block_(new char[block_size]) {}

LineBlocks::~LineBlocks() {
    if (start_ == end_) return;
    in_.clear(in_.rdstate() & std::ios_base::badbit);
    in_.seekg(-static_cast<std::streamoff>(end_ - start_), std::ios_base::cur);
}

bool LineBlocks::next(std::string_view& line) {
    straddling_.clear();
    for (;;) {
        const char* begin = block_.get() + start_;
        const std::size_t left = end_ - start_;
        if (const void* found = std::memchr(begin, '\n', left)) {
            const char* lf = static_cast<const char*>(found);
            start_ += static_cast<std::size_t>(lf - begin) + 1;
            if (straddling_.empty()) {
                line = std::string_view(begin, static_cast<std::size_t>(lf - begin));
            } else {
                straddling_.append(begin, lf);
                line = straddling_;
            }
            line = line.substr(0, without_cr(line));
            return true;
        }
        straddling_.append(begin, left);
        start_ = end_ = 0;
        if (!in_.good()) return false;
        in_.read(block_.get(), static_cast<std::streamsize>(block_size_));
        end_ = static_cast<std::size_t>(in_.gcount());
        if (end_ == 0) return false;
    }
}

}  // namespace media
