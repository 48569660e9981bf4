// The "_logger" settings reader on arbitrary files, and the logger it sets up writing a few
// lines. The logger reads "_logger" from the current directory, so the target works in a
// directory of its own. Input: the whole of "_logger"; its bytes also serve as log text.
//
// Whatever the settings: the logger never fails to come up, writes "media.log" only when
// enabled, frames it with the opening and closing lines, and never lets it grow past the cap by
// more than one item and its prefix.

#include "fuzz/fuzz_check.h"
#include "log/file_logger.h"
#include "log/log_settings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace media {

namespace fs = std::filesystem;

namespace {

constexpr const char* log_name = "media.log";
constexpr std::size_t time_line_size = 24 + 1;  // the time text and its newline

void work_in_own_directory() {
    static bool done = false;
    if (done) return;
    std::random_device random;
    const fs::path dir = fs::temp_directory_path() / ("logger_fuzz." + std::to_string(random()));
    fs::create_directories(dir);
    fs::current_path(dir);
    done = true;
}

std::string file_text(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    work_in_own_directory();
    const std::string settings_text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream settings("_logger", std::ios::binary | std::ios::trunc);
        settings << settings_text;
    }
    std::error_code ignored;
    fs::remove(log_name, ignored);

    std::istringstream same_text(settings_text);
    const LogSettings settings = read_log_settings(same_text);

    std::size_t longest_item = 0;
    {
        const std::unique_ptr<Logger> logger(create_logger(log_name));
        FUZZ_CHECK(logger != nullptr);
        Logger& log = *logger;
        log.push_scope("fuzz");
        const std::string text = settings_text.substr(0, 200);
        longest_item = text.size();
        for (int level = -1; level <= 3; ++level)
            log.set_level(level) << "level " << level << ": " << text << ' ' << 3.5 << std::endl;
        log << log_base(16) << 255u << log_base(10) << std::flush << -7 << std::endl;
        log.push_scope(text);
        log.set_level(2) << std::endl;
        log.pop_scope();
        log.pop_scope();
    }

    const bool written = fs::exists(log_name);
    FUZZ_CHECK(written == settings.enabled);
    if (!written) return 0;
    const std::string log_text = file_text(log_name);
    FUZZ_CHECK(starts_with(log_text, "created: "));
    const std::size_t closing = log_text.rfind("closed: ");
    FUZZ_CHECK(closing != std::string::npos && closing + 8 + time_line_size == log_text.size());
    FUZZ_CHECK(log_text.back() == '\n');
    const std::uint64_t cap = log_cap_bytes(settings.max_size);
    const std::size_t opening = 9 + time_line_size;
    // At most one item and its prefix (level word, scope, ": ") beyond the cap.
    const std::size_t largest_step = 9 + longest_item + 2 + longest_item;
    if (cap < opening)
        FUZZ_CHECK(closing == opening);
    else
        FUZZ_CHECK(closing <= cap + largest_step);
    return 0;
}

}  // namespace media
