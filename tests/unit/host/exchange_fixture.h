#pragma once
// A module state with a capturing logger and the fake library, and the host's side of a request.

#include "host/request_sequences.h"
#include "tests/unit/host/fake_library.h"
#include "tests/unit/support/capturing_logger.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace media {

struct Answer {
    AnswerBytes bytes{};
    int length = -1;
};

class ExchangeTest : public ::testing::Test {
protected:
    CapturingLogger log;
    ModuleState state;
    static std::vector<unsigned> pauses;

    void SetUp() override {
        state.logger = &log;
        install_fake_library(state.api);
        pauses.clear();
        state.retry_pause = [](unsigned milliseconds) { pauses.push_back(milliseconds); };
    }

    void add_gate(std::uint32_t id, const GateEntry& entry) { state.gate_table.insert_if_absent(id, entry); }

    static RequestBytes request(unsigned char command, std::uint32_t id, unsigned char second_half = 0) {
        return make_request(command, id, second_half);
    }

    int write(const RequestBytes& bytes) {
        int length = -1;
        store_host_request(state, reinterpret_cast<const char*>(bytes.data()), request_size, length);
        return length;
    }

    Answer read() {
        Answer answer;
        answer.bytes.fill(0xee);
        answer_host_request(state, reinterpret_cast<char*>(answer.bytes.data()), answer_size, answer.length);
        return answer;
    }

    // The lines written from the first one under the given scope on.
    std::vector<LoggedLine> lines_of(const std::string& scope) const {
        std::vector<LoggedLine> result;
        for (const LoggedLine& line : log.lines)
            if (line.scope == scope) result.push_back(line);
        return result;
    }
};

}  // namespace media
