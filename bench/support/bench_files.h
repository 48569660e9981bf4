#pragma once
// Files of a benchmark run: a scratch directory that becomes the current directory (the module
// reads "_logger" and "lwconfig.lwc" and writes "media.log" there), and helpers around them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace media {

class Logger;

// Makes an empty directory for this run and enters it; removes it again on destruction.
// MEDIA_BENCH_DIR names the parent directory (default: the system's temporary directory).
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

void write_file(const std::string& name, const std::string& text);
std::string read_file(const std::string& name, std::uintmax_t from = 0);

// The whole file read in blocks of 64 KiB with the C library's fread; the bytes read.
std::size_t read_in_blocks(const std::string& name);

// Writes "_logger" with these settings and makes the module's logger on "media.log" from it, as
// a load of the module does.
std::unique_ptr<Logger> make_file_logger(const std::string& settings);

// Logging at info with a cap that a benchmark never reaches.
constexpr const char* log_everything = "level=0\nmax_size=4095\nenabled=true\n";
// Logging off, the normal setting of a plant.
constexpr const char* log_off = "enabled=false\n";

// The lines of a text, each with its line end.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace media
