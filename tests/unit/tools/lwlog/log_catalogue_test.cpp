// Every message of the log's catalogue, written by the module's logger and read back by the
// analyser: each is recognised as itself, with the values it was written with.

#include "log/log_catalogue.h"
#include "log/file_logger.h"
#include "tests/unit/log/log_test_support.h"
#include "tools/lwlog/log_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace media {

namespace {

// One set of values for a whole run over the catalogue. Every message takes the members its fields
// ask for and ignores the rest.
struct FieldValues {
    const char* what;
    std::uint32_t id;
    std::uint16_t code;
    int number;
    std::string text;
};

// GoogleTest prints a parameter through this operator, so a failure shows the set's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const FieldValues& v) { return out << v.what; }

LogValue value_for(LogField field, const FieldValues& v) {
    switch (field) {
    case LogField::id: return log_value(v.id);
    case LogField::code: return log_value(v.code);
    case LogField::number: return log_value(v.number);
    case LogField::text: return log_value(v.text);
    case LogField::none: break;
    }
    // A field of kind none still yields an empty value, which keeps values[i] in step with
    // message.field(i).
    return {};
}

bool has_field(const LogMessage& message, LogField field) {
    for (std::size_t i = 0; i < message.field_count(); ++i)
        if (message.field(i) == field) return true;
    return false;
}

// The lines between the opening and the closing line, without their line ends.
std::vector<std::string> body_lines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        // A string stream does not translate line ends, so a "\r\n" log leaves the '\r' on the
        // line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // A log of fewer than two lines is returned whole, since the iterators would cross.
    if (lines.size() >= 2) lines = std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
    return lines;
}

class LogCatalogue : public InTempDirectory, public ::testing::WithParamInterface<FieldValues> {};

TEST_P(LogCatalogue, EveryMessageReadsBackAsItself) {
    const FieldValues& v = GetParam();
    write_file("_logger", "level=0\nenabled=true\n");
    {
        // The inner block destroys the logger before the file is read, so the closing line that
        // body_lines drops is already there.
        FileLogger log("media.log");
        for (const LogMessage& message : log_messages) {
            std::vector<LogValue> values;
            // The writer gets a bare pointer without a count, so there must be one value per
            // field, in field order.
            for (std::size_t i = 0; i < message.field_count(); ++i) values.push_back(value_for(message.field(i), v));
            LogScope scope(log, message.scope);
            // All messages go out at error level, whatever level the module gives them, so one
            // expected level serves for every line.
            write_log_message(log.set_level(level_error), message, values.data());
        }
    }
    const std::vector<std::string> lines = body_lines(read_file("media.log"));
    // Fatal, because the loop below indexes lines by catalogue position.
    ASSERT_EQ(lines.size(), log_message_count);
    for (std::size_t i = 0; i < log_message_count; ++i) {
        const LogMessage& message = log_messages[i];
        const LogLine line = parse_log_line(lines[i]);
        // Compares addresses: a line recognised as another entry with equal values still fails.
        EXPECT_EQ(line.message, &message) << lines[i] << ": " << line.reason;
        EXPECT_EQ(line.level, level_error) << lines[i];
        if (has_field(message, LogField::id)) {
            EXPECT_EQ(line.id, v.id) << lines[i];
        }
        if (has_field(message, LogField::code)) {
            EXPECT_EQ(line.code, v.code) << lines[i];
        }
        if (has_field(message, LogField::number)) {
            EXPECT_EQ(line.number, v.number) << lines[i];
        }
        if (has_field(message, LogField::text)) {
            EXPECT_EQ(line.text, v.text) << lines[i];
        }
    }
}

// Zeros and an empty text equal what a line without those fields reports, so the other two sets
// show that values are really taken from the line.
INSTANTIATE_TEST_SUITE_P(Values, LogCatalogue,
                         ::testing::Values(FieldValues{"zeros_and_empty", 0, 0, 0, ""},
                                           FieldValues{"largest", UINT32_MAX, UINT16_MAX, INT_MAX,
                                                       "C:\\Program Files\\plant 7\\lwconfig.lwc"},
                                           FieldValues{"negative", 7, 200, INT_MIN + 1, "nvo Temp"}),
                         [](const ::testing::TestParamInfo<FieldValues>& param_info) {
                             // GoogleTest builds the test name from this, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(param_info.param.what);
                         });

}  // namespace

}  // namespace media
