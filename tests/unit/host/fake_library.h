#pragma once
// A stand-in for the fieldbus library made of native functions: scripted statuses, gate values,
// the state that the three queries report, and a record of every call with its arguments.

#include "fieldbus/nl_api.h"
#include "host/host_protocol.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace media {

using GateValue = std::array<unsigned char, gate_value_size>;

struct FakeLibrary {
    // Statuses that a function answers in turn; once its script has run out it answers 0. A query
    // answers the bytes of its script while its part runs, then 1.
    std::map<NlFunction, std::deque<NlStatus>> scripts;
    // What the reads copy out, by gate name; a successful write stores its image here.
    std::map<std::string, GateValue> values;
    bool config_loaded = false;
    bool drv_opened = false;
    bool backtask_launched = false;
    // The task still reports itself launched after a stop that succeeded.
    bool backtask_lingers = false;
    // One line per call: the function's name and its arguments.
    std::vector<std::string> calls;
    // The image handed to every NLGateWrite call.
    std::vector<GateValue> written;

    void script(NlFunction f, std::deque<NlStatus> statuses) { scripts[f] = std::move(statuses); }
};

// The one fake that the native functions work on.
FakeLibrary& fake_library();
// Clears the fake and points the library's entries at its functions, with a dummy handle.
void install_fake_library(NlApi& api);
// Every (function, native address) pair of the fake, for tables filled elsewhere.
std::vector<std::pair<NlFunction, const void*>> fake_functions();

}  // namespace media
