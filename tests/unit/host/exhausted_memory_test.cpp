// The exchange and the stop when the host process has run out of memory: with the simulator
// bound by the real loader, every sequence runs to its end, the host's answers are set, and the
// log and the simulator's journal are what they are with memory, line for line.

#include "host/request_sequences.h"
#include "log/file_logger.h"
#include "platform/platform.h"
#include "tests/unit/log/failing_allocation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace media {

namespace {

constexpr std::uint32_t read_gate = 7, write_gate = 8, unknown_gate = 99;

std::string read_whole(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void write_whole(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

// Every line but the opening and the closing one, which carry the time.
std::string without_frame(const std::string& log) {
    const std::size_t first_end = log.find('\n');
    const std::size_t last_start = log.rfind("closed: ");
    if (first_end == std::string::npos || last_start == std::string::npos || last_start <= first_end) return log;
    return log.substr(first_end + 1, last_start - first_end - 1);
}

struct HostAnswer {
    int status;
    int length;
    bool operator==(const HostAnswer& other) const { return status == other.status && length == other.length; }
};

std::ostream& operator<<(std::ostream& out, const HostAnswer& answer) {
    return out << "{status " << answer.status << ", length " << answer.length << "}";
}

struct Session {
    std::vector<int> request_lengths;
    std::vector<HostAnswer> answers;
    std::string log;
    std::string journal;
};

// Starts with memory; then, with no memory at all when asked, three pairs and the stop: a read
// that fails, a write busy twice, a request for an unknown id, a stop whose driver close fails.
Session run_session(const std::string& logger_settings, bool without_memory) {
    std::remove("media.log");
    std::remove("journal.txt");
    write_whole("_logger", logger_settings);
    Session session;
    ModuleState state;
    state.retry_pause = [](unsigned) {};
    std::unique_ptr<Logger> logger(create_logger("media.log"));
    state.logger = logger.get();
    if (start_media(state) != 0) return session;
    session.request_lengths.reserve(3);
    session.answers.reserve(3);
    {
        std::unique_ptr<FailingAllocation> no_memory;
        if (without_memory) no_memory = std::make_unique<FailingAllocation>();
        for (const auto& [command, id] : {std::pair{command_read, read_gate}, std::pair{command_write, write_gate},
                                          std::pair{command_read, unknown_gate}}) {
            const RequestBytes request = make_request(command, id);
            int written = -1;
            store_host_request(state, reinterpret_cast<const char*>(request.data()), request_size, written);
            AnswerBytes answer;
            answer.fill(0xee);
            int length = -1;
            answer_host_request(state, reinterpret_cast<char*>(answer.data()), answer_size, length);
            session.request_lengths.push_back(written);
            session.answers.push_back({answer[answer_status_at], length});
        }
        stop_media(state);
    }
    state.logger = nullptr;
    logger.reset();
    session.log = without_frame(read_whole("media.log"));
    session.journal = read_whole("journal.txt");
    return session;
}

class ExhaustedMemory : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string exe = platform::executable_path();
        config_ = exe.substr(0, exe.find_last_of("\\/") + 1) + "lwconfig.lwc";
        write_whole(config_, "plant.net\n7,nvoTemp,0,0,2,0,0,0,0,0,0,0,0\n8,nviSwitch,0,0,1,0,0,0,0,0,0,0,0\n");
        write_whole("plant.net",
                    "nv nvoTemp 2 0102\nnv nviSwitch 1\nfault NLGateRead:nvoTemp 5\nfault NLGateWrite 200 200 0\n"
                    "fault NLDrvClose 5\n");
    }
    void TearDown() override { std::remove(config_.c_str()); }

    std::string config_;
};

TEST_P(ExhaustedMemory, EverySequenceRunsToItsEndAndLogsWhatItLogsWithMemory) {
    const Session with_memory = run_session(GetParam(), false);
    const Session without_memory = run_session(GetParam(), true);
    ASSERT_NE(with_memory.log.find("NLDrvClose: failed(5)"), std::string::npos) << with_memory.log;
    EXPECT_EQ(without_memory.request_lengths, (std::vector<int>{request_size, request_size, request_size}));
    EXPECT_EQ(without_memory.answers,
              (std::vector<HostAnswer>{{answer_failed, 0}, {answer_done, answer_size}, {answer_failed, 0}}));
    EXPECT_EQ(without_memory.log, with_memory.log);
    EXPECT_EQ(without_memory.journal, with_memory.journal);
    // The stop went on past the failed driver close: the configuration unloaded, the library released.
    EXPECT_NE(without_memory.journal.find("NLConfigUnload -> 0"), std::string::npos) << without_memory.journal;
    EXPECT_NE(without_memory.journal.find("NLFreeMemory -> 0"), std::string::npos) << without_memory.journal;
}

// At info every line is written; at the default threshold only the error lines, each of them
// longer than any line before it.
INSTANTIATE_TEST_SUITE_P(Exchange, ExhaustedMemory, ::testing::Values("level=0\n", ""),
                         [](const ::testing::TestParamInfo<const char*>& param_info) {
                             return param_info.index == 0 ? std::string("AtInfo") : std::string("AtErrorsOnly");
                         });

}  // namespace

}  // namespace media
