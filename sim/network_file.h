#pragma once
// The simulator's network file, named by NLConfigLoad: the network variables and fault rules.
//
//   # comment
//   nv NAME SIZE [HEX]                    a variable of SIZE bytes (1 to 225), initial value HEX
//   fault FUNCTION[:NAME] STATUS... [*]   a fault rule (fault_rules.h); * repeats the last status
//   delay FUNCTION[:NAME] MS              each call answers MS milliseconds later (0 to 60000)
//
// During a session the same fault and delay lines are live rules, with two more:
//   value NAME HEX                        the variable's value from now on (missing bytes 0)
//   clear                                 no fault rule and no delay any more
#include "sim/fault_rules.h"

#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace media {

struct NetworkVariable {
    std::vector<unsigned char> value;  // its size is the variable's size
    bool marked = false;
};

struct Network {
    std::map<std::string, NetworkVariable, std::less<>> variables;  // found by a call's name as it comes
    FaultRules faults;
};

enum class RuleSource { network_file, live };

// One line of a network file, or one live rule (a live fault rule replaces the one for the same
// function and variable); "" when it took, else the reason. Nothing of a refused rule is kept.
std::string apply_rule(const std::string& line, Network& network, RuleSource source);

// Reads a whole network file; false with a reason ("line 3: ...") on the first bad line.
bool read_network(std::istream& in, Network& network, std::string& error);

}  // namespace media
