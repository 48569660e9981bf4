/*
 * Builds recordings in memory with RecordingBuilder, damages some of them, and checks what
 * read_recording makes of the bytes. Each test goes through the read helper, which wraps the bytes
 * in a stream and passes on the verdict, the contents and the error text. Two kinds of trouble are
 * kept apart: bytes with no session to begin with are refused with an error, while damage after a
 * good start still counts as a successful read and shows in cut_at_end or problem.
 */
#include "recorder/recording_read.h"
#include "tests/unit/recorder/recording_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace media {
namespace {

bool read(const std::string& bytes, RecordingContents& contents, std::string& error) {
    std::istringstream in(bytes);
    return read_recording(in, contents, error);
}

TEST(Recording, ReadsBackWhatWasWritten) {
    // The length is given because the value holds zero bytes; built from the literal alone, the
    // string would end after 0x1b and the test would lose the trailing zeros it is about.
    const std::string value("\x0a\x1b\x00\x00", 4);
    const std::string recording = RecordingBuilder()
                                      .session(7, 1234, 1766716800123)
                                      .call(7, NlFunction::NLInitMemory, 0, 10, 5)
                                      .call(7, NlFunction::NLGateWrite, 200, 20, 1500, "nvoTemp", value)
                                      .call(7, NlFunction::NLGateRead, 0, 30, 2, nullptr)
                                      .note(7, "cannot load the library x: error 126")
                                      .str();
    RecordingContents contents;
    std::string error;
    ASSERT_TRUE(read(recording, contents, error)) << error;
    // One session, three calls and one note: the session record counts as a record too.
    EXPECT_EQ(contents.records, 5u);
    EXPECT_FALSE(contents.cut_at_end);
    EXPECT_EQ(contents.problem, "");
    ASSERT_EQ(contents.sessions.size(), 1u);
    const RecordedSession& session = contents.sessions[0];
    EXPECT_EQ(session.process_id, 1234u);
    EXPECT_EQ(session.wall_ms, 1766716800123u);
    ASSERT_EQ(session.calls.size(), 3u);
    EXPECT_FALSE(session.calls[0].has_text);
    const RecordedCall& write = session.calls[1];
    EXPECT_EQ(write.function, NlFunction::NLGateWrite);
    EXPECT_EQ(write.result, 200u);
    EXPECT_EQ(write.time_us, 20u);
    EXPECT_EQ(write.duration_us, 1500u);
    EXPECT_EQ(write.arguments.size(), 3u);
    EXPECT_EQ(write.text, "nvoTemp");
    // The trailing zeros are the recorder's to drop; the reader keeps what was written.
    EXPECT_EQ(std::string(write.buffer.begin(), write.buffer.end()), value);
    // A name passed as a null pointer is recorded as such and differs from a call that has no name
    // at all, for which has_text is false as in calls[0].
    EXPECT_TRUE(session.calls[2].text_null);
    ASSERT_EQ(session.notes.size(), 1u);
    EXPECT_EQ(session.notes[0].text, "cannot load the library x: error 126");
}

TEST(Recording, DropsTrailingZerosOfAValueAndCutsLongTexts) {
    // The elements not listed are zero. The last byte that is not zero stands at index 2, so the
    // length is 3; the zero at index 1 lies before it and has to stay.
    const unsigned char value[gate_value_size] = {1, 0, 2};
    EXPECT_EQ(trimmed_length(value, gate_value_size), 3u);
    const std::string long_name(recording_max_text + 50, 'n');
    RecordingContents contents;
    std::string error;
    ASSERT_TRUE(read(RecordingBuilder().session(1).call(1, NlFunction::NLGateMark, 0, 0, 0, long_name.c_str()).str(),
                     contents, error));
    EXPECT_EQ(contents.sessions[0].calls[0].text, long_name.substr(0, recording_max_text));
}

TEST(Recording, SortsTheRecordsOfTwoProcessesIntoTheirSessions) {
    // The calls of the two sessions alternate, and each carries its session's number as its
    // result, so a call filed under the wrong session shows. Sessions come out in the order they
    // began.
    const std::string recording = RecordingBuilder()
                                      .session(1, 100)
                                      .session(2, 200)
                                      .call(2, NlFunction::NLGateRead, 2)
                                      .call(1, NlFunction::NLGateRead, 1)
                                      .call(2, NlFunction::NLGateRead, 2)
                                      .str();
    RecordingContents contents;
    std::string error;
    ASSERT_TRUE(read(recording, contents, error)) << error;
    ASSERT_EQ(contents.sessions.size(), 2u);
    EXPECT_EQ(contents.sessions[0].calls.size(), 1u);
    EXPECT_EQ(contents.sessions[1].calls.size(), 2u);
    EXPECT_EQ(contents.sessions[1].calls[1].result, 2u);
}

// What the reader makes of damaged files: what came before the damage stays.
TEST(Recording, KeepsWhatCameBeforeTheDamage) {
    const std::string good = RecordingBuilder().session(1).call(1, NlFunction::NLGateRead, 0).str();
    // Built without a session record, so that it can follow good as a further call of session 1 or
    // be cut and altered on its own.
    const std::string one_call = RecordingBuilder().call(1, NlFunction::NLGateRead, 0).str();
    std::string wrong_function = one_call;
    // Byte 3 of a call record names the function: two bytes of size come first, low byte first,
    // then one byte for the kind.
    wrong_function[3] = char(static_cast<int>(NlFunction::NLGateFastWrite));  // a name the module never calls
    struct Case {
        const char* title;
        std::string bytes;
        bool cut_at_end;
        const char* problem;  // the start of it
    };
    // Each case starts with good, so exactly one call must survive. The size counts the whole
    // record: in the last case 0x10 is 16, the 4 bytes written out and the 12 zeros, so the record
    // is complete and just its kind, 7, is wrong.
    const Case cases[] = {
        {"a host that died while writing", good + one_call.substr(0, one_call.size() - 3), true, ""},
        {"the size field alone", good + one_call.substr(0, 1), true, ""},
        {"a size that no record has", good + std::string("\x03\x00", 2) + one_call, false,
         "a record of impossible size"},
        {"a function that is not recorded", good + wrong_function, false, "a call record of a function"},
        {"a session that never began", good + RecordingBuilder().call(9, NlFunction::NLGateRead, 0).str(), false,
         "a record of no session"},
        {"an unknown kind", good + std::string("\x10\x00\x07\x00", 4) + std::string(12, '\0'), false,
         "a record of unknown kind 7"},
    };
    for (const Case& c : cases) {
        RecordingContents contents;
        std::string error;
        ASSERT_TRUE(read(c.bytes, contents, error)) << c.title << ": " << error;
        EXPECT_EQ(contents.sessions.at(0).calls.size(), 1u) << c.title;
        EXPECT_EQ(contents.cut_at_end, c.cut_at_end) << c.title;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; an empty expected text matches whatever problem says.
        EXPECT_EQ(contents.problem.rfind(c.problem, 0), 0u) << c.title << ": " << contents.problem;
    }
}

TEST(Recording, RefusesWhatIsNoRecording) {
    const struct {
        const char* title;
        std::string bytes;
    } cases[] = {
        {"an empty file", ""},
        {"a call before any session", RecordingBuilder().call(1, NlFunction::NLGateRead, 0).str()},
        {"a text file", "library=NL210_32.real.DLL\r\n"},
    };
    for (const auto& c : cases) {
        RecordingContents contents;
        std::string error;
        EXPECT_FALSE(read(c.bytes, contents, error)) << c.title;
        EXPECT_EQ(error.rfind("not a recording: ", 0), 0u) << c.title << ": " << error;
    }
}

}  // namespace
}  // namespace media
