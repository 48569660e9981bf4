// The line matcher against a plain reading of the log's rules, on the module's texts with random
// values and random edits: the level word, the scope and its separator, a dump, or the first text
// of the catalogue under that scope that the message is, with its numbers and its name. The
// matcher looks its candidates up by characters and compares words; the reference tries every
// text in order, character by character.

#include "log/log_catalogue.h"
#include "log/log_format.h"
#include "tests/unit/tools/lwlog/log_fixture.h"
#include "tools/lwlog/log_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace media {

namespace {

// The result of the plain reading, with members matching those compared in LogLine. An empty
// reason means the line was accepted; values a message does not carry stay zero or empty.
struct Reference {
    int level = 0;
    std::string scope;  // empty when the line has none
    bool dump = false;
    const LogMessage* message = nullptr;
    std::uint32_t id = 0;
    std::uint32_t code = 0;
    std::int64_t number = 0;
    std::string text;
    std::string reason;
};

const char* const scope_names[] = {log_scope_open_media,  log_scope_close_media, log_scope_start_media,
                                   log_scope_load_config, log_scope_stop_media,  log_scope_write_media,
                                   log_scope_read_media};

// Digits as the module writes a number: no leading zero, no plus sign, no "-0", at most `max`.
bool plain_number(std::string_view& rest, bool may_be_negative, std::uint64_t max, std::int64_t& value) {
    // On success the number is removed from the front of rest. On failure rest may already have
    // lost its minus sign, which does no harm because plain_match then gives up on its own copy.
    bool negative = false;
    if (may_be_negative && !rest.empty() && rest[0] == '-') {
        negative = true;
        rest.remove_prefix(1);
    }
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    // The limit of ten digits comes before the conversion because std::stoull throws on a value
    // beyond 64 bits, such as the twenty nines in random_number. 4294967295 has ten digits and
    // passes; "007" fails on its leading zero, while "0" passes.
    if (digits == 0 || digits > 10 || (rest[0] == '0' && digits > 1)) return false;
    const std::uint64_t v = std::stoull(std::string(rest.substr(0, digits)));
    // Ten digits can still be too large: 4294967296 is refused here, and so is "-0".
    if (v > max || (negative && v == 0)) return false;
    value = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    rest.remove_prefix(digits);
    return true;
}

// Walks the pieces in order, each taking its part from the front of rest. Values are stored in out
// as they are found, even if a later piece fails, so the caller must pass a copy it can throw
// away. When two pieces have the same field, the later value stays.
bool plain_match(std::string_view rest, const LogMessage& message, Reference& out) {
    for (std::size_t i = 0; i < message.piece_count; ++i) {
        const LogPiece& piece = message.pieces[i];
        std::int64_t value = 0;
        switch (piece.field) {
        case LogField::none:
            // substr stops at the end of rest, so a line that is too short compares unequal
            // instead of being read past its end.
            if (rest.substr(0, piece.length) != std::string_view(piece.text, piece.length)) return false;
            rest.remove_prefix(piece.length);
            break;
        // A text field takes everything that is left, even nothing, and ends the match. Pieces
        // after it would not be looked at.
        case LogField::text: out.text = std::string(rest); return true;
        case LogField::id:
            if (!plain_number(rest, false, 0xFFFFFFFFu, value)) return false;
            out.id = static_cast<std::uint32_t>(value);
            break;
        case LogField::code:
            if (!plain_number(rest, false, 0xFFFFu, value)) return false;
            out.code = static_cast<std::uint32_t>(value);
            break;
        case LogField::number:
            // The limit applies to the digits without the sign, so -4294967295 is accepted too;
            // value has 64 bits to hold it.
            if (!plain_number(rest, true, 0xFFFFFFFFu, value)) return false;
            out.number = value;
            break;
        }
    }
    // Characters left after the last piece make it a different text, for example one extra
    // trailing blank.
    return rest.empty();
}

// Checks run from left to right and the first that fails gives the reason: level word, scope, then
// dump or catalogue text. The reasons must be spelled as the matcher spells them, as the test
// compares them.
Reference plain_parse(std::string_view line) {
    Reference out;
    const int levels[] = {level_info, level_warning, level_error, -1};
    bool has_level = false;
    for (const int level : levels)
        if (line.substr(0, log_level_word_length) == log_level_word(level)) {
            // The word for -1, a level outside the three named ones, is reported as level 3.
            out.level = level < 0 ? 3 : level;
            has_level = true;
            break;
        }
    if (!has_level) {
        out.reason = "no level word";
        return out;
    }
    const std::string_view rest = line.substr(log_level_word_length);
    std::string_view message;
    for (const char* name : scope_names) {
        // The separator is part of the key, so a name followed by anything else is not taken as
        // the scope.
        const std::string key = std::string(name) + log_scope_separator;
        if (rest.substr(0, key.size()) == key) {
            out.scope = name;
            message = rest.substr(key.size());
            break;
        }
    }
    if (out.scope.empty()) {
        // The separator is looked for anywhere after the level word: one inside the message is
        // enough to make the scope unknown rather than absent.
        out.reason = rest.find(log_scope_separator) == std::string_view::npos ? "no scope" : "unknown scope";
        return out;
    }
    // Only these two scopes have dumps. The same bytes under another scope go on to the catalogue.
    if ((out.scope == log_scope_read_media || out.scope == log_scope_write_media) && plain_is_dump(message)) {
        out.dump = true;
        return out;
    }
    for (const LogMessage& m : log_messages) {
        if (out.scope != m.scope) continue;
        // A fresh copy for each text, so that an id or code read by a failed attempt does not show
        // up in the one that matches.
        Reference attempt = out;
        if (plain_match(message, m, attempt)) {
            attempt.message = &m;
            return attempt;
        }
    }
    out.reason = "not a text of this scope";
    return out;
}

// Turns the matcher's scope into the name the reference keeps. No scope gives an empty string, the
// same as Reference's default.
const char* scope_name_of(LineScope scope) {
    switch (scope) {
    case LineScope::none: break;
    case LineScope::open_media: return log_scope_open_media;
    case LineScope::close_media: return log_scope_close_media;
    case LineScope::start_media: return log_scope_start_media;
    case LineScope::load_config: return log_scope_load_config;
    case LineScope::stop_media: return log_scope_stop_media;
    case LineScope::write_media: return log_scope_write_media;
    case LineScope::read_media: return log_scope_read_media;
    }
    return "";
}

// Values that the module writes, and some that it cannot: a leading zero, a sign, too many digits.
std::string random_number(std::mt19937& random) {
    static const char* const values[] = {
        "0",  "7",  "200", "65535",       "65536", "4294967295", "4294967296",
        "-1", "-0", "007", "12345678901", "",      "+5",         "99999999999999999999"};
    // One number in three comes from the list of edge cases. The others are below 100000, so about
    // two thirds of them fit the 16 bits of a code.
    if (random() % 3 == 0) return values[random() % (sizeof values / sizeof values[0])];
    return std::to_string(random() % 100000);
}

std::string random_dump(std::mt19937& random) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // One to sixteen bytes give 2 to 47 characters: n bytes take 3n - 1.
    for (auto bytes = 1 + random() % 16; bytes > 0; --bytes) {
        if (!text.empty()) text += ' ';
        text += digits[random() % 16];
        text += digits[random() % 16];
    }
    return text;
}

