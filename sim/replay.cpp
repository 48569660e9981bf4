/*
 * Answers the simulator's calls from a recording instead of from a network. The first call to
 * replay_answer() with a replay file named builds one Replay, which picks a recorded session and
 * groups its calls by function and text. From then on each call takes the next recorded answer for
 * its own function and text, whatever other calls came between. A call without a match is reported
 * through a process variable.
 */
#include "sim/replay.h"

#include "host/host_protocol.h"
#include "platform/platform.h"
#include "recorder/recording_read.h"
#include "sim/sim_status.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace media {

namespace {

struct Answers {
    // These point into the Replay's contents_, which must not change once they are taken.
    std::vector<const RecordedCall*> calls;
    std::size_t next = 0;
};

class Replay {
public:
    explicit Replay(const char* file) {
        std::ifstream in(file, std::ios::binary);
        std::string error;
        if (!in) {
            std::fprintf(stderr, "NL210_32 simulator: replay %s: the file cannot be opened\n", file);
        } else if (!read_recording(in, contents_, error)) {
            std::fprintf(stderr, "NL210_32 simulator: replay %s: %s\n", file, error.c_str());
        } else if (!contents_.problem.empty()) {
            std::fprintf(stderr, "NL210_32 simulator: replay %s: read up to %s\n", file, contents_.problem.c_str());
        }
        // The count lives outside this object, so each Replay built in the process takes the next
        // session: the first finds no count, uses session 0 and leaves 1. It is raised even when
        // the recording could not be read.
        const std::string counted = platform::process_variable(replay_session_variable);
        const std::size_t session = counted.empty() ? 0 : std::strtoul(counted.c_str(), nullptr, 10);
        platform::set_process_variable(replay_session_variable, std::to_string(session + 1));
        if (contents_.sessions.empty()) return;
        // Beyond the recorded sessions the last one answers again, every answer its last.
        const bool beyond = session >= contents_.sessions.size();
        for (const RecordedCall& call : contents_.sessions[beyond ? contents_.sessions.size() - 1 : session].calls)
            answers_[{call.function, call.text}].calls.push_back(&call);
        // With next at the end, answer() gives the last recorded answer at once. With two sessions
        // recorded, a third run uses sessions[1] this way.
        if (beyond)
            for (auto& entry : answers_) entry.second.next = entry.second.calls.size();
    }

    std::uint32_t answer(NlFunction function, const char* text, unsigned char* buffer) {
        const std::string name = text ? text : "";
        const auto found = answers_.find({function, name});
        if (found == answers_.end() || found->second.calls.empty()) {
            note(function, name, "is not in the recording: it answers " + std::to_string(sim_not_recorded));
            return sim_not_recorded;
        }
        Answers& answers = found->second;
        if (answers.next >= answers.calls.size())
            note(function, name, "ran past the recording: its last answer repeats");
        const RecordedCall& call =
            *answers.calls[answers.next < answers.calls.size() ? answers.next++ : answers.calls.size() - 1];
        // Rounded to the nearest millisecond: 1499 gives 1, 1500 gives 2, and below 500 there is
        // no pause.
        if (const unsigned milliseconds = (call.duration_us + 500) / 1000) platform::sleep_ms(milliseconds);
        if (buffer && call.has_buffer && !buffer_sent(function)) {
            // The recording holds no trailing zeros, so the whole value is cleared first;
            // otherwise the caller's old bytes would remain behind a shorter one.
            std::memset(buffer, 0, gate_value_size);
            std::memcpy(buffer, call.buffer.data(), call.buffer.size());
        }
        return call.result;
    }

private:
    static void note(NlFunction function, const std::string& name, const std::string& what) {
        const std::string previous = platform::process_variable(replay_note_variable);
        // Each note replaces the one before, with a number one higher in front, so a reader can
        // tell that the same message came again.
        const unsigned long count = previous.empty() ? 0 : std::strtoul(previous.c_str(), nullptr, 10);
        std::string text = nl_function_names[static_cast<std::size_t>(function)];
        if (call_shape(function).text_at >= 0) text += " \"" + name + "\"";
        platform::set_process_variable(replay_note_variable, std::to_string(count + 1) + " " + text + " " + what);
    }

    RecordingContents contents_;
    std::map<std::pair<NlFunction, std::string>, Answers> answers_;
};

}  // namespace

bool replay_answer(NlFunction function, const char* text, unsigned char* buffer, std::uint32_t& result) {
    static const char* const file = std::getenv(replay_file_variable);
    if (!file || !*file) return false;
    static Replay replay(file);
    result = replay.answer(function, text, buffer);
    return true;
}

}  // namespace media
