#include "tools/mediahost/log_tail.h"

#include "log/log_format.h"
#include "tools/lwlog/log_line.h"

#include <fstream>

namespace media {

LogTail::LogTail(std::string file_name) : file_name_(std::move(file_name)), consumed_(size()) {}

std::uint64_t LogTail::size() const {
    std::ifstream log(file_name_, std::ios::binary | std::ios::ate);
    const std::streamoff end = log ? static_cast<std::streamoff>(log.tellg()) : 0;
    return end > 0 ? static_cast<std::uint64_t>(end) : 0;
}

std::vector<std::string> LogTail::new_lines() {
    std::vector<std::string> lines;
    std::ifstream log(file_name_, std::ios::binary);
    if (!log) return lines;
    log.seekg(0, std::ios::end);
    const std::streamoff size = log.tellg();
    // A log shorter than what was read is a new one: the module was loaded again.
    if (size < 0 || static_cast<std::uint64_t>(size) < consumed_) consumed_ = 0;
    log.seekg(static_cast<std::streamoff>(consumed_));
    // Read through the stream, which turns a failing read (a directory in the log's place) into
    // a failed state instead of an exception.
    std::string text;
    char chunk[4096];
    while (log.read(chunk, sizeof chunk) || log.gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(log.gcount()));
    std::size_t begin = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!is_frame_line(line, log_opening_prefix) && !is_frame_line(line, log_closing_prefix))
            lines.push_back(std::move(line));
        begin = end + 1;
    }
    consumed_ += begin;
    return lines;
}

}  // namespace media
