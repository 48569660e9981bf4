#pragma once
// The commands of the host emulator, parsed from words of a command line or a script line.

#include "host/host_protocol.h"
#include "tools/mediahost/typed_view.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace media {

enum class CommandKind { open, close, start, stop, read, write, raw, answer, poll, sleep, sim, list, help, quit };

struct HostCommand {
    CommandKind kind = CommandKind::open;
    std::uint32_t id = 0;               // write
    std::string id_name;                // write: the gate by its name instead
    std::vector<std::uint32_t> ids;     // read, poll
    std::vector<std::string> id_names;  // for each of ids: the gate's name when it was given so, else empty
    bool all_gates = false;             // read all, poll all: every configured gate in id order
    std::string value;                  // write: the item's value; raw: the request in hex; sim: the rule
    bool second_half = false;           // write to a gate of two halves
    bool has_view = false;              // read, poll, write: --as TYPE
    TypedView view;
    std::map<std::uint32_t, TypedView> gate_views;  // read, poll: --as ID=TYPE
    unsigned interval_ms = 1000;                    // poll: pause between rounds
    unsigned long count = 0;                        // poll: rounds, 0 until Ctrl-C
    unsigned sleep_ms = 0;                          // sleep
    // What the host hands the module: the size of its request and answer buffers (0: none at all).
    int request_size = media::request_size;
    int answer_size = media::answer_size;
    std::string text;  // the command as written, for the output
};

// Splits a line into words at blanks; ';' is a word of its own, and '#' begins a comment.
std::vector<std::string> split_words(const std::string& line);

// Parses words into commands. A command begins at a command name or after ';'. False, with a
// message that names the offending command, on the first bad one.
bool parse_commands(const std::vector<std::string>& words, std::vector<HostCommand>& commands, std::string& error);

// A number in decimal, or in hex after "0x", no sign, at most limit.
bool parse_number(const std::string& word, unsigned long long limit, unsigned long long& value);

// The value of --as: TYPE, for every gate, or ID=TYPE, for one. False for anything else.
bool parse_view_choice(const std::string& value, bool& has_view, TypedView& view,
                       std::map<std::uint32_t, TypedView>& gate_views);

// The commands and their arguments, for --help and for a bad command.
extern const char* const command_summary;

}  // namespace media
