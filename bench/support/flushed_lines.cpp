#include "bench/support/flushed_lines.h"

#include <stdexcept>

namespace media {

FlushedLines::FlushedLines(const std::string& file_name) : file_(std::fopen(file_name.c_str(), "wb")) {
    if (!file_) throw std::runtime_error("cannot create " + file_name);
}

FlushedLines::~FlushedLines() { std::fclose(file_); }

void FlushedLines::write(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

}  // namespace media
