/*
 * Turns typed text into a list of HostCommand values. split_words cuts a line into words;
 * parse_commands then finds where each command begins and ends by counting arguments, and hands
 * the words of each to parse_command, which checks them and fills in the fields, with parse_option
 * for the options. Both passes must agree on which options take a separate value and how many
 * arguments a command has, so command_names, arguments_taken and takes_value have to change
 * together with parse_command and parse_option.
 */
#include "tools/mediahost/host_command.h"

#include "tools/common/number_word.h"
#include "tools/common/option_word.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace media {

// The limits, option names and argument forms in this text are enforced by the parsers below, so a
// change there needs one here.
const char* const command_summary =
    "commands:\n"
    "  open | close | start | stop      call the export of that name\n"
    "  read ID... | read all            read each gate's whole value (all: every configured gate)\n"
    "  list                             the configured gates: id, name, type and where the item lies\n"
    "  write ID VALUE [--second-half] [--as TYPE]\n"
    "                                   write the gate's item: a bit field's value (decimal or 0x..),\n"
    "                                   a half as a number up to 65535 (most significant byte first),\n"
    "                                   a byte range as hex digits, two per byte; with --as, a half or\n"
    "                                   a byte range as a value of TYPE (write 5 21.5 --as float32)\n"
    "  poll ID...|all [--interval MS] [--count N]\n"
    "                                   read the gates every MS milliseconds (default 1000), N rounds\n"
    "                                   (default: until Ctrl-C), then a summary per gate\n"
    "  raw HEX                          a whole 231-byte request in hex, shorter padded with zeros\n"
    "  answer                           ReadMedia alone: carries out the request the module holds\n"
    "  sleep MS                         wait MS milliseconds\n"
    "  sim RULE                         a rule for the simulator, at once: fault FUNCTION[:NAME] STATUS... [*],\n"
    "                                   delay FUNCTION[:NAME] MS, value NAME HEX, clear\n"
    "  help                             this list\n"
    "  quit | exit                      end the session (as does the end of input, or Ctrl-C)\n"
    "  read and poll take --as TYPE: the item's bytes as int8, uint8, int16, uint16, int32, uint32\n"
    "  or float32, big-endian (add -le for little-endian), or text; --as ID=TYPE for one gate (given\n"
    "  again for others); a bit field shows its field; a view that does not fit shows the item's\n"
    "  own value with a note\n"
    "  an ID is a number (decimal or 0x..) or the gate's name in lwconfig.lwc\n"
    "  every option takes its value as --opt value or --opt=value\n"
    "  read, write, raw and answer take --request-size N and --answer-size N: the buffer sizes that\n"
    "  the host hands the module (0: no buffer at all)\n"
    "commands are separated by ';', by a new line, or simply begin at the next command name\n";

namespace {

// Decides both what a command is called and where one begins: outside an option's value, a word
// found here starts a new command. A gate that is named list therefore cannot be given by name,
// since "read list" is a read without ids followed by a list.
const std::map<std::string, CommandKind> command_names = {
    {"open", CommandKind::open},   {"close", CommandKind::close},   {"start", CommandKind::start},
    {"stop", CommandKind::stop},   {"read", CommandKind::read},     {"write", CommandKind::write},
    {"raw", CommandKind::raw},     {"answer", CommandKind::answer}, {"poll", CommandKind::poll},
    {"sleep", CommandKind::sleep}, {"sim", CommandKind::sim},       {"help", CommandKind::help},
    {"quit", CommandKind::quit},   {"exit", CommandKind::quit},     {"list", CommandKind::list},
};

// The words after a command's name that it takes, options and their values aside; -1: any number.
int arguments_taken(CommandKind kind) {
    // parse_commands uses this to reject a surplus word, and parse_command checks the exact number
    // again, which also catches too few. A new kind that takes arguments needs a case in both, or
    // the default of 0 refuses its first word.
    switch (kind) {
    case CommandKind::read:
    case CommandKind::poll:
    case CommandKind::sim: return -1;
    case CommandKind::write: return 2;
    case CommandKind::raw:
    case CommandKind::sleep: return 1;
    default: return 0;
    }
}

// The options that take the next word as their value.
bool takes_value(const std::string& option) {
    // Lists each option whose value parse_option reads. Were --answer-size left out, the 64 in
    // "raw 05 --answer-size 64" would count as a second argument and be refused as an unknown
    // command. The form --answer-size=64 does not match here, rightly, as its value is in the same
    // word.
    return option == "--as" || option == "--interval" || option == "--count" || option == "--request-size" ||
           option == "--answer-size";
}

}  // namespace

bool parse_number(const std::string& word, unsigned long long limit, unsigned long long& value) {
    return parse_unsigned_word(word, limit, value);
}

