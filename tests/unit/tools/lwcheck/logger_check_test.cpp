/*
 * Tests the checker of the logger's settings file from two sides: the settings it arrives at, and
 * its warnings for lines that look right but act differently. The check helper passes text and a
 * file name to check_logger, and findings reduces the diagnostics to places such as W1:9. The
 * places are compared in full, the wording only for the first warning of a case.
 */
#include "tools/lwcheck/logger_check.h"

#include <gtest/gtest.h>

#include <sstream>

namespace media {

namespace {

// "W3:9 words of the message" for each warning.
std::vector<std::string> findings(const LoggerCheck& check) {
    std::vector<std::string> found;
    for (const Diagnostic& d : check.diagnostics)
        found.push_back("W" + std::to_string(d.line) + ":" + std::to_string(d.column));
    return found;
}

// The default name is one that draws no warning itself, so the findings come from the text alone.
LoggerCheck check(const std::string& text, const std::string& name = "_logger") {
    std::istringstream in(text);
    return check_logger(in, name);
}

TEST(LoggerCheck, ReadsWhatTheModuleReads) {
    // An empty file shows the defaults: threshold 2, size 1, enabled. A level of -1 leaves the
    // threshold at 2, while a size of 0 is taken as it stands. The blank after "true" is part of
    // the value and switches logging off.
    const struct {
        const char* text;
        int threshold;
        int max_size;
        bool enabled;
    } cases[] = {
        {"", 2, 1, true},
        {"level=0\nmax_size=3\nenabled=off\n", 0, 3, false},
        {"enabled=true \n", 2, 1, false},
        {"level=-1\r\nmax_size=0\r\n", 2, 0, true},
    };
    for (const auto& c : cases) {
        const LoggerCheck r = check(c.text);
        EXPECT_EQ(r.settings.threshold, c.threshold) << c.text;
        EXPECT_EQ(r.settings.max_size, c.max_size) << c.text;
        EXPECT_EQ(r.settings.enabled, c.enabled) << c.text;
    }
}

TEST(LoggerCheck, WarnsOfEachNearMiss) {
    // Warnings about a value point at it: "level=" has 6 characters, so its value starts at column
    // 7. The size is in megabytes, and 5000 of them are 5242880000 bytes, more than the 4294967295
    // that 32 bits hold.
    const struct {
        const char* title;
        // A key counts wherever it stands in a line, so "loglevel=0" sets the level from column 4.
        // Only a ";" in the first column makes a comment, and of two lines for one key the first
        // counts.
        std::string text;
        std::vector<std::string> places;
        const char* words;  // of the first warning
    } cases[] = {
        {"clean", "level=0\nmax_size=10\nenabled=true\n", {}, ""},
        {"megabytes written out", "max_size=10MB\n", {}, ""},
        {"key in other case", "Level=0\n", {"W1:1"}, "takes 2"},
        {"trailing blank on a switch", "enabled=true \n", {"W1:9"}, "as false, not true"},
        {"CR of a last line without LF", "enabled=on\r", {"W1:9"}, "as false, not true"},
        {"yes is no true", "enabled=yes\n", {"W1:9"}, "as false, not true"},
        {"another number", "enabled=2\n", {"W1:9"}, "as true"},
        {"a unit the module does not know", "max_size=1GB\n", {"W1:10"}, "as 1"},
        {"a fraction", "max_size=0.5\n", {"W1:10"}, "as 0"},
        {"a word for a level", "level=error\n", {"W1:7"}, "as 0"},
        {"level above error", "level=3\n", {"W1:7"}, "no line but"},
        {"cap beyond 32 bits", "max_size=5000\n", {"W1:10"}, "4294967295"},
        {"no value", "level=\n", {"W1:7"}, "no value"},
        {"no equals sign first", "level\nlevel=0\n", {"W1:1", "W2:1"}, "no \"=\""},
        {"indented comment", " ;level=0\n", {"W1:3"}, "no comment"},
        {"hash is no comment", "# level=0\n", {"W1:3"}, "only with a \";\""},
        {"key inside a word", "loglevel=0\n", {"W1:4"}, "anywhere in a line"},
        {"set twice", "level=0\nlevel=2\n", {"W2:1"}, "only line 1"},
        {"comment is no near-miss", ";Level=0\n;enabled=yes\n", {}, ""},
        {"Ctrl-Z before a setting", "max_size=1\n\x1a\nlevel=0\n", {"W2:1"}, "ends the file"},
        {"Ctrl-Z inside a value",
         "level=0\x1a"
         "1\n",
         {"W1:8"},
         "ends the file"},
        {"Ctrl-Z at the end does no harm", "level=0\n\x1a\r\n", {}, ""},
    };
    for (const auto& c : cases) {
        const LoggerCheck r = check(c.text);
        EXPECT_EQ(findings(r), c.places) << c.title;
        // Cases without findings have no first message to look at.
        if (!r.diagnostics.empty()) {
            EXPECT_NE(r.diagnostics[0].message.find(c.words), std::string::npos)
                << c.title << ": " << r.diagnostics[0].message;
        }
    }
}

TEST(LoggerCheck, WarnsOfAFileTheModuleNeverOpens) {
    // Line and column 0 mark a finding about the file as a whole. Only a name close to the
    // expected one is reported; one quite unlike it passes.
    EXPECT_EQ(findings(check("level=0\n", "dir/_logger.txt")), (std::vector<std::string>{"W0:0"}));
    EXPECT_TRUE(check("level=0\n", "dir/_logger").diagnostics.empty());
    EXPECT_TRUE(check("level=0\n", "copy-of-settings").diagnostics.empty());
}

TEST(LoggerCheck, DescribesTheSettings) {
    // The size is turned into bytes: 1 becomes 1024 times 1024, or 1048576.
    EXPECT_EQ(describe_log_settings({0, 1, true}), "logging on, level 0 (info: every line), cap 1048576 bytes");
    EXPECT_EQ(describe_log_settings({2, 0, true}), "logging on, level 2 (error: errors only), cap 0 bytes");
    EXPECT_NE(describe_log_settings({2, 1, false}).find("logging off"), std::string::npos);
}

}  // namespace

}  // namespace media
