/*
 * Turns lines of text into changes of a Network, both for a whole file and for single rules given
 * during a session. apply_rule() picks a reader by the line's first word, and that reader takes
 * the remaining words in order and checks them before it changes the network. Readers report
 * failure as a non-empty reason, passed up unchanged until read_network() puts the line number
 * before it.
 */
#include "sim/network_file.h"

#include "sim/nearest_names.h"

#include <cstdlib>
#include <set>
#include <string_view>

namespace media {

namespace {

const std::set<std::string>& faultable_functions() {
    static const std::set<std::string> names = {
        "NLConfigLoad", "NLConfigUnload",     "NLGateMark",     "NLDoConvert", "NLDrvOpen",
        "NLDrvClose",   "NLBacktaskLaunch",   "NLBacktaskStop", "NLGateRead",  "NLGateReadOnNet",
        "NLGateWrite",  "NLCallbackInstFree", "NLFreeMemory"};
    return names;
}

// The functions that take a gate name, so that a rule can be limited to one variable.
const std::set<std::string>& gate_functions() {
    static const std::set<std::string> names = {"NLGateMark", "NLGateRead", "NLGateReadOnNet", "NLGateWrite"};
    return names;
}

constexpr unsigned long max_delay_ms = 60000;

// The words of a line, split at white space as a stream's >> splits them.
class Words {
public:
    explicit Words(std::string_view line) : rest_(line) {}
    // The next word, or "" when the line has none left.
    std::string next() {
        std::size_t begin = 0;
        while (begin < rest_.size() && is_space(rest_[begin])) ++begin;
        std::size_t end = begin;
        while (end < rest_.size() && !is_space(rest_[end])) ++end;
        std::string word(rest_.substr(begin, end - begin));
        rest_.remove_prefix(end);
        return word;
    }

private:
    static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    std::string_view rest_;
};

// A number in decimal, or in hex after 0x.
bool parse_number(const std::string& token, unsigned long max, unsigned long& value) {
    const bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    const std::string digits = hex ? token.substr(2) : token;
    // At most 7 hex or 9 decimal digits, leading zeros included, keep the value within a 32-bit
    // unsigned long, so strtoul cannot overflow. A bare 0x is not taken as hex and fails on its x.
    if (digits.empty() ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos ||
        digits.size() > (hex ? 7u : 9u))
        return false;
    value = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    return value <= max;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes of a variable of `size` bytes from HEX: its first bytes, the rest 0.
std::string parse_value(const std::string& name, const std::string& hex, std::size_t size,
                        std::vector<unsigned char>& value) {
    // For size 4 the text 0a0b gives 0a 0b 00 00; no text at all gives four zeros, and an odd
    // digit count or a fifth byte is refused.
    if (hex.size() % 2 != 0 || hex.size() / 2 > size)
        return "the value of " + name + " is not whole bytes within its size";
    value.assign(size, 0);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hex_digit(hex[i]), low = hex_digit(hex[i + 1]);
        if (high < 0 || low < 0) return "the value of " + name + " is not hexadecimal";
        value[i / 2] = static_cast<unsigned char>(high * 16 + low);
    }
    return std::string();
}

std::string read_variable(Words& words, Network& network) {
    const std::string name = words.next(), size_text = words.next(), hex = words.next(), extra = words.next();
    unsigned long size = 0;
    if (name.empty() || !parse_number(size_text, gate_value_size, size) || size == 0)
        return "nv needs a name and a size from 1 to " + std::to_string(gate_value_size);
    if (!extra.empty()) return "nv takes a name, a size and one hex value";
    NetworkVariable variable;
    std::string problem = parse_value(name, hex, size, variable.value);
    if (!problem.empty()) return problem;
    // emplace leaves an existing variable as it was, so a repeated name is refused without
    // touching the first declaration.
    if (!network.variables.emplace(name, std::move(variable)).second) return "variable " + name + " declared twice";
    return std::string();
}

// A live rule names a variable that the network has, or it would silently change nothing.
std::string unknown_variable(const std::string& name, const Network& network) {
    if (network.variables.count(name)) return std::string();
    std::vector<std::string> names;
    for (const auto& variable : network.variables) names.push_back(variable.first);
    std::string problem = "no variable " + name + " in the network";
    const std::vector<std::string> near = nearest_names(names, name);
    for (std::size_t i = 0; i < near.size(); ++i) problem += (i ? ", " : "; the nearest: ") + near[i];
    return problem;
}

// A variable's new value during a session: "value NAME HEX".
std::string read_value(Words& words, Network& network) {
    const std::string name = words.next(), hex = words.next(), extra = words.next();
    if (name.empty() || hex.empty() || !extra.empty()) return "value takes a variable name and one hex value";
    // Has to come before the find: found is used without a check for end.
    std::string unknown = unknown_variable(name, network);
    if (!unknown.empty()) return unknown;
    auto found = network.variables.find(name);
    std::vector<unsigned char> value;
    // Parsed into a vector of its own because parse_value() has already overwritten its target
    // when it meets a bad digit; the variable keeps its old value then. The size comes from the
    // current value, so it never changes here.
    std::string problem = parse_value(name, hex, found->second.value.size(), value);
    if (problem.empty()) found->second.value = std::move(value);
    return problem;
}

// FUNCTION[:VARIABLE], for a function that takes rules; a live rule's variable must exist.
std::string read_target(Words& words, const char* kind, const Network& network, RuleSource source, std::string& target,
                        std::string& function, std::string& variable) {
    target = words.next();
    const std::size_t colon = target.find(':');
    // NLGateRead:nvoTemp gives NLGateRead and nvoTemp. Without a colon substr takes the whole word
    // and variable stays empty, which makes the rule a general one.
    function = target.substr(0, colon);
    variable = colon == std::string::npos ? std::string() : target.substr(colon + 1);
    if (!faultable_functions().count(function)) return std::string("no ") + kind + " can be set for '" + function + "'";
    // A colon with nothing after it is refused instead of quietly becoming a rule for the whole
    // function.
    if (colon != std::string::npos && (variable.empty() || !gate_functions().count(function)))
        return function + " takes no variable name";
    // A network file may name a variable before its nv line, or one it never declares; only live
    // rules are checked.
    if (source == RuleSource::live && !variable.empty()) return unknown_variable(variable, network);
    return std::string();
}

// A fault rule; during a session it replaces the one for the same function and variable.
std::string read_fault(Words& words, Network& network, RuleSource source) {
    std::string target, function, variable;
    std::string problem = read_target(words, "fault rule", network, source, target, function, variable);
    if (!problem.empty()) return problem;
    // In a file a repeat is an error; a live rule goes on to add(), which replaces the old rule
    // and starts its sequence from the beginning.
    if (source == RuleSource::network_file && network.faults.has(function, variable))
        return "a second fault rule for " + target;

    FaultRule rule;
    for (std::string token = words.next(); !token.empty(); token = words.next()) {
        unsigned long status = 0;
        // The star needs a status before it and must be the last word: once repeat_last is set,
        // both branches refuse what follows, so 5 0 * is taken and 5 * 0 is not.
        if (token == "*" && !rule.statuses.empty() && !rule.repeat_last) {
            rule.repeat_last = true;
        } else if (!rule.repeat_last && parse_number(token, 0xFFFF, status)) {
            rule.statuses.push_back(static_cast<NlStatus>(status));
        } else {
            return "bad status '" + token + "' in the rule for " + target;
        }
    }
    if (rule.statuses.empty()) return "the rule for " + target + " has no status";
    network.faults.add(function, variable, std::move(rule));
    return std::string();
}

// Unlike a fault rule, a second delay for the same target replaces the first even in a file. A
// delay of 0 for one variable is still an entry, so it exempts that variable from the function's
// general delay.
std::string read_delay(Words& words, Network& network, RuleSource source) {
    std::string target, function, variable;
    std::string problem = read_target(words, "delay", network, source, target, function, variable);
    if (!problem.empty()) return problem;
    const std::string milliseconds = words.next(), extra = words.next();
    unsigned long ms = 0;
    if (!parse_number(milliseconds, max_delay_ms, ms) || !extra.empty())
        return "the delay of " + target + " needs milliseconds from 0 to " + std::to_string(max_delay_ms);
    network.faults.set_delay(function, variable, static_cast<unsigned>(ms));
    return std::string();
}

}  // namespace

std::string apply_rule(const std::string& line, Network& network, RuleSource source) {
    Words words(line);
    const std::string keyword = words.next();
    // Blank lines and comments are fine in a file, while a live caller is told that nothing was
    // done.
    if (keyword.empty() || keyword[0] == '#') return source == RuleSource::live ? "no rule" : std::string();
    const bool live = source == RuleSource::live;
    if (keyword == "nv" && !live) return read_variable(words, network);
    if (keyword == "fault") return read_fault(words, network, source);
    if (keyword == "delay") return read_delay(words, network, source);
    if (keyword == "value" && live) return read_value(words, network);
    if (keyword == "clear" && live) {
        if (!words.next().empty()) return "clear takes nothing after it";
        network.faults.clear();
        return std::string();
    }
    return "unknown keyword '" + keyword + "'";
}

bool read_network(std::istream& in, Network& network, std::string& error) {
    std::string line;
    // Blank and comment lines count too, so the number matches the file. On a bad line the rules
    // before it are already in network and stay there.
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string problem = apply_rule(line, network, RuleSource::network_file);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace media
