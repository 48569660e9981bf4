#pragma once
// Drives a loaded module command by command, as a host does, and prints what it answers.

#include "config/gate_table.h"
#include "tools/mediahost/host_command.h"
#include "tools/common/media_binding.h"

#include <ostream>
#include <string>

namespace media {

class HostSession {
public:
    HostSession(MediaBinding& media, std::ostream& out) : media_(media), out_(out) {}

    // Reads the gates from a configuration file through the module's own loader, to know where
    // each gate's item lies. False, with the reason, when the file cannot be used.
    bool load_gates(const std::string& config_file, std::string& error);

    // Runs one command and prints its outcome; false when it failed (a start answering -1, an
    // answer with status 0, a value that does not suit the gate).
    bool run(const HostCommand& command);

private:
    // WriteMedia with the request (none: ReadMedia alone), then ReadMedia; prints the answer.
    bool exchange(const HostCommand& command, const unsigned char* request);
    void print_value(std::uint32_t id, const unsigned char* value);

    MediaBinding& media_;
    std::ostream& out_;
    GateTable gates_;
    bool gates_loaded_ = false;
    std::string config_file_;
};

}  // namespace media
