#pragma once
// Drives a loaded module command by command, as a host does, and prints what it answers, with
// the lines that the module logged for each command and the reason of each failure.

#include "config/gate_table.h"
#include "tools/common/media_binding.h"
#include "tools/mediahost/answer_output.h"
#include "tools/mediahost/answer_reason.h"
#include "tools/mediahost/host_command.h"
#include "tools/mediahost/log_tail.h"
#include "tools/mediahost/logging_state.h"
#include "tools/mediahost/request_image.h"

#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace media {

struct SessionOptions {
    OutputFormat format = OutputFormat::text;
    bool trace = false;     // show every line the module logs, not only its errors
    bool has_view = false;  // --as for every read that has none of its own
    TypedView view;
    std::map<std::uint32_t, TypedView> gate_views;  // --as ID=TYPE
};

class HostSession {
public:
    // Answers go to out; in the csv and jsonl formats everything else goes to notes.
    HostSession(MediaBinding& media, const SessionOptions& options, const LoggingState& logging, std::ostream& out,
                std::ostream& notes);

    // Reads the gates from a configuration file, opened in binary mode, through the module's own
    // loader, to know where each gate's item lies. False, with the reason, when the file cannot
    // be used.
    bool load_gates(std::istream& config, const std::string& config_file, std::string& error);

    // Runs one command and prints its outcome; false when it failed (a start answering -1, an
    // answer with status 0, a value that does not suit the gate, a refused rule).
    bool run(const HostCommand& command);

    // A start succeeded and no stop came after it.
    bool running() const { return running_; }
    // quit or exit was given.
    bool quit_requested() const { return quit_; }

private:
    struct Exchange {
        std::string time;
        bool sent = false;  // a request went to WriteMedia (else ReadMedia alone)
        RequestBytes request{};
        int written = request_size;
        int status = 0;
        int length = -1;
        std::vector<char> answer;
        double duration_ms = 0;
        std::vector<std::string> lines;
        bool ok() const { return status == answer_done && length == answer_size; }
    };

    // WriteMedia with the request (none: ReadMedia alone), then ReadMedia.
    Exchange exchange(const HostCommand& command, const unsigned char* request);
    void report(const std::string& label, const char* command_name, const HostCommand& command, const Exchange& done,
                bool compact);
    AnswerRow answer_row(const char* command_name, const HostCommand& command, const Exchange& done,
                         const std::string& reason) const;
    // The view of the gate's item: the command's for the gate, the session's for it, the
    // command's for all, the session's for all; null for none.
    const TypedView* view_for(const HostCommand& command, std::uint32_t id) const;
    // The id of the gate of that name (none: the id stays); false, said, when no gate has it.
    bool find_gate(std::uint32_t& id, const std::string& name, const std::string& command_text);
    void print_value(std::uint32_t id, const unsigned char* value, const HostCommand& command);
    void print_log_lines(const std::vector<std::string>& lines);
    // The outcome, with its reason in brackets when it has one.
    void print_outcome(const std::string& outcome, const std::string& reason);
    // The lines the module logged since the last call.
    std::vector<std::string> session_lines();
    std::string no_reason() const;
    // The size cap has stopped the log: a line that the module began is held back unwritten.
    bool log_capped() const;
    // What a failed start left, for the reasons after it.
    std::string start_left(const StartFailure& failure, const GateEntry* failed_gate, std::uint32_t failed_id) const;
    // The failed gate and its place, for a start that failed at NLGateMark.
    std::string marking_failure(const StartFailure& failure, const GateEntry*& gate, std::uint32_t& id) const;
    std::ostream& notes() { return options_.format == OutputFormat::text ? out_ : notes_; }

    bool run_one(const HostCommand& command);
    bool start();
    bool stop();
    bool read(const HostCommand& command);
    bool write(const HostCommand& command);
    bool poll(const HostCommand& command);
    bool sim(const HostCommand& command);
    bool list();
    bool gate_ids(const HostCommand& command, std::vector<std::uint32_t>& ids);

    MediaBinding& media_;
    SessionOptions options_;
    LoggingState logging_;
    std::ostream& out_;
    std::ostream& notes_;
    LogTail log_;
    GateTable gates_;
    bool gates_loaded_ = false;
    std::string config_file_;
    std::string gates_error_;
    bool running_ = false;
    bool table_filled_ = false;  // a start got past the configuration: the module's table holds gates
    std::string start_left_;     // after a failed start: what it left, until the next start or stop
    bool quit_ = false;
    bool last_id_known_ = false;  // the id of the last request handed to WriteMedia
    std::uint32_t last_id_ = 0;
    std::string replay_seen_;  // the simulator's last replay note, once shown
};

}  // namespace media