namespace {

bool parse_size(const std::string& word, int& size) {
    unsigned long long value = 0;
    // The limit of 1048576 keeps the conversion to int lossless.
    if (!parse_number(word, 1u << 20, value)) return false;
    size = static_cast<int>(value);
    return true;
}

bool parse_id(const std::string& word, std::uint32_t& id, std::string& error) {
    unsigned long long value = 0;
    if (!parse_number(word, 0xffffffffull, value)) {
        error = "the gate id must be a number from 0 to 4294967295, not " + word;
        return false;
    }
    id = static_cast<std::uint32_t>(value);
    return true;
}

// A gate by its id, or by its name: a word that does not begin as a number does.
bool parse_gate(const std::string& word, std::uint32_t& id, std::string& name, std::string& error) {
    name.clear();
    // A leading sign goes to parse_id as well, instead of passing for a name. For a name, id is
    // left untouched, so the caller must look at name first. The cast is needed because isdigit is
    // undefined for negative char values.
    if (!word.empty() && !std::isdigit(static_cast<unsigned char>(word[0])) && word[0] != '-' && word[0] != '+') {
        name = word;
        return true;
    }
    return parse_id(word, id, error);
}

// The option at words[i] with its value, for the commands that take it; false when it is not
// one of theirs.
bool parse_option(const std::vector<std::string>& words, std::size_t& i, HostCommand& command, std::string& error) {
    const OptionWord option = option_word(words[i]);
    const std::string& word = option.name;
    const bool exchanges = command.kind == CommandKind::read || command.kind == CommandKind::write ||
                           command.kind == CommandKind::raw || command.kind == CommandKind::answer;
    const bool reads = command.kind == CommandKind::read || command.kind == CommandKind::poll;
    const bool has_value = option.has_value || i + 1 < words.size();
    // The value after = wins over the next word. With neither, value is empty and has_value is
    // false, which each branch below tests before parsing.
    const std::string value = option.has_value ? option.value : has_value ? words[i + 1] : std::string();
    unsigned long long number = 0;
    // A flag without a value: it returns before the ++i below, which would swallow the next word.
    // Written with =, it ends as an unknown option.
    if (word == "--second-half" && command.kind == CommandKind::write && !option.has_value) {
        command.second_half = true;
        return true;
    }
    if (exchanges && (word == "--request-size" || word == "--answer-size")) {
        int& size = word == "--request-size" ? command.request_size : command.answer_size;
        if (!has_value || !parse_size(value, size)) error = word + " needs a size from 0 to 1048576";
    } else if (reads && word == "--as") {
        // For read and poll the value may also be ID=TYPE, and repeated options add up in
        // gate_views. A write has one gate, so its branch takes a bare type only.
        if (!has_value || !parse_view_choice(value, command.has_view, command.view, command.gate_views))
            error = std::string("--as needs one of ") + view_names + ", or ID=TYPE";
    } else if (command.kind == CommandKind::write && word == "--as") {
        command.has_view = has_value && parse_view(value, command.view);
        if (!command.has_view) error = std::string("--as needs one of ") + view_names;
    } else if (command.kind == CommandKind::poll && word == "--interval") {
        if (!has_value || !parse_number(value, 86400000, number))
            error = "--interval needs milliseconds from 0 to 86400000";
        command.interval_ms = static_cast<unsigned>(number);
    } else if (command.kind == CommandKind::poll && word == "--count") {
        if (!has_value || !parse_number(value, 0xffffffffull, number) || number == 0)
            error = "--count needs a number of rounds from 1 to 4294967295";
        command.count = static_cast<unsigned long>(number);
    } else {
        error = "unknown option " + word;
    }
    // Steps over a value that was a word of its own, so that the caller's loop does not take it
    // for an argument.
    if (!option.has_value) ++i;
    // Success is judged by error alone, so it must be empty on entry; parse_commands passes a
    // fresh string for each command.
    return error.empty();
}

// One command from its words; the first word is its name.
bool parse_command(const std::vector<std::string>& words, HostCommand& command, std::string& error) {
    command = HostCommand{};
    command.kind = command_names.at(words[0]);
    // Filled in before any check can fail, because parse_commands quotes this text in its error
    // message.
    for (const std::string& word : words) command.text += (command.text.empty() ? "" : " ") + word;
    if (command.kind == CommandKind::sim) {
        // The rule is kept as text, without the leading "sim " of 4 characters, and words with --
        // in it are not treated as options: "sim value X 0a" gives "value X 0a".
        command.value = command.text.size() > 4 ? command.text.substr(4) : std::string();
        if (command.value.empty()) error = "needs a rule";
        return error.empty();
    }
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < words.size(); ++i) {
        // Only two dashes make an option, so a negative number such as -3.5 remains an argument.
        // Options may stand anywhere after the command's name.
        if (words[i].compare(0, 2, "--") == 0) {
            if (!parse_option(words, i, command, error)) return false;
        } else {
            arguments.push_back(words[i]);
        }
    }
    switch (command.kind) {
    case CommandKind::read:
    case CommandKind::poll:
        if (arguments.empty()) {
            error = "needs gate ids, or all";
            return false;
        }
        if (arguments.size() == 1 && arguments[0] == "all") {
            command.all_gates = true;
            return true;
        }
        // Without this check, all would be taken for the name of a gate.
        if (std::find(arguments.begin(), arguments.end(), "all") != arguments.end()) {
            error = "all stands alone: it is every configured gate";
            return false;
        }
        for (const std::string& argument : arguments) {
            std::uint32_t id = 0;
            std::string name;
            if (!parse_gate(argument, id, name, error)) return false;
            // ids and id_names grow in step. A gate given by name has id 0 here, so an id counts
            // only where the name beside it is empty.
            command.ids.push_back(id);
            command.id_names.push_back(name);
        }
        return true;
    case CommandKind::write:
        if (arguments.size() != 2) {
            error = "needs 2 argument(s)";
            return false;
        }
        command.value = arguments[1];
        return parse_gate(arguments[0], command.id, command.id_name, error);
    case CommandKind::raw:
        if (arguments.size() != 1) {
            error = "needs 1 argument(s)";
            return false;
        }
        command.value = arguments[0];
        return true;
    case CommandKind::sleep: {
        unsigned long long ms = 0;
        // 86400000 milliseconds are 24 hours, which fits a 32-bit unsigned.
        if (arguments.size() != 1 || !parse_number(arguments[0], 86400000, ms)) {
            error = "needs milliseconds from 0 to 86400000";
            return false;
        }
        command.sleep_ms = static_cast<unsigned>(ms);
        return true;
    }
    default:
        if (!arguments.empty()) {
            error = "takes no argument";
            return false;
        }
        return true;
    }
}

}  // namespace

