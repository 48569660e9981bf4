/*
 * Gives a benchmark run a directory of its own and handles the files in it. ScratchDir moves the
 * whole process there, and the other functions open plain names, so it has to be constructed
 * before them for their files to land inside. make_file_logger builds on write_file, because the
 * settings must be on disk before the logger is created.
 */
#include "bench/support/bench_files.h"

#include "log/file_logger.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace media {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& name) : previous_(fs::current_path()) {
    const char* parent = std::getenv("MEDIA_BENCH_DIR");
    path_ = (parent && *parent ? fs::path(parent) : fs::temp_directory_path()) /
            ("media-bench-" + name + "-" + std::to_string(std::random_device{}()));
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // Leave first: Windows does not remove a directory that is a process's current one. The
    // error_code overloads keep the destructor from throwing.
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

void write_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here makes a failed open or a full disk show as an exception instead of a short
    // file.
    if (!out.flush()) throw std::runtime_error("cannot write " + name);
}

std::string read_file(const std::string& name, std::uintmax_t from) {
    std::ifstream in(name, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t read_in_blocks(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return 0;
    static char block[64 * 1024];
    std::size_t bytes = 0;
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes += got;
    std::fclose(file);
    return bytes;
}

std::unique_ptr<Logger> make_file_logger(const std::string& settings) {
    write_file("_logger", settings);
    return std::unique_ptr<Logger>(create_logger("media.log"));
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The line feed stays with its line: "a\nb" gives "a\n" and "b", and empty text gives no
        // lines.
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

}  // namespace media
