#pragma once
// The floor under logging: the same bytes as the same lines, each written and flushed straight to
// a file, with nothing between the caller and the C library's file.

#include <cstdio>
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

    // One write of the line, then a flush: one system call per line.
    void write(const std::string& line);
    void write(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) write(line);
    }

private:
    std::FILE* file_;
};

}  // namespace media
