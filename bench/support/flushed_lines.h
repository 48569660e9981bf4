#pragma once
// The floor under logging: the same bytes as the same lines, each handed straight to the system's
// own write call, as the module's log writes them, with no formatting and no C runtime buffer.

#include "platform/platform.h"

#include <string>
#include <vector>

namespace media {

class FlushedLines {
public:
    // Creates or empties the file.
    explicit FlushedLines(const std::string& file_name);
    ~FlushedLines();
    FlushedLines(const FlushedLines&) = delete;
    FlushedLines& operator=(const FlushedLines&) = delete;

    // One system call per line.
    void write(const std::string& line);
    void write(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) write(line);
    }

private:
    platform::WriterHandle file_;
};

}  // namespace media
