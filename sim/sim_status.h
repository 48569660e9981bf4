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

}  // namespace media
