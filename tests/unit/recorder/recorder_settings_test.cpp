#include "recorder/recorder_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace media {
namespace {

RecorderSettings parse(const std::string& text) { return parse_recorder_settings(text.data(), text.size()); }

TEST(RecorderSettings, WithoutTheFileOnlyForwardsToTheDefaultLibrary) {
    const RecorderSettings settings = parse_recorder_settings(nullptr, 0);
    EXPECT_FALSE(settings.record);
    EXPECT_STREQ(settings.library, recorder_default_library);
}

TEST(RecorderSettings, ReadsEachKey) {
    const struct {
        const char* text;
        const char* library;
        bool record;
        std::uint64_t max_bytes;
        unsigned bad_line;
    } cases[] = {
        {"", recorder_default_library, true, 16u << 20, 0},
        {"library=C:\\Vendor\\NL210_32.DLL\r\n", "C:\\Vendor\\NL210_32.DLL", true, 16u << 20, 0},
        {"  library = real.dll  \nrecord = off\n", "real.dll", false, 16u << 20, 0},
        {"; comment\n# comment\n\nmax_size=1\nrecord=on", recorder_default_library, true, 1u << 20, 0},
        {"max_size=0\n", recorder_default_library, true, 0, 0},
        {"max_size=4096\n", recorder_default_library, true, 16u << 20, 1},
        {"max_size=1MB\n", recorder_default_library, true, 16u << 20, 1},
        {"record=yes\nrecord=off\n", recorder_default_library, false, 16u << 20, 1},
        {"Library=x.dll\n", recorder_default_library, true, 16u << 20, 1},
        {"library=\n", recorder_default_library, true, 16u << 20, 1},
        {"record=off\nlibrary\n", recorder_default_library, false, 16u << 20, 2},
    };
    for (const auto& c : cases) {
        const RecorderSettings settings = parse(c.text);
        EXPECT_STREQ(settings.library, c.library) << c.text;
        EXPECT_EQ(settings.record, c.record) << c.text;
        EXPECT_EQ(settings.max_bytes, c.max_bytes) << c.text;
        EXPECT_EQ(settings.bad_line, c.bad_line) << c.text;
    }
}

TEST(RecorderSettings, RefusesAPathTooLongToLoad) {
    const RecorderSettings settings = parse("library=" + std::string(recorder_path_capacity, 'x') + "\n");
    EXPECT_STREQ(settings.library, recorder_default_library);
    EXPECT_EQ(settings.bad_line, 1u);
}

}  // namespace
}  // namespace media
