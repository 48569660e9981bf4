#pragma once
// The commands of the host emulator, parsed from words of a command line or a script line.

#include "host/host_protocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace media {

enum class CommandKind { open, close, start, stop, read, write, raw, answer };

struct HostCommand {
    CommandKind kind = CommandKind::open;
    std::uint32_t id = 0;       // read, write
    std::string value;          // write: the item's value; raw: the request in hex
    bool second_half = false;   // write to a gate of two halves
    // What the host hands the module: the size of its request and answer buffers (0: none at all).
    int request_size = media::request_size;
    int answer_size = media::answer_size;
    std::string text;           // the command as written, for the output
};

// Splits a line into words at blanks; ';' is a word of its own, and '#' begins a comment.
std::vector<std::string> split_words(const std::string& line);

// Parses words into commands. A command begins at a command name or after ';'. False, with a
// message that names the offending command, on the first bad one.
bool parse_commands(const std::vector<std::string>& words, std::vector<HostCommand>& commands, std::string& error);

// A number in decimal, or in hex after "0x", no sign, at most limit.
bool parse_number(const std::string& word, unsigned long long limit, unsigned long long& value);

// The commands and their arguments, for --help and for a bad command.
extern const char* const command_summary;

}  // namespace media