// Words cannot contain blanks, as there is no quoting. A ; becomes a word of its own even without
// blanks around it: "open;read 5 # x" gives open, ;, read and 5.
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (char c : line) {
        // Ends the scan even inside a word; the flush after the loop still saves what came before
        // it.
        if (c == '#') break;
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

bool parse_view_choice(const std::string& value, bool& has_view, TypedView& view,
                       std::map<std::uint32_t, TypedView>& gate_views) {
    const std::size_t equals = value.find('=');
    // A bare type applies to every gate, and a bad one also clears has_view. The ID=TYPE form
    // leaves has_view and view alone.
    if (equals == std::string::npos) return (has_view = parse_view(value, view));
    unsigned long long id = 0;
    TypedView one;
    // Both halves are checked before the map is touched. The part before = must be a number, not a
    // gate's name; a repeated id replaces the earlier view.
    if (!parse_number(value.substr(0, equals), 0xffffffffull, id) || !parse_view(value.substr(equals + 1), one))
        return false;
    gate_views[static_cast<std::uint32_t>(id)] = one;
    return true;
}

// On failure, commands still holds those that were parsed before the bad one, so the caller must
// heed the result before using the list.
bool parse_commands(const std::vector<std::string>& words, std::vector<HostCommand>& commands, std::string& error) {
    std::vector<std::string> current;
    int arguments = 0;        // of the current command, so far
    bool value_next = false;  // the word after an option is its value
    const auto finish = [&]() {
        // Nothing gathered is no error, so empty input, a leading ; or two in a row pass.
        if (current.empty()) return true;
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
        // The flag covers exactly one word. A value is thereby exempt from the tests for a command
        // name, a separator or an option.
        const bool is_value = value_next;
        value_next = false;
        if (!is_value && (word == ";" || command_names.count(word))) {
            if (!finish()) return false;
            if (word != ";") current.push_back(word);
            arguments = 0;
            continue;
        }
        const bool is_option = !is_value && word.compare(0, 2, "--") == 0;
        // The kind open is only a placeholder when no command has begun; the next test returns
        // before it is used.
        const CommandKind kind = current.empty() ? CommandKind::open : command_names.at(current[0]);
        // A word that no command before it takes begins a command of its own, which it names.
        if (current.empty() ||
            (!is_value && !is_option && arguments_taken(kind) >= 0 && arguments >= arguments_taken(kind))) {
            error = "unknown command '" + word + "'";
            return false;
        }
        // The test ignores whether the command knows the option; parse_option refuses it later by
        // name.
        if (is_option) value_next = kind != CommandKind::sim && takes_value(word);
        if (!is_value && !is_option) ++arguments;
        current.push_back(word);
    }
    // The last command has no word after it to close it.
    return finish();
}

}  // namespace media
