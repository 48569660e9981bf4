#include "gate_config.h"

bool load_config(std::istream&, GateTable&, Logger&) { return false; }
