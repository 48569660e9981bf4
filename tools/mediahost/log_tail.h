#pragma once
// The lines that the module appends to "media.log" while mediahost runs a command: the log is
// read from where the last command's lines ended, whole lines only, its opening and closing
// lines left out.

#include <cstdint>
#include <string>
#include <vector>

namespace media {

class LogTail {
public:
    // Begins at the file's end as it is now: lines of an earlier run that a silent logger left
    // alone are not this session's.
    explicit LogTail(std::string file_name);

    // The lines completed since the last call, without their line ends.
    std::vector<std::string> new_lines();

    // The file's size now; 0 when it cannot be read.
    std::uint64_t size() const;

private:
    std::string file_name_;
    std::uint64_t consumed_ = 0;
};

}  // namespace media