// A message of the catalogue with random values under its own scope, mostly, or a dump; then up
// to three edits, mostly in the message.
std::string random_line(std::mt19937& random) {
    const int levels[] = {level_info, level_warning, level_error, -1};
    std::string line = log_level_word(levels[random() % 4]);
    std::string message;
    // Drawn even when the line becomes a dump, where it goes unused.
    const LogMessage& m = log_messages[random() % log_message_count];
    const bool dump = random() % 3 == 0;
    if (dump) {
        message = random_dump(random);
    } else {
        for (std::size_t i = 0; i < m.piece_count; ++i) {
            const LogPiece& piece = m.pieces[i];
            if (piece.field == LogField::none)
                message.append(piece.text, piece.length);
            else if (piece.field == LogField::text)
                message += random() % 2 ? "C:\\plant\\lwconfig.lwc" : "";
            else
                message += random_number(random);
        }
    }
    const std::size_t scope_count = sizeof scope_names / sizeof scope_names[0];
    // One line in four gets a scope drawn from all seven, which may still be the right one by
    // chance. This tries texts under scopes that do not have them.
    if (random() % 4 == 0)
        line += scope_names[random() % scope_count];
    else
        line += dump ? (random() % 2 ? log_scope_read_media : log_scope_write_media) : m.scope;
    line += log_scope_separator;
    const std::size_t message_at = line.size();
    line += message;
    // Holds characters that occur in the texts and dumps, capitals that a dump refuses, and two
    // bytes with the high bit set. The draws below use sizeof minus one to leave out the
    // terminating zero.
    const char alphabet[] = "0123456789abcdefABCDEF :(),.-_NLGateRadMiWok\x80\xff";
    // Stops early if the edits have emptied the line, because a remainder by its size would then
    // divide by zero.
    for (auto edits = random() % 4; edits > 0 && !line.empty(); --edits) {
        // Edits fall in the message except one time in eight, or when no message is left; the
        // second condition also avoids a remainder by zero.
        const std::size_t at = random() % 8 == 0 || line.size() <= message_at
                                   ? random() % line.size()
                                   : message_at + random() % (line.size() - message_at);
        switch (random() % 4) {
        case 0: line[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
        case 1: line.erase(at, 1); break;
        case 2: line.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]); break;
        // Cuts the line off at this position.
        default: line.resize(at); break;
        }
    }
    return line;
}

TEST(LogLineReference, AgreesWithThePlainReadingOnRandomLines) {
    // The seed is fixed and the generator's sequence is set by the standard, so a failing line
    // turns up again on the next run. Plain remainders keep that true across libraries, whose
    // distributions may differ.
    std::mt19937 random(20);
    for (int round = 0; round < 300000; ++round) {
        const std::string text = random_line(random);
        const LogLine line = parse_log_line(text);
        const Reference expected = plain_parse(text);
        SCOPED_TRACE('"' + text + '"');
        // Both must agree on refusal before anything else is compared. For a refused line only the
        // reason counts.
        ASSERT_EQ(line.kind == LineKind::bad, !expected.reason.empty());
        if (line.kind == LineKind::bad) {
            ASSERT_EQ(line.reason, expected.reason);
            continue;
        }
        ASSERT_EQ(line.level, expected.level);
        ASSERT_EQ(scope_name_of(line.scope), expected.scope);
        ASSERT_EQ(line.kind == LineKind::dump, expected.dump);
        // The same catalogue entry by address; for a dump both are null.
        ASSERT_EQ(line.message, expected.message);
        ASSERT_EQ(line.id, expected.id);
        ASSERT_EQ(line.code, expected.code);
        ASSERT_EQ(line.number, expected.number);
        ASSERT_EQ(line.text, expected.text);
    }
}

}  // namespace

}  // namespace media
