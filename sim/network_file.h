#pragma once
// The simulator's network file, named by NLConfigLoad: the network variables and fault rules.
//
//   # comment
//   nv NAME SIZE [HEX]                    a variable of SIZE bytes (1 to 225), initial value HEX
//   fault FUNCTION[:NAME] STATUS... [*]   a fault rule (fault_rules.h); * repeats the last status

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

// Reads a whole network file; false with a reason ("line 3: ...") on the first bad line.
bool read_network(std::istream& in, Network& network, std::string& error);

}  // namespace media
