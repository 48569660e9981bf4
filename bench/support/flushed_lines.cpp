/*
 * Holds one file open from construction to destruction and passes each line on unchanged, adding
 * no line feed; a failed open throws, so write always has a writer.
 */
#include "bench/support/flushed_lines.h"

#include "platform/platform.h"

#include <stdexcept>

namespace media {

FlushedLines::FlushedLines(const std::string& file_name) : file_(platform::open_as_sole_writer(file_name.c_str())) {
    if (file_ == platform::no_writer) throw std::runtime_error("cannot create " + file_name);
}

FlushedLines::~FlushedLines() { platform::close_writer(file_); }

void FlushedLines::write(const std::string& line) { platform::write_whole(file_, line.data(), line.size()); }

}  // namespace media
