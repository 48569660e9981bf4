/*
 * Plays the host against the module: a test registers gates, stores a request with write() and has
 * it carried out with read(), which returns the answer bytes and length. Behind the module a fake
 * library records calls and written values and gives scripted statuses, one per call, and ok when
 * none is scripted. The tests then compare three things: the answer, the library calls and the log
 * lines in order. Parameterised suites cover reads, merges into the current value, retries,
 * refused requests and short buffers; nothing waits, as pauses are only recorded.
 */
#include "tests/unit/host/exchange_fixture.h"
#include "tests/unit/support/gate_item.h"

#include <string>

namespace media {

namespace {

// Byte i holds first + i, so with 225 bytes no two are alike and a value shifted by one place
// cannot pass.
GateValue value_counting_from(unsigned char first) {
    GateValue value;
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<unsigned char>(first + i);
    return value;
}

// The traces show 32 bytes in two lines of 16, however long the buffer is.
const char* const dump_00_to_0f = "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f";
const char* const dump_10_to_1f = "10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f";
const char* const zeros_16 = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

// The answer is a status byte followed by the 225-byte value, 226 bytes in all. That is why its
// dump starts with 01 and runs to 1e, one short of the value's own first 32 bytes.
TEST_F(ExchangeTest, ReadCommandAnswersTheWholeValueAndTracesBothCalls) {
    add_gate(7, gate_item("nvoTemp", 0, 0, 2));
    fake_library().values["nvoTemp"] = value_counting_from(0);

    EXPECT_EQ(write(request(1, 7)), request_size);
    const Answer answer = read();

    EXPECT_EQ(answer.length, answer_size);
    EXPECT_EQ(answer.bytes[0], 1);
    EXPECT_TRUE(std::equal(answer.bytes.begin() + 1, answer.bytes.end(), fake_library().values["nvoTemp"].begin()));
    EXPECT_EQ(fake_library().calls, std::vector<std::string>{"NLGateRead nvoTemp 0"});
    const std::vector<LoggedLine> expected = {
        {level_info, "WriteMedia", "request:"},
        {level_info, "WriteMedia", "01 00 07 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {level_info, "WriteMedia", zeros_16},
        {level_info, "ReadMedia", "read command"},
        {level_info, "ReadMedia", "NLGateRead: ok reading id 7"},
        {level_info, "ReadMedia", "answer:"},
        {level_info, "ReadMedia", "01 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e"},
        {level_info, "ReadMedia", "0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e"},
    };
    EXPECT_EQ(log.lines, expected);
    // Every scope pushed during the two calls must have been popped again, or later lines would
    // carry the wrong scope.
    EXPECT_TRUE(log.scopes.empty());
}

// The two queues hold the statuses that NLGateRead and NLGateReadOnNet give, one for each call. An
// empty on_net goes with cases that must not reach the second function.
struct ReadCase {
    const char* what;
    std::deque<NlStatus> read, on_net;
    bool done;
    std::vector<LoggedLine> lines;  // between "read command" and the answer
    std::vector<std::string> calls;
};

// gtest prints a parameter through this function; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.what; }

class ReadOutcome : public ExchangeTest, public ::testing::WithParamInterface<ReadCase> {};

// Only status 11 leads to a second call, NLGateReadOnNet, and its result is final: a second 11
// fails the request. A failed request answers status 0 and length 0.
TEST_P(ReadOutcome, FallsBackOnceOn11) {
    const ReadCase& c = GetParam();
    add_gate(9, gate_item("nviMode", 0, 0, 1));
    fake_library().script(NlFunction::NLGateRead, c.read);
    fake_library().script(NlFunction::NLGateReadOnNet, c.on_net);
    write(request(1, 9));
    const Answer answer = read();

    EXPECT_EQ(answer.bytes[0], c.done ? 1 : 0);
    EXPECT_EQ(answer.length, c.done ? answer_size : 0);
    EXPECT_EQ(fake_library().calls, c.calls);
    std::vector<LoggedLine> lines = lines_of("ReadMedia");
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines.front(), (LoggedLine{level_info, "ReadMedia", "read command"}));
    lines.erase(lines.begin());
    if (c.done) {
        // A successful read ends with three more lines: "answer:" and two lines of dump. They are
        // checked by count and heading and then cut off, so that what remains can be compared with
        // the case. A failed read logs no answer.
        ASSERT_EQ(lines.size(), c.lines.size() + 3);
        EXPECT_EQ(lines[c.lines.size()].text, "answer:");
        lines.resize(c.lines.size());
    }
    EXPECT_EQ(lines, c.lines);
}

// The status 65535 is the largest that 16 bits hold, and the log must show it unsigned and not as
// -1.
INSTANTIATE_TEST_SUITE_P(
    Exchange, ReadOutcome,
    ::testing::Values(
        ReadCase{"plain",
                 {0},
                 {},
                 true,
                 {{level_info, "ReadMedia", "NLGateRead: ok reading id 9"}},
                 {"NLGateRead nviMode 0"}},
        ReadCase{"fallback ok",
                 {11},
                 {0},
                 true,
                 {{level_info, "ReadMedia", "NLGateRead: failed reading id 9 , trying NLGateReadOnNet..."},
                  {level_info, "ReadMedia", "NLGateReadOnNet: ok reading id 9"}},
                 {"NLGateRead nviMode 0", "NLGateReadOnNet nviMode 0"}},
        ReadCase{"fallback fails",
                 {11},
                 {11},
                 false,
                 {{level_info, "ReadMedia", "NLGateRead: failed reading id 9 , trying NLGateReadOnNet..."},
                  {level_error, "ReadMedia", "NLGateReadOnNet: failed(11) reading id 9"}},
                 {"NLGateRead nviMode 0", "NLGateReadOnNet nviMode 0"}},
        ReadCase{"other code, no fallback",
                 {65535},
                 {},
                 false,
                 {{level_error, "ReadMedia", "NLGateRead: failed(65535) reading id 9"}},
                 {"NLGateRead nviMode 0"}}),
    [](const ::testing::TestParamInfo<ReadCase>& param_info) {
        // gtest takes only letters, digits and underscores in a test name, so "other code, no
        // fallback" becomes "other_code__no_fallback".
        std::string name = param_info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The data positions count from the start of the request's data and are the same as the positions
// in the value: an item at offset 10 travels at data byte 10.
struct MergeCase {
    const char* what;
    GateEntry entry;
    unsigned char second_half;
    std::vector<std::pair<std::size_t, unsigned char>> request_data;  // (byte of data, value)
    std::vector<std::pair<std::size_t, unsigned char>> changed;       // image bytes that differ from 0xaa
};

void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.what; }

class WriteMerge : public ExchangeTest, public ::testing::WithParamInterface<MergeCase> {};

// A write reads the current value, puts the item from the request into it and writes all 225 bytes
// back. The neighbours of the item must therefore come from the value read and not from the
// request.
TEST_P(WriteMerge, ChangesOnlyTheItem) {
    const MergeCase& c = GetParam();
    add_gate(3, c.entry);
    GateValue current;
    // In 0xaa set and clear bits alternate, so a bit wrongly set and one wrongly cleared both
    // show.
    current.fill(0xaa);
    fake_library().values[c.entry.name] = current;
    auto bytes = request(0, 3, c.second_half);
    // Junk beside the item shows that only the item is taken from the request.
    for (std::size_t i = request_data_at; i < bytes.size(); ++i) bytes[i] = 0x55;
    // Must come after the junk fill, which would otherwise overwrite the item's own bytes.
    for (const auto& d : c.request_data) bytes[request_data_at + d.first] = d.second;
    write(bytes);
    const Answer answer = read();

    ASSERT_EQ(fake_library().written.size(), 1u);
    GateValue expected = current;
    // Starting from the old value and applying the listed changes makes each unlisted byte part of
    // the check.
    for (const auto& change : c.changed) expected[change.first] = change.second;
    EXPECT_EQ(fake_library().written[0], expected);
    EXPECT_EQ(answer.bytes[0], 1);
    // A successful write reports the full 226 bytes as well, although it stores the status byte
    // alone.
    EXPECT_EQ(answer.length, answer_size);
}

// Type 11 is a bit field, 13 a pair of two-byte halves, and the other types here are plain bytes.
// For the top bit, 0xaa & 0x7f = 0x2a. A half is chosen by the request: offset 10 gives bytes 10
// and 11, or 12 and 13 for the second, and any value but 0, such as 7, means the second. In
// bytes_other_type the item covers byte 223 too, which the case does not set, so the junk 0x55
// arrives there. An item of no bytes at offset 225 is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Exchange, WriteMerge,
    ::testing::Values(
        // 0xaa = 1010 1010; bits 2..4 from the top are 0x38: kept 0x82, ORed with the request byte.
        MergeCase{"bit_field_middle", gate_item("b", 11, 4, 0, 2, 3), 0, {{4, 0x28}}, {{4, 0xaa}}},
        MergeCase{"bit_field_middle_set", gate_item("b", 11, 4, 0, 2, 3), 0, {{4, 0x10}}, {{4, 0x92}}},
        // The request byte is ORed in as it stands, its bits outside the field too: 0x82 | 0x55.
        MergeCase{"bit_field_request_byte_unmasked", gate_item("b", 11, 4, 0, 2, 3), 0, {{4, 0x55}}, {{4, 0xd7}}},
        MergeCase{"bit_field_top_bit_cleared", gate_item("b", 11, 0, 0, 0, 1), 0, {{0, 0x00}}, {{0, 0x2a}}},
        MergeCase{"bit_field_whole_byte", gate_item("b", 11, 224, 0, 0, 8), 0, {{224, 0x3c}}, {{224, 0x3c}}},
        MergeCase{"halves_first", gate_item("h", 13, 10), 0, {{10, 1}, {11, 2}}, {{10, 1}, {11, 2}}},
        MergeCase{"halves_second", gate_item("h", 13, 10), 1, {{12, 3}, {13, 4}}, {{12, 3}, {13, 4}}},
        MergeCase{"halves_at_the_end", gate_item("h", 13, 221), 7, {{223, 9}, {224, 8}}, {{223, 9}, {224, 8}}},
        MergeCase{"bytes", gate_item("r", 0, 5, 3), 0, {{5, 1}, {6, 2}, {7, 3}}, {{5, 1}, {6, 2}, {7, 3}}},
        MergeCase{
            "bytes_other_type", gate_item("r", -4, 222, 3), 0, {{222, 1}, {224, 3}}, {{222, 1}, {223, 0x55}, {224, 3}}},
        MergeCase{"bytes_none", gate_item("r", 2, 225, 0), 0, {}, {}}),
    [](const ::testing::TestParamInfo<MergeCase>& param_info) { return std::string(param_info.param.what); });

TEST_F(ExchangeTest, WriteTracesTheImageBeforeAndAfterTheMerge) {
    add_gate(3, gate_item("h", 13, 0));
    fake_library().values["h"] = value_counting_from(0);
    // The 1 picks the second half, so the item at offset 0 lands in bytes 2 and 3: b2 b3 in the
    // second dump, with 00 01 before it unchanged.
    auto bytes = request(0, 3, 1);
    bytes[request_data_at + 2] = 0xb2;
    bytes[request_data_at + 3] = 0xb3;
    write(bytes);
    const Answer answer = read();

    const std::vector<LoggedLine> expected = {
        {level_info, "ReadMedia", "write command"},
        {level_info, "ReadMedia", "NLGateRead: ok reading id 3"},
        {level_info, "ReadMedia", "read buffer:"},
        {level_info, "ReadMedia", dump_00_to_0f},
        {level_info, "ReadMedia", dump_10_to_1f},
        {level_info, "ReadMedia", "buffer to write:"},
        {level_info, "ReadMedia", "00 01 b2 b3 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f"},
        {level_info, "ReadMedia", dump_10_to_1f},
        {level_info, "ReadMedia", "NLGateWrite: ok writing id 3"},
    };
    EXPECT_EQ(lines_of("ReadMedia"), expected);
    EXPECT_EQ(fake_library().calls, (std::vector<std::string>{"NLGateRead h 0", "NLGateWrite h 0"}));
    // The answer of a write is its status byte alone.
    EXPECT_TRUE(std::all_of(answer.bytes.begin() + 1, answer.bytes.end(), [](unsigned char b) { return b == 0xee; }));
}

// The "read buffer:" dump belongs to a plain NLGateRead. After the fallback the log goes straight
// to the buffer to write, which is all zeros because neither the fake's value nor the request has
// other data.
TEST_F(ExchangeTest, WriteAfterTheFallbackShowsNoReadBuffer) {
    add_gate(3, gate_item("r", 0, 0, 1));
    fake_library().script(NlFunction::NLGateRead, {11});
    write(request(0, 3));
    read();

    const std::vector<std::string> expected = {
        "write command",
        "NLGateRead: failed reading id 3 , trying NLGateReadOnNet...",
        "NLGateReadOnNet: ok reading id 3",
        "buffer to write:",
        zeros_16,
        zeros_16,
        "NLGateWrite: ok writing id 3",
    };
    std::vector<std::string> texts;
    for (const LoggedLine& line : lines_of("ReadMedia")) texts.push_back(line.text);
    EXPECT_EQ(texts, expected);
}

// Without the current value there is nothing to merge the item into; writing anyway would
// overwrite the rest of the variable. Status 4 is not 11, so no second read is tried either.
TEST_F(ExchangeTest, FailedReadBeforeAWriteWritesNothing) {
    add_gate(3, gate_item("r", 0, 0, 1));
    fake_library().script(NlFunction::NLGateRead, {4});
    write(request(0, 3));
    const Answer answer = read();

    EXPECT_EQ(answer.bytes[0], 0);
    EXPECT_EQ(answer.length, 0);
    EXPECT_TRUE(fake_library().written.empty());
    EXPECT_EQ(lines_of("ReadMedia").back(),
              (LoggedLine{level_error, "ReadMedia", "NLGateRead: failed(4) reading id 3"}));
}

// The attempts count the first write and its retries together, so they reach 11 at most: one write
// and ten retries.
struct RetryCase {
    const char* what;
    std::deque<NlStatus> writes;
    bool done;
    std::size_t attempts;
    std::vector<int> retries_left;  // the n of every retry line
};

void PrintTo(const RetryCase& c, std::ostream* out) { *out << c.what; }

class WriteRetry : public ExchangeTest, public ::testing::WithParamInterface<RetryCase> {};

// Only 200 is tried again; any other failure ends the request at once. Each busy answer logs the
// failure and the retries left and then pauses, so the pauses match the retry lines in number.
TEST_P(WriteRetry, RetriesWhileBusy) {
    const RetryCase& c = GetParam();
    add_gate(3, gate_item("r", 0, 0, 1));
    fake_library().script(NlFunction::NLGateWrite, c.writes);
    write(request(0, 3));
    const Answer answer = read();

    EXPECT_EQ(answer.bytes[0], c.done ? 1 : 0);
    EXPECT_EQ(answer.length, c.done ? answer_size : 0);
    EXPECT_EQ(fake_library().written.size(), c.attempts);
    EXPECT_EQ(pauses.size(), c.retries_left.size());
    for (unsigned pause : pauses) {
        // The pause varies, so the test checks its range, 50 to 149 milliseconds with both ends
        // included, and not a value.
        EXPECT_GE(pause, 50u);
        EXPECT_LE(pause, 149u);
    }

    std::vector<LoggedLine> expected;
    // One pair of lines per busy answer, then one closing line. When every write is busy, the
    // eleventh logs "0 retries left" and pauses too, and the failure is then logged once more as
    // the final result.
    for (int n : c.retries_left) {
        expected.push_back({level_error, "ReadMedia", "NLGateWrite: failed(200) writing id 3"});
        expected.push_back({level_error, "ReadMedia", std::to_string(n) + " retries left"});
    }
    if (c.done)
        expected.push_back({level_info, "ReadMedia", "NLGateWrite: ok writing id 3"});
    else
        expected.push_back({level_error, "ReadMedia",
                            "NLGateWrite: failed(" + std::to_string(c.writes[c.attempts - 1]) + ") writing id 3"});
    std::vector<LoggedLine> lines = lines_of("ReadMedia");
    // Drops what comes before the write's own lines: the command, the read and the two dumps,
    // which other tests cover.
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(lines, expected);
}

// The last case scripts twelve busy answers for eleven attempts, so a twelfth attempt would meet
// 200 again and show up in the count.
INSTANTIATE_TEST_SUITE_P(
    Exchange, WriteRetry,
    ::testing::Values(
        RetryCase{"busy_twice_then_ok", {200, 200, 0}, true, 3, {10, 9}},
        RetryCase{"other_code_at_once", {7}, false, 1, {}},
        RetryCase{"busy_then_other_code", {200, 13}, false, 2, {10}},
        RetryCase{"ok_on_the_last_attempt",
                  {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 0},
                  true,
                  11,
                  {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        RetryCase{"busy_every_time", std::deque<NlStatus>(12, 200), false, 11, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}}),
    [](const ::testing::TestParamInfo<RetryCase>& param_info) { return std::string(param_info.param.what); });

// A logger that is silent for good, and counts every call made on it beyond that question.
// Answers that it is not silent to its first questions, then that it is (as a cap reached would).
class SilentLogger final : public Logger {
public:
    explicit SilentLogger(int audible_answers) : audible_answers_(audible_answers) {}
    // Mutable because silent() is const and still has to count how often it is asked.
    mutable int questions = 0;
    int calls = 0;
    // The calls made before it first answered that it is silent.
    mutable int calls_before_silent = -1;

    void push_scope(const std::string&) override { ++calls; }
    void pop_scope() override { ++calls; }
    Logger& operator<<(IntManipulator) override { return call(); }
    Logger& operator<<(std::ostream& (*)(std::ostream&)) override { return call(); }
    Logger& operator<<(const std::string&) override { return call(); }
    Logger& operator<<(const char*) override { return call(); }
    Logger& operator<<(char) override { return call(); }
    Logger& operator<<(unsigned int) override { return call(); }
    Logger& operator<<(int) override { return call(); }
    Logger& operator<<(double) override { return call(); }
    Logger& set_level(int) override { return call(); }
    // Not counted as a question or as a call, so asking it does not affect what the test checks.
    bool would_write() const override { return false; }
    bool silent() const override {
        // With 3 audible answers, questions 1 to 3 get false and question 4 gets true. At that
        // moment the calls made so far are noted, once, so that later calls can be told from them.
        if (++questions <= audible_answers_) return false;
        if (calls_before_silent < 0) calls_before_silent = calls;
        return true;
    }
    void write_line(const FormattedLine&) override { call(); }

private:
    // Returning the logger itself keeps a chain of << going, so every link of the chain is
    // counted.
    Logger& call() {
        ++calls;
        return *this;
    }
    int audible_answers_;
};

// Logging off is the normal production setting: once the logger has said that it is silent (for
// good), every kind of pair runs without asking it again or calling it, not even for its scope or
// a level; until then each call asks.
TEST_F(ExchangeTest, LoggerSilentForGoodIsAskedNoMoreAndNeverCalled) {
    add_gate(7, gate_item("nvoTemp", 0, 0, 2));
    add_gate(8, gate_item("nviSwitch", 11, 0, 0, 2, 3));
    const RequestBytes requests[] = {request(1, 7), request(0, 8), request(1, 7), request(1, 99), request(0, 8)};
    // With 0 the logger is silent from the first question. With 3 it turns silent part of the way
    // through, which shows that the module notices the change and then stops asking.
    for (const int audible_answers : {0, 3}) {
        SCOPED_TRACE(testing::Message() << audible_answers << " answers before silent");
        SilentLogger silent(audible_answers);
        state.logger = &silent;
        fake_library().script(NlFunction::NLGateRead, {11, 0, 5});
        fake_library().script(NlFunction::NLGateWrite, {200, 0});
        for (const RequestBytes& r : requests) {
            write(r);
            read();
        }
        // The silent logger goes out of scope at the end of this round, so the state must not keep
        // pointing to it.
        state.logger = &log;
        // The one question beyond the audible answers is the first to hear "silent", and none may
        // follow it, even over several requests.
        EXPECT_EQ(silent.questions, audible_answers + 1);
        EXPECT_EQ(silent.calls, silent.calls_before_silent);
    }
    // One 200 in each of the two rounds; the retry works the same with logging off.
    EXPECT_EQ(pauses.size(), 2u);
}

// Answering does not use up the stored request: it stays until the next write. A host that reads
// twice makes the library calls twice.
TEST_F(ExchangeTest, TwoReadsAfterOneWriteCarryTheRequestOutTwice) {
    add_gate(3, gate_item("r", 0, 0, 1));
    write(request(1, 3));
    EXPECT_EQ(read().bytes[0], 1);
    EXPECT_EQ(read().bytes[0], 1);
    EXPECT_EQ(fake_library().calls, (std::vector<std::string>{"NLGateRead r 0", "NLGateRead r 0"}));
}

// With write_first false the request is the one a fresh state holds, and its id is 0. Setting
// unbound clears the library pointer after the gates are in place.
struct RefusalCase {
    const char* what;
    std::vector<std::pair<std::uint32_t, GateEntry>> gates;
    bool write_first;
    unsigned char command;
    std::uint32_t id;
    bool unbound;
    LoggedLine line;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class Refused : public ExchangeTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal must come before the first library call, so for a write with a bad item not even the
// read of the current value takes place. The reason is the only line logged by the answering call.
TEST_P(Refused, CallsNothingAndAnswersFailure) {
    const RefusalCase& c = GetParam();
    for (const auto& g : c.gates) add_gate(g.first, g.second);
    if (c.unbound) state.api.library = nullptr;
    if (c.write_first) write(request(c.command, c.id));
    const Answer answer = read();

    EXPECT_EQ(answer.bytes[0], 0);
    EXPECT_EQ(answer.length, 0);
    EXPECT_TRUE(fake_library().calls.empty());
    EXPECT_EQ(lines_of("ReadMedia"), std::vector<LoggedLine>{c.line});
}

// An item must end within 225 bytes. Two halves at 222 need 222 + 4 = 226 and are refused even
// when the first half is asked for; 6 bytes at 220 also end at 226. A bit field at bit 6 with 3
// bits would need 9 bits of its byte. Offset 4294967295 plus 2 wraps to 1 in 32 bits and must not
// pass for that. The little-endian case registers the id with its bytes reversed, so reading them
// in the wrong order would find a gate.
INSTANTIATE_TEST_SUITE_P(
    Exchange, Refused,
    ::testing::Values(
        RefusalCase{"before_any_write",
                    {{7, gate_item("a", 0, 0, 1)}},
                    false,
                    0,
                    0,
                    false,
                    {level_error, "ReadMedia", "wrong id 0 in request"}},
        RefusalCase{"unknown_id",
                    {{7, gate_item("a", 0, 0, 1)}},
                    true,
                    1,
                    8,
                    false,
                    {level_error, "ReadMedia", "wrong id 8 in request"}},
        RefusalCase{"id_bytes_little_endian",
                    {{0x04030201, gate_item("a", 0, 0, 1)}},
                    true,
                    1,
                    0x01020304,
                    false,
                    {level_error, "ReadMedia", "wrong id 16909060 in request"}},
        RefusalCase{"largest_id_unsigned",
                    {},
                    true,
                    1,
                    4294967295u,
                    false,
                    {level_error, "ReadMedia", "wrong id 4294967295 in request"}},
        RefusalCase{"library_not_bound",
                    {{7, gate_item("a", 0, 0, 1)}},
                    true,
                    1,
                    7,
                    true,
                    {level_error, "ReadMedia", "NL210_32.DLL not loaded: request for id 7 not carried out"}},
        RefusalCase{"bit_field_past_the_value",
                    {{7, gate_item("a", 11, 225, 0, 0, 1)}},
                    true,
                    0,
                    7,
                    false,
                    {level_error, "ReadMedia", "write refused for id 7: item outside the 225-byte value"}},
        RefusalCase{"bit_field_leaving_its_byte",
                    {{7, gate_item("a", 11, 0, 0, 6, 3)}},
                    true,
                    0,
                    7,
                    false,
                    {level_error, "ReadMedia", "write refused for id 7: item outside the 225-byte value"}},
        RefusalCase{"halves_past_the_value",
                    {{7, gate_item("a", 13, 222)}},
                    true,
                    0,
                    7,
                    false,
                    {level_error, "ReadMedia", "write refused for id 7: item outside the 225-byte value"}},
        RefusalCase{"bytes_past_the_value",
                    {{7, gate_item("a", 0, 220, 6)}},
                    true,
                    0,
                    7,
                    false,
                    {level_error, "ReadMedia", "write refused for id 7: item outside the 225-byte value"}},
        RefusalCase{"bytes_offset_wrapping",
                    {{7, gate_item("a", 0, 4294967295u, 2)}},
                    true,
                    0,
                    7,
                    false,
                    {level_error, "ReadMedia", "write refused for id 7: item outside the 225-byte value"}}),
    [](const ::testing::TestParamInfo<RefusalCase>& param_info) { return std::string(param_info.param.what); });

// A read returns the whole value and leaves it to the host to pick the item, so an item ending at
// 220 + 6 = 226 matters only to a write.
TEST_F(ExchangeTest, ReadOfAGateWhoseItemLiesOutsideStillAnswersTheValue) {
    add_gate(7, gate_item("a", 0, 220, 6));
    write(request(1, 7));
    EXPECT_EQ(read().bytes[0], 1);
}

struct ShortRequestCase {
    const char* what;
    bool null;
    int size;
};

void PrintTo(const ShortRequestCase& c, std::ostream* out) { *out << c.what; }

class ShortRequest : public ExchangeTest, public ::testing::WithParamInterface<ShortRequestCase> {};

// A refused request also cancels the one before it. Otherwise the host, not noticing the refusal,
// would read the answer to an older request as if it were the new one's.
TEST_P(ShortRequest, IsRefusedAndNeverCarriedOutLater) {
    const ShortRequestCase& c = GetParam();
    add_gate(7, gate_item("a", 0, 0, 1));
    // A good request goes in first, so that there is something the refusal has to cancel.
    write(request(1, 7));
    log.lines.clear();

    // Only the bytes that the host says it has are there: ASan catches a read past them.
    std::vector<char> host(static_cast<std::size_t>(c.size > 0 ? c.size : 1), 0);
    // Starts at a value the module does not report, so that the 0 afterwards must have been stored
    // by the call.
    int length = -1;
    store_host_request(state, c.null ? nullptr : host.data(), c.size, length);
    EXPECT_EQ(length, 0);
    const std::string expected = c.null ? "request refused: no buffer"
                                        : "request refused: buffer of " + std::to_string(c.size) + " bytes, 231 needed";
    EXPECT_EQ(log.lines, (std::vector<LoggedLine>{{level_error, "WriteMedia", expected}}));

    const Answer answer = read();
    EXPECT_EQ(answer.bytes[0], 0);
    EXPECT_EQ(answer.length, 0);
    EXPECT_TRUE(fake_library().calls.empty());
    EXPECT_EQ(
        lines_of("ReadMedia"),
        (std::vector<LoggedLine>{{level_error, "ReadMedia", "no request to carry out: the last one was refused"}}));

    // The refusal lasts only until the next good request, which is carried out as usual.
    write(request(1, 7));
    EXPECT_EQ(read().bytes[0], 1);
}

// The size 230 is one byte short of the request. The null case gives the full 231, so only the
// missing buffer can be the cause.
INSTANTIATE_TEST_SUITE_P(
    Exchange, ShortRequest,
    ::testing::Values(ShortRequestCase{"null", true, 231}, ShortRequestCase{"size_230", false, 230},
                      ShortRequestCase{"size_0", false, 0}, ShortRequestCase{"negative", false, -1}),
    [](const ::testing::TestParamInfo<ShortRequestCase>& param_info) { return std::string(param_info.param.what); });

struct ShortAnswerCase {
    const char* what;
    bool null;
    int size;
};

void PrintTo(const ShortAnswerCase& c, std::ostream* out) { *out << c.what; }

class ShortAnswer : public ExchangeTest, public ::testing::WithParamInterface<ShortAnswerCase> {};

// The answer buffer is checked before the request is carried out, since a write done without room
// for its result would reach the network unreported.
TEST_P(ShortAnswer, WritesOnlyTheStatusByteAndCarriesNothingOut) {
    const ShortAnswerCase& c = GetParam();
    add_gate(7, gate_item("a", 0, 0, 1));
    // A valid request is waiting, so the absence of library calls is due to the answer buffer
    // alone.
    write(request(1, 7));
    log.lines.clear();

    // At least one byte is allocated, so that data() has memory behind it for size 0 as well.
    std::vector<char> host(static_cast<std::size_t>(c.size > 0 ? c.size : 1), 'x');
    int length = -1;
    answer_host_request(state, c.null ? nullptr : host.data(), c.size, length);

    EXPECT_EQ(length, 0);
    EXPECT_TRUE(fake_library().calls.empty());
    // The failure status 0 is stored where there is room for it, at sizes 1 and 225. The bytes
    // after it keep their x, so no part of a value is handed over.
    if (!c.null && c.size >= 1) {
        EXPECT_EQ(host[0], 0);
        EXPECT_TRUE(std::all_of(host.begin() + 1, host.end(), [](char b) { return b == 'x'; }));
    }
    const std::string expected = c.null ? "cannot answer: no buffer"
                                        : "cannot answer: buffer of " + std::to_string(c.size) + " bytes, 226 needed";
    EXPECT_EQ(log.lines, (std::vector<LoggedLine>{{level_error, "ReadMedia", expected}}));
}

// The size 225 would hold a value but not the status byte before it, which makes it the largest
// size refused.
INSTANTIATE_TEST_SUITE_P(Exchange, ShortAnswer,
                         ::testing::Values(ShortAnswerCase{"null", true, 226}, ShortAnswerCase{"size_0", false, 0},
                                           ShortAnswerCase{"size_1", false, 1},
                                           ShortAnswerCase{"size_225", false, 225}),
                         [](const ::testing::TestParamInfo<ShortAnswerCase>& param_info) {
                             return std::string(param_info.param.what);
                         });

}  // namespace

}  // namespace media
