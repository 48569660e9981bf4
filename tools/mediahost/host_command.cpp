#include "tools/mediahost/host_command.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>

namespace media {

const char* const command_summary =
    "commands:\n"
    "  open | close | start | stop     call the export of that name\n"
    "  read ID                         read the gate's whole value\n"
    "  write ID VALUE [--second-half]  write the gate's item: a bit field's value (decimal or 0x..),\n"
    "                                  a half as a number up to 65535 (most significant byte first),\n"
    "                                  a byte range as hex digits, two per byte\n"
    "  raw HEX                         a whole 231-byte request in hex, shorter padded with zeros\n"
    "  answer                          ReadMedia alone: carries out the request the module holds\n"
    "  read, write, raw and answer also take --request-size N and --answer-size N: the buffer sizes that\n"
    "  the host hands the module (0: no buffer at all)\n"
    "commands are separated by ';', by a new line, or simply begin at the next command name\n";

namespace {

const std::map<std::string, CommandKind> command_names = {
    {"open", CommandKind::open},   {"close", CommandKind::close}, {"start", CommandKind::start},
    {"stop", CommandKind::stop},   {"read", CommandKind::read},   {"write", CommandKind::write},
    {"raw", CommandKind::raw},     {"answer", CommandKind::answer},
};

}  // namespace

bool parse_number(const std::string& word, unsigned long long limit, unsigned long long& value) {
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const std::string digits = hex ? word.substr(2) : word;
    if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
    return errno == 0 && *end == '\0' && value <= limit;
}

namespace {

bool parse_size(const std::string& word, int& size) {
    unsigned long long value = 0;
    if (!parse_number(word, 1u << 20, value))
        return false;
    size = static_cast<int>(value);
    return true;
}

// One command from its words; the first word is its name.
bool parse_command(const std::vector<std::string>& words, HostCommand& command, std::string& error) {
    command = HostCommand{};
    command.kind = command_names.at(words[0]);
    for (const std::string& word : words)
        command.text += (command.text.empty() ? "" : " ") + word;
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool exchanges = command.kind == CommandKind::read || command.kind == CommandKind::write ||
                               command.kind == CommandKind::raw || command.kind == CommandKind::answer;
        if (word == "--second-half" && command.kind == CommandKind::write) {
            command.second_half = true;
        } else if (exchanges && (word == "--request-size" || word == "--answer-size")) {
            int& size = word == "--request-size" ? command.request_size : command.answer_size;
            if (i + 1 == words.size() || !parse_size(words[i + 1], size)) {
                error = word + " needs a size from 0 to 1048576";
                return false;
            }
            ++i;
        } else if (word.compare(0, 2, "--") == 0) {
            error = "unknown option " + word;
            return false;
        } else {
            arguments.push_back(word);
        }
    }
    std::size_t wanted = 0;
    switch (command.kind) {
    case CommandKind::read: wanted = 1; break;
    case CommandKind::write: wanted = 2; break;
    case CommandKind::raw: wanted = 1; break;
    default: break;
    }
    if (arguments.size() != wanted) {
        error = wanted == 0 ? "takes no argument" : "needs " + std::to_string(wanted) + " argument(s)";
        return false;
    }
    if (command.kind == CommandKind::read || command.kind == CommandKind::write) {
        unsigned long long id = 0;
        if (!parse_number(arguments[0], 0xffffffffull, id)) {
            error = "the gate id must be a number from 0 to 4294967295, not " + arguments[0];
            return false;
        }
        command.id = static_cast<std::uint32_t>(id);
    }
    if (command.kind == CommandKind::write)
        command.value = arguments[1];
    if (command.kind == CommandKind::raw)
        command.value = arguments[0];
    return true;
}

}  // namespace

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (char c : line) {
        if (c == '#')
            break;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            flush();
        } else if (c == ';') {
            flush();
            words.push_back(";");
        } else {
            word += c;
        }
    }
    flush();
    return words;
}

bool parse_commands(const std::vector<std::string>& words, std::vector<HostCommand>& commands, std::string& error) {
    std::vector<std::string> current;
    const auto finish = [&]() {
        if (current.empty())
            return true;
        HostCommand command;
        std::string why;
        if (!parse_command(current, command, why)) {
            error = "bad command '" + command.text + "': " + why;
            return false;
        }
        commands.push_back(command);
        current.clear();
        return true;
    };
    for (const std::string& word : words) {
        if (word == ";" || command_names.count(word)) {
            if (!finish())
                return false;
            if (word != ";")
                current.push_back(word);
        } else if (current.empty()) {
            error = "unknown command '" + word + "'";
            return false;
        } else {
            current.push_back(word);
        }
    }
    return finish();
}

}  // namespace media
