#include "tests/unit/log/log_test_support.h"

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

namespace media {

namespace fs = std::filesystem;

InTempDirectory::InTempDirectory() : previous_(fs::current_path()) {
    std::mt19937_64 random(std::random_device{}() ^ static_cast<unsigned long long>(
                                                        std::chrono::steady_clock::now().time_since_epoch().count()));
    do {
        std::ostringstream name;
        name << "log_tests_" << std::hex << random();
        directory_ = fs::temp_directory_path() / name.str();
    } while (!fs::create_directory(directory_));
    fs::current_path(directory_);
}

InTempDirectory::~InTempDirectory() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
}

void write_file(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

std::string read_file(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool file_exists(const std::string& name) { return fs::exists(name); }

std::string stored(const std::string& text) {
#if defined(_WIN32)
    std::string result;
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
#else
    return text;
#endif
}

bool is_time_text(const std::string& text) {
    static const std::string weekdays = "Sun Mon Tue Wed Thu Fri Sat ";
    static const std::string months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ";
    const std::string shape = "www mmm 99 99:99:99 9999";
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool separator = shape[i] == ' ' || shape[i] == ':';
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (separator ? text[i] != shape[i] : shape[i] == '9' && !digit) return false;
    }
    const auto word_at = [](const std::string& words, const std::string& word) {
        const std::size_t at = words.find(word + ' ');
        return at != std::string::npos && at % 4 == 0;
    };
    return word_at(weekdays, text.substr(0, 3)) && word_at(months, text.substr(4, 3));
}

::testing::AssertionResult log_body_is(const std::string& log, const std::string& expected_body) {
    const std::string newline = stored("\n");
    const std::string opening = "created: ";
    const std::string closing = "closed: ";
    const std::size_t opening_size = opening.size() + 24 + newline.size();
    const std::size_t closing_size = closing.size() + 24 + newline.size();
    if (log.size() < opening_size + closing_size)
        return ::testing::AssertionFailure() << "log too short for its frame: [" << log << "]";
    const std::string first = log.substr(0, opening_size);
    const std::string last = log.substr(log.size() - closing_size);
    if (first.compare(0, opening.size(), opening) != 0 || !is_time_text(first.substr(opening.size(), 24)) ||
        first.substr(opening.size() + 24) != newline)
        return ::testing::AssertionFailure() << "bad opening line: [" << first << "]";
    if (last.compare(0, closing.size(), closing) != 0 || !is_time_text(last.substr(closing.size(), 24)) ||
        last.substr(closing.size() + 24) != newline)
        return ::testing::AssertionFailure() << "bad closing line: [" << last << "]";
    const std::string body = log.substr(opening_size, log.size() - opening_size - closing_size);
    if (body != stored(expected_body))
        return ::testing::AssertionFailure() << "body [" << body << "] expected [" << stored(expected_body) << "]";
    return ::testing::AssertionSuccess();
}

}  // namespace media
