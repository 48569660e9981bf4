#pragma once
// What the logger tests share: a fresh current directory per test, whole-file reads, and the
// frame of a log (opening and closing lines with their time).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace media {

// Runs each test in a new empty directory as the current directory, removed afterwards.
class InTempDirectory : public ::testing::Test {
protected:
    InTempDirectory();
    ~InTempDirectory() override;

private:
    std::filesystem::path previous_;
    std::filesystem::path directory_;
};

void write_file(const std::string& name, const std::string& bytes);
std::string read_file(const std::string& name);
bool file_exists(const std::string& name);

// The text as the log stores it: each '\n' as this platform's newline.
std::string stored(const std::string& text);

// True for "Thu Dec 04 09:07:03 2003" and any other 24-character time of that shape.
bool is_time_text(const std::string& text);

// Checks that the stored log opens with "created: " and a time and ends with "closed: " and a
// time, and compares everything between with the expected lines (written with '\n').
::testing::AssertionResult log_body_is(const std::string& log, const std::string& expected_body);

}  // namespace media
