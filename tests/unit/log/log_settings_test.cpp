#include "log/log_settings.h"
#include "log/file_logger.h"
#include "tests/unit/log/log_test_support.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace media {

namespace {

enum class SettingsFile { missing, directory, file };

struct SettingsCase {
    const char* what;
    SettingsFile kind;
    std::string content;
    int threshold;
    int max_size;
    bool enabled;
};

std::ostream& operator<<(std::ostream& out, const SettingsCase& c) { return out << c.what; }

const SettingsCase settings_cases[] = {
    {"no settings file", SettingsFile::missing, "", 2, 0, false},
    {"settings file unreadable", SettingsFile::directory, "", 2, 0, false},
    {"empty file", SettingsFile::file, "", 2, 1, true},
    {"only enabled=false", SettingsFile::file, "enabled=false\n", 2, 1, false},
    {"all three", SettingsFile::file, "level=0\nmax_size=3\nenabled=true\n", 0, 3, true},
    {"any order, DOS line ends, no final newline", SettingsFile::file, "enabled=ON\r\nmax_size=7\r\nlevel=1", 1, 7,
     true},
    {"CR before LF is not part of the value", SettingsFile::file, "enabled=on\r\nlevel=0\r\n", 0, 1, true},
    {"lone CR at the end stays in the value", SettingsFile::file, "level=0\nenabled=on\r", 0, 1, false},
    {"enabled=0", SettingsFile::file, "enabled=0\n", 2, 1, false},
    {"enabled=off", SettingsFile::file, "enabled=off\n", 2, 1, false},
    {"enabled=OFF", SettingsFile::file, "enabled=OFF\n", 2, 1, false},
    {"enabled=FALSE", SettingsFile::file, "enabled=FALSE\n", 2, 1, false},
    {"enabled=no reads as 0", SettingsFile::file, "enabled=no\n", 2, 1, false},
    {"enabled=True is no keyword", SettingsFile::file, "enabled=True\n", 2, 1, false},
    {"enabled=1", SettingsFile::file, "enabled=1\n", 2, 1, true},
    {"enabled=TRUE", SettingsFile::file, "enabled=TRUE\n", 2, 1, true},
    {"enabled=2 keeps the fallback", SettingsFile::file, "enabled=2\n", 2, 1, true},
    {"enabled=-1 keeps the fallback", SettingsFile::file, "enabled=-1\n", 2, 1, true},
    {"trailing blank after true", SettingsFile::file, "enabled=true \n", 2, 1, false},
    {"spaces around the equals sign", SettingsFile::file, "enabled =   true\n", 2, 1, true},
    {"a tab after the equals sign stays", SettingsFile::file, "enabled=\ttrue\nlevel=\t0\n", 0, 1, false},
    {"nothing but spaces after the equals sign", SettingsFile::file, "level=   \nmax_size=\n", 2, 1, true},
    {"comment line", SettingsFile::file, ";level=0\n", 2, 1, true},
    {"blank before the semicolon is no comment", SettingsFile::file, "  ;level=0\n", 0, 1, true},
    {"first line with the key decides", SettingsFile::file, "level\nlevel=0\n", 2, 1, true},
    {"key anywhere in the line", SettingsFile::file, "xlevel=4\n", 4, 1, true},
    {"other lines are passed over", SettingsFile::file, "[logger]\nfile=x\nlevel=1\n", 1, 1, true},
    {"number with a suffix", SettingsFile::file, "max_size=10MB\n", 2, 10, true},
    {"no digits reads as 0", SettingsFile::file, "level=abc\n", 0, 1, true},
    {"plus sign", SettingsFile::file, "level=+1\n", 1, 1, true},
    {"negative numbers keep the fallbacks", SettingsFile::file, "level=-1\nmax_size=-5\n", 2, 1, true},
    {"huge number saturates", SettingsFile::file, "level=99999999999\n", INT_MAX, 1, true},
    {"max_size=0", SettingsFile::file, "level=0\nmax_size=0\n", 0, 0, true},
    // A Ctrl-Z ends the file, as text mode reads it.
    {"Ctrl-Z before the level line", SettingsFile::file, "\x1a\nlevel=1\n", 2, 1, true},
    {"Ctrl-Z inside a line ends the file there", SettingsFile::file,
     "level=0\x1a"
     "1\nmax_size=5\n",
     0, 1, true},
    {"a line cut by a Ctrl-Z keeps its CR", SettingsFile::file, "level=0\nenabled=on\r\x1a\n", 0, 1, false},
};

class LogSettingsTest : public InTempDirectory, public ::testing::WithParamInterface<SettingsCase> {};

void prepare_settings(const SettingsCase& c) {
    if (c.kind == SettingsFile::directory)
        std::filesystem::create_directory("_logger");
    else if (c.kind == SettingsFile::file)
        write_file("_logger", c.content);
}

TEST_P(LogSettingsTest, ReadsSettingsAndActsOnThem) {
    const SettingsCase& c = GetParam();
    prepare_settings(c);

    std::ifstream settings_file("_logger", std::ios::binary);
    const LogSettings settings = settings_file.is_open() ? read_log_settings(settings_file) : silent_log_settings;
    settings_file.close();
    EXPECT_EQ(settings.threshold, c.threshold);
    EXPECT_EQ(settings.max_size, c.max_size);
    EXPECT_EQ(settings.enabled, c.enabled);

    const std::string old_log = "a log of an earlier load\n";
    write_file("media.log", old_log);
    {
        FileLogger logger("media.log");
        logger.push_scope("T");
        for (int level = 0; level <= 3; ++level) logger.set_level(level) << level << std::endl;
    }

    if (!c.enabled) {
        EXPECT_EQ(read_file("media.log"), old_log);
        return;
    }
    const char* const lines[] = {"info:    T: 0\n", "warning: T: 1\n", "error:   T: 2\n", "default: T: 3\n"};
    std::string expected;
    for (int level = 0; level <= 3 && c.max_size > 0; ++level)
        if (level >= c.threshold) expected += lines[level];
    EXPECT_TRUE(log_body_is(read_file("media.log"), expected));
}

INSTANTIATE_TEST_SUITE_P(SettingsFiles, LogSettingsTest, ::testing::ValuesIn(settings_cases),
                         [](const ::testing::TestParamInfo<SettingsCase>& param_info) {
                             return "case" + std::to_string(param_info.index);
                         });

TEST_F(InTempDirectory, NoSettingsFileCreatesNoLog) {
    {
        FileLogger logger("media.log");
        logger.set_level(2) << "x" << std::endl;
    }
    EXPECT_FALSE(file_exists("media.log"));
}

TEST_F(InTempDirectory, EachLoadEmptiesTheLogOfTheLastOne) {
    write_file("_logger", "level=0\n");
    for (const char* text : {"first load", "second"}) {
        FileLogger logger("media.log");
        logger.push_scope("T");
        logger.set_level(0) << text << std::endl;
    }
    EXPECT_TRUE(log_body_is(read_file("media.log"), "info:    T: second\n"));
}

TEST(ReadSetting, EveryLookupStartsAtTheTopOfTheFile) {
    std::istringstream file("max_size=4\nlevel=1\n");
    EXPECT_EQ(read_setting(file, "level"), "1");
    EXPECT_EQ(read_setting(file, "nothing"), "");
    EXPECT_EQ(read_setting(file, "max_size"), "4");
}

TEST(ReadSetting, KeepsTextAfterTheValue) {
    std::istringstream file("level= 3 # three  \n");
    EXPECT_EQ(read_setting(file, "level"), "3 # three  ");
}

TEST(LogCap, MegabytesUpTo4095AboveThatTheLargest32BitCount) {
    EXPECT_EQ(log_cap_bytes(0), 0u);
    EXPECT_EQ(log_cap_bytes(1), 1048576u);
    EXPECT_EQ(log_cap_bytes(4095), 4095ull * 1048576u);
    EXPECT_EQ(log_cap_bytes(4096), 4294967295u);
    EXPECT_EQ(log_cap_bytes(INT_MAX), 4294967295u);
}

}  // namespace

}  // namespace media
