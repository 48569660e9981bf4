// The dump test against a plain reading of its rule, on every length with one wrong character in
// every place and on random texts near a dump: the runs of sixteen and the table of pairs must
// agree with the rule wherever a wrong character stands.

#include "tools/lwlog/dump_text.h"
#include "tests/unit/tools/lwlog/log_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace media {

namespace {

std::string dump_of(std::size_t bytes, std::mt19937& random) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
        if (i > 0) text += ' ';
        text += digits[random() % 16];
        text += digits[random() % 16];
    }
    return text;
}

// Each is the character that stands in for a right one, where a digit or a blank belongs.
const char wrong_characters[] = {'g', 'A', 'F', '/', ':', '`', ' ', '0', 'a', '\0', '\x80', '\xb0', '\xff', '\t'};

TEST(DumpText, OneWrongCharacterIsFoundWhereverItStands) {
    std::mt19937 random(7);
    for (std::size_t bytes = 1; bytes <= 16; ++bytes) {
        const std::string dump = dump_of(bytes, random);
        ASSERT_TRUE(is_dump_text(dump)) << dump;
        for (std::size_t at = 0; at < dump.size(); ++at)
            for (const char c : wrong_characters) {
                std::string edited = dump;
                edited[at] = c;
                EXPECT_EQ(is_dump_text(edited), plain_is_dump(edited)) << '"' << edited << '"';
            }
    }
}

TEST(DumpText, LengthsThatNoDumpHas) {
    std::mt19937 random(11);
    const std::string longest = dump_of(16, random);
    for (std::size_t size = 0; size <= longest.size() + 3; ++size) {
        const std::string text = (longest + " 00 00").substr(0, size);
        EXPECT_EQ(is_dump_text(text), size % 3 == 2 && size <= longest.size()) << '"' << text << '"';
    }
}

TEST(DumpText, AgreesWithThePlainRuleOnRandomTexts) {
    std::mt19937 random(2024);
    const char alphabet[] = "0123456789abcdefABCDEFg :\x7f\xc3";
    for (int round = 0; round < 200000; ++round) {
        std::string text = dump_of(1 + random() % 16, random);
        for (auto edits = random() % 3; edits > 0; --edits) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
            case 1: text.erase(at, 1); break;
            default: text.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]); break;
            }
            if (text.empty()) text = "0";
        }
        ASSERT_EQ(is_dump_text(text), plain_is_dump(text)) << '"' << text << '"';
    }
}

}  // namespace

}  // namespace media
