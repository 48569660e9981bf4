#pragma once
// The simulator's own status codes, besides 0 (success) and whatever a fault rule answers.

#include "fieldbus/nl_functions.h"

namespace media {

constexpr NlStatus sim_not_simulated = 1;  // a function the simulator only exports
constexpr NlStatus sim_null_argument = 2;
constexpr NlStatus sim_file_not_opened = 3;
constexpr NlStatus sim_file_malformed = 4;
constexpr NlStatus sim_wrong_state = 5;  // called out of order: nothing loaded, not open, twice
constexpr NlStatus sim_unknown_variable = 6;
constexpr NlStatus sim_not_marked = 7;
constexpr NlStatus sim_not_recorded = 8;  // replay: the recording holds no such call

// What the simulator means by one of its own codes, for an integrator; null for any other code,
// which only a fault rule answers.
constexpr const char* sim_status_meaning(NlStatus status) {
    switch (status) {
    case sim_not_simulated: return "a function that the simulator exports but does not simulate";
    case sim_null_argument: return "a null pointer where a name or a buffer was expected";
    case sim_file_not_opened: return "the network file named on line 1 of lwconfig.lwc cannot be opened";
    case sim_file_malformed: return "the network file is malformed";
    case sim_wrong_state: return "wrong state: a part needed is not loaded or open, or is already";
    case sim_unknown_variable: return "an unknown variable: the gate's name is not in the network file";
    case sim_not_marked: return "the variable is not marked";
    default: return nullptr;
    }
}

}  // namespace media
