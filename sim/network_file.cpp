#include "sim/network_file.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace media {

namespace {

const std::set<std::string>& faultable_functions() {
    static const std::set<std::string> names = {
        "NLConfigLoad", "NLConfigUnload", "NLGateMark",     "NLDoConvert",     "NLDrvOpen",
        "NLDrvClose",   "NLBacktaskLaunch", "NLBacktaskStop", "NLGateRead",      "NLGateReadOnNet",
        "NLGateWrite",  "NLCallbackInstFree", "NLFreeMemory"};
    return names;
}

// The functions that take a gate name, so that a rule can be limited to one variable.
const std::set<std::string>& gate_functions() {
    static const std::set<std::string> names = {"NLGateMark", "NLGateRead", "NLGateReadOnNet", "NLGateWrite"};
    return names;
}

bool parse_number(const std::string& token, unsigned long max, unsigned long& value) {
    if (token.empty() || token.find_first_not_of("0123456789") != std::string::npos || token.size() > 9) return false;
    value = std::strtoul(token.c_str(), nullptr, 10);
    return value <= max;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string read_variable(std::istringstream& words, Network& network) {
    std::string name, size_text, hex, extra;
    words >> name >> size_text >> hex >> extra;
    unsigned long size = 0;
    if (name.empty() || !parse_number(size_text, gate_value_size, size) || size == 0)
        return "nv needs a name and a size from 1 to " + std::to_string(gate_value_size);
    if (!extra.empty()) return "nv takes a name, a size and one hex value";
    if (hex.size() % 2 != 0 || hex.size() / 2 > size) return "the value of " + name + " is not whole bytes within its size";
    NetworkVariable variable;
    variable.value.assign(size, 0);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hex_digit(hex[i]), low = hex_digit(hex[i + 1]);
        if (high < 0 || low < 0) return "the value of " + name + " is not hexadecimal";
        variable.value[i / 2] = static_cast<unsigned char>(high * 16 + low);
    }
    if (!network.variables.emplace(name, std::move(variable)).second) return "variable " + name + " declared twice";
    return std::string();
}

std::string read_fault(std::istringstream& words, Network& network) {
    std::string target;
    words >> target;
    const std::size_t colon = target.find(':');
    const std::string function = target.substr(0, colon);
    const std::string variable = colon == std::string::npos ? std::string() : target.substr(colon + 1);
    if (!faultable_functions().count(function)) return "no fault rule can be set for '" + function + "'";
    if (colon != std::string::npos && (variable.empty() || !gate_functions().count(function)))
        return function + " takes no variable name";
    if (network.faults.has(function, variable)) return "a second fault rule for " + target;

    FaultRule rule;
    std::string token;
    while (words >> token) {
        unsigned long status = 0;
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

}  // namespace

bool read_network(std::istream& in, Network& network, std::string& error) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#') continue;
        std::string problem;
        if (keyword == "nv") {
            problem = read_variable(words, network);
        } else if (keyword == "fault") {
            problem = read_fault(words, network);
        } else {
            problem = "unknown keyword '" + keyword + "'";
        }
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace media
