/*
 * Checks the line parser against fixed lines with hand-written results, without going through the
 * logger or the catalogue. One table lists accepted lines with the kind, scope, library call and
 * values expected of each; another lists near misses with the reason for refusal. The level word
 * has a test of its own, because the first table does not state the level. The last test covers
 * the opening and closing lines, which is_frame_line checks apart from parse_log_line. A change to
 * a text of the module needs the matching row changed here.
 */
#include "tools/lwlog/log_line.h"

#include <gtest/gtest.h>

#include <string>

namespace media {

namespace {

// One accepted line and what must come out of it. A value that the line does not carry is expected
// as zero or as an empty text, so a row also checks that nothing stray is filled in.
struct Recognised {
    // The whole line with its padded level word. Trailing blanks count: "NLDrvOpen: ok " ends in
    // one, "NLStartSimple: ok" does not.
    const char* line;
    // Follows from the text and not from the level: "loaded 12 indices" as info and "loaded 0
    // indices" as error are both records_loaded.
    LineKind kind;
    LineScope scope;
    // The library function that the text reports on, the same for success and failure; kind tells
    // them apart. It is none where the text names no function, as in the line about the DLL that
    // is not loaded.
    LibraryCall call;
    // Zero is also a valid id, as in "ok reading id 0", so only the kind tells whether the line
    // has one. 4294967295 is the largest accepted.
    std::uint32_t id;
    // The number in parentheses after "failed": failed(903) gives 903. "failed(0)" is still a
    // failure, so a test for a non-zero code would miss it.
    std::uint32_t code;
    // A count, such as the 12 of "loaded 12 indices" or the retries left. Where a text has two,
    // the last one stays: "buffer of -4 bytes, 231 needed" gives 231.
    std::int64_t number;
    // The rest of the line as it stands, blanks included: "marked  nvo Temp" gives " nvo Temp"
    // with its leading blank. It may be empty, as after "NLConfigLoad: loaded ".
    const char* text;
};

// Every text the module writes, with the values the analyser takes from it.
const Recognised recognised[] = {
    {"info:    OpenMedia: ", LineKind::empty, LineScope::open_media, LibraryCall::none, 0, 0, 0, ""},
    {"info:    CloseMedia: ", LineKind::empty, LineScope::close_media, LibraryCall::none, 0, 0, 0, ""},
    {"info:    StartMedia: current module: C:\\a b\\host.exe", LineKind::start_begins, LineScope::start_media,
     LibraryCall::none, 0, 0, 0, "C:\\a b\\host.exe"},
    {"info:    StartMedia: NLStartSimple: starting...", LineKind::start_progress, LineScope::start_media,
     LibraryCall::start_simple, 0, 0, 0, ""},
    {"info:    StartMedia: NLStartSimple: ok", LineKind::start_progress, LineScope::start_media,
     LibraryCall::start_simple, 0, 0, 0, ""},
    {"error:   StartMedia: NLStartSimple: failed(903)", LineKind::start_failed, LineScope::start_media,
     LibraryCall::start_simple, 0, 903, 0, ""},
    {"error:   StartMedia: cannot open file C:\\plant\\lwconfig.lwc", LineKind::config_missing, LineScope::start_media,
     LibraryCall::none, 0, 0, 0, "C:\\plant\\lwconfig.lwc"},
    {"error:   StartMedia: error in config file lwconfig.lwc", LineKind::config_refused, LineScope::start_media,
     LibraryCall::none, 0, 0, 0, "lwconfig.lwc"},
    {"error:   StartMedia: out of memory", LineKind::start_out_of_memory, LineScope::start_media, LibraryCall::none, 0,
     0, 0, ""},
    {"info:    load_config: loaded 12 indices", LineKind::records_loaded, LineScope::load_config, LibraryCall::none, 0,
     0, 12, ""},
    {"error:   load_config: loaded 0 indices", LineKind::records_loaded, LineScope::load_config, LibraryCall::none, 0,
     0, 0, ""},
    {"info:    StartMedia: NLConfigLoad: loaded ", LineKind::start_progress, LineScope::start_media,
     LibraryCall::config_load, 0, 0, 0, ""},
    {"error:   StartMedia: NLConfigLoad: failed(4) on file plant.net", LineKind::start_failed, LineScope::start_media,
     LibraryCall::config_load, 0, 4, 0, "plant.net"},
    {"info:    StartMedia: NLGateMark: marked  nvo Temp", LineKind::gate_marked, LineScope::start_media,
     LibraryCall::gate_mark, 0, 0, 0, " nvo Temp"},
    {"error:   StartMedia: NLGateMark: failed(65535)", LineKind::start_failed, LineScope::start_media,
     LibraryCall::gate_mark, 0, 65535, 0, ""},
    {"info:    StartMedia: NLDrvOpen: ok ", LineKind::start_progress, LineScope::start_media, LibraryCall::drv_open, 0,
     0, 0, ""},
    {"error:   StartMedia: NLDrvOpen: failed(5)", LineKind::start_failed, LineScope::start_media, LibraryCall::drv_open,
     0, 5, 0, ""},
    {"info:    StartMedia: NLBacktaskLaunch: ok ", LineKind::start_running, LineScope::start_media,
     LibraryCall::backtask_launch, 0, 0, 0, ""},
    {"error:   StartMedia: NLBacktaskLaunch: failed(0)", LineKind::start_failed, LineScope::start_media,
     LibraryCall::backtask_launch, 0, 0, 0, ""},
    {"info:    StopMedia: NLBacktaskStop: ok", LineKind::stop_step_ok, LineScope::stop_media,
     LibraryCall::backtask_stop, 0, 0, 0, ""},
    {"error:   StopMedia: NLDrvClose: failed(5)", LineKind::stop_step_failed, LineScope::stop_media,
     LibraryCall::drv_close, 0, 5, 0, ""},
    {"info:    StopMedia: NLConfigUnload: ok", LineKind::stop_step_ok, LineScope::stop_media,
     LibraryCall::config_unload, 0, 0, 0, ""},
    {"error:   StopMedia: NLStop: failed(904)", LineKind::stop_step_failed, LineScope::stop_media, LibraryCall::stop, 0,
     904, 0, ""},
    {"error:   StopMedia: Nothing to do", LineKind::nothing_to_do, LineScope::stop_media, LibraryCall::none, 0, 0, 0,
     ""},
    {"info:    WriteMedia: request:", LineKind::request, LineScope::write_media, LibraryCall::none, 0, 0, 0, ""},
    {"info:    WriteMedia: 00 00 07 00 00 00 00 00 00 00 00 00 00 00 00 ff", LineKind::dump, LineScope::write_media,
     LibraryCall::none, 0, 0, 0, ""},
    {"error:   WriteMedia: request refused: buffer of -4 bytes, 231 needed", LineKind::request_refused,
     LineScope::write_media, LibraryCall::none, 0, 0, 231, ""},
    {"error:   ReadMedia: cannot answer: no buffer", LineKind::request_refused, LineScope::read_media,
     LibraryCall::none, 0, 0, 0, ""},
    {"error:   ReadMedia: no request to carry out: the last one was refused", LineKind::request_refused,
     LineScope::read_media, LibraryCall::none, 0, 0, 0, ""},
    {"error:   ReadMedia: wrong id 4294967295 in request", LineKind::wrong_id, LineScope::read_media, LibraryCall::none,
     4294967295u, 0, 0, ""},
    {"error:   ReadMedia: NL210_32.DLL not loaded: request for id 7 not carried out", LineKind::library_not_loaded,
     LineScope::read_media, LibraryCall::none, 7, 0, 0, ""},
    {"error:   ReadMedia: write refused for id 7: item outside the 225-byte value", LineKind::write_refused,
     LineScope::read_media, LibraryCall::none, 7, 0, 0, ""},
    {"info:    ReadMedia: read command", LineKind::read_command, LineScope::read_media, LibraryCall::none, 0, 0, 0, ""},
    {"info:    ReadMedia: write command", LineKind::write_command, LineScope::read_media, LibraryCall::none, 0, 0, 0,
     ""},
    {"info:    ReadMedia: NLGateRead: ok reading id 0", LineKind::read_ok, LineScope::read_media,
     LibraryCall::gate_read, 0, 0, 0, ""},
    {"info:    ReadMedia: NLGateRead: failed reading id 8 , trying NLGateReadOnNet...", LineKind::read_fallback,
     LineScope::read_media, LibraryCall::gate_read, 8, 0, 0, ""},
    {"error:   ReadMedia: NLGateRead: failed(5) reading id 9", LineKind::read_failed, LineScope::read_media,
     LibraryCall::gate_read, 9, 5, 0, ""},
    {"info:    ReadMedia: NLGateReadOnNet: ok reading id 10", LineKind::read_ok, LineScope::read_media,
     LibraryCall::gate_read_on_net, 10, 0, 0, ""},
    {"error:   ReadMedia: NLGateReadOnNet: failed(11) reading id 11", LineKind::read_failed, LineScope::read_media,
     LibraryCall::gate_read_on_net, 11, 11, 0, ""},
    {"info:    ReadMedia: answer:", LineKind::dump_heading, LineScope::read_media, LibraryCall::none, 0, 0, 0, ""},
    {"info:    ReadMedia: read buffer:", LineKind::dump_heading, LineScope::read_media, LibraryCall::none, 0, 0, 0, ""},
    {"info:    ReadMedia: buffer to write:", LineKind::dump_heading, LineScope::read_media, LibraryCall::none, 0, 0, 0,
     ""},
    {"info:    ReadMedia: 0a", LineKind::dump, LineScope::read_media, LibraryCall::none, 0, 0, 0, ""},
    {"info:    ReadMedia: 0a 1b", LineKind::dump, LineScope::read_media, LibraryCall::none, 0, 0, 0, ""},
    {"info:    ReadMedia: 00 9f a0", LineKind::dump, LineScope::read_media, LibraryCall::none, 0, 0, 0, ""},
    {"info:    ReadMedia: 01 23 45 67 89 ab cd ef 10 32 54 76 98 ba dc", LineKind::dump, LineScope::read_media,
     LibraryCall::none, 0, 0, 0, ""},
    {"info:    ReadMedia: NLGateWrite: ok writing id 12", LineKind::write_ok, LineScope::read_media,
     LibraryCall::gate_write, 12, 0, 0, ""},
    {"error:   ReadMedia: NLGateWrite: failed(200) writing id 13", LineKind::write_failed, LineScope::read_media,
     LibraryCall::gate_write, 13, 200, 0, ""},
    {"error:   ReadMedia: 0 retries left", LineKind::retries_left, LineScope::read_media, LibraryCall::none, 0, 0, 0,
     ""},
    {"error:   ReadMedia: 10 retries left", LineKind::retries_left, LineScope::read_media, LibraryCall::none, 0, 0, 10,
     ""},
};

// The expectations are not fatal, so one run shows every row and every member that differs.
TEST(LogLine, RecognisesEveryTextOfTheModule) {
    for (const Recognised& r : recognised) {
        SCOPED_TRACE(r.line);
        const LogLine line = parse_log_line(r.line);
        // If the line was refused, the parser's reason is printed with the failure.
        EXPECT_EQ(line.kind, r.kind) << line.reason;
        EXPECT_EQ(line.scope, r.scope);
        EXPECT_EQ(line.call, r.call);
        EXPECT_EQ(line.id, r.id);
        EXPECT_EQ(line.code, r.code);
        EXPECT_EQ(line.number, r.number);
        EXPECT_EQ(line.text, r.text);
    }
}

// The level word takes nine characters, padded with blanks after the colon: "info:" has four and
// "warning:" one.
TEST(LogLine, TakesTheLevelFromTheWord) {
    EXPECT_EQ(parse_log_line("info:    OpenMedia: ").level, 0);
    // OpenMedia's line is listed as info above; the level is read from the word alone, whatever
    // text follows.
    EXPECT_EQ(parse_log_line("warning: OpenMedia: ").level, 1);
    EXPECT_EQ(parse_log_line("error:   StopMedia: Nothing to do").level, 2);
    // The fourth word gets 3, one above error.
    EXPECT_EQ(parse_log_line("default: StopMedia: Nothing to do").level, 3);
}

// The reason names the first step that fails, in the order level word, scope, text. Each line is
// therefore correct up to the part it tests: "info: ReadMedia: read command" has a valid scope and
// text but lacks the padding of the level word.
TEST(LogLine, RefusesWhatTheModuleDoesNotWrite) {
    const struct {
        // Several wrong characters lie right next to an allowed one in ASCII: '/' comes before
        // '0', ':' after '9' and 'g' after 'f'. They catch a range check that is off by one. The
        // dump of seventeen bytes is one byte over the limit.
        const char* line;
        // "no scope" means that no colon with a blank follows the level word, which is why
        // "OpenMedia:" without its blank falls under it. An empty name before the separator counts
        // as an unknown scope.
        const char* reason;
    } cases[] = {
        {"", "no level word"},
        {"info: ReadMedia: read command", "no level word"},
        {"INFO:    ReadMedia: read command", "no level word"},
        {"info:    ReadMedia read command", "no scope"},
        {"info:    Readmedia: read command", "unknown scope"},
        {"info:    : read command", "unknown scope"},
        {"info:    OpenMedia:", "no scope"},
        {"info:    StopMedia: read command", "not a text of this scope"},    // a text of another scope
        {"info:    StartMedia: NLDrvOpen: ok", "not a text of this scope"},  // its trailing blank is missing
        {"info:    StartMedia: NLStartSimple: ok ", "not a text of this scope"},
        {"info:    OpenMedia: x", "not a text of this scope"},
        {"error:   ReadMedia: wrong id 4294967296 in request", "not a text of this scope"},  // beyond 32 bits
        {"error:   ReadMedia: wrong id 07 in request", "not a text of this scope"},
        {"error:   ReadMedia: wrong id -7 in request", "not a text of this scope"},
        {"error:   ReadMedia: wrong id  in request", "not a text of this scope"},
        {"error:   ReadMedia: NLGateWrite: failed(65536) writing id 1", "not a text of this scope"},
        {"error:   ReadMedia: NLGateWrite: failed(200) writing id 1 ", "not a text of this scope"},
        {"error:   ReadMedia: retries left", "not a text of this scope"},
        {"info:    ReadMedia: 0A 1b", "not a text of this scope"},  // dumps are lowercase
        {"info:    ReadMedia: 0a  1b", "not a text of this scope"},
        {"info:    ReadMedia: 0a 1b ", "not a text of this scope"},
        {"info:    ReadMedia: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "not a text of this scope"},
        // A full dump with one wrong character, at the start, in the middle, at the end, where a
        // blank belongs, and a byte with its high bit set: each is found wherever it stands.
        {"info:    ReadMedia: g0 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "not a text of this scope"},
        {"info:    ReadMedia: 00 00 00 00 00 00 00 0: 00 00 00 00 00 00 00 00", "not a text of this scope"},
        {"info:    ReadMedia: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0/", "not a text of this scope"},
        {"info:    ReadMedia: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00`00", "not a text of this scope"},
        {"info:    ReadMedia: 00 00 00 00 00 00 00 00 00 00 \xb0\xb0 00 00 00 00 00", "not a text of this scope"},
        {"info:    ReadMedia: 0a:1b", "not a text of this scope"},
        {"info:    StopMedia: 00 00", "not a text of this scope"},  // only requests are dumped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const LogLine line = parse_log_line(c.line);
        EXPECT_EQ(line.kind, LineKind::bad);
        // Compares the characters of the two C strings; EXPECT_EQ would compare their addresses.
        EXPECT_STREQ(line.reason, c.reason);
    }
}

// After the prefix come exactly 24 characters, laid out like "Thu Dec 04 09:07:03 2003". The cases
// break the prefix, the layout or the length one at a time.
TEST(LogLine, FrameLinesNeedTheirPrefixAndATimeText) {
    EXPECT_TRUE(is_frame_line("created: Thu Dec 04 09:07:03 2003", "created: "));
    // Question marks are accepted in place of letters and digits, but the blanks and colons must
    // still be where they belong.
    EXPECT_TRUE(is_frame_line("closed: ??? ??? ?? ??:??:?? ????", "closed: "));  // the clock could not be read
    // The caller says which line it expects; a good closing line is not accepted as an opening
    // one.
    EXPECT_FALSE(is_frame_line("closed: Thu Dec 04 09:07:03 2003", "created: "));
    // A day padded with a blank keeps the length at 24, so checking the length alone would let
    // this through.
    EXPECT_FALSE(is_frame_line("created: Thu Dec  4 09:07:03 2003", "created: "));
    // One trailing blank makes 25 characters.
    EXPECT_FALSE(is_frame_line("created: Thu Dec 04 09:07:03 2003 ", "created: "));
    // The length is right here too, but dots stand where the colons belong.
    EXPECT_FALSE(is_frame_line("created: Thu Dec 04 09.07.03 2003", "created: "));
    // The prefix alone, with no time after it, is not enough.
    EXPECT_FALSE(is_frame_line("created: ", "created: "));
}

}  // namespace

}  // namespace media
