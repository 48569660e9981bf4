#pragma once
// Replay: with NLSIM_REPLAY=FILE the simulator answers the module's calls from a recording of the
// recorder instead of its network file. Each load of the simulator replays the next session of
// the recording (the recorder begins one at each load too); within it, the calls of each
// function for each gate name get the recorded answers in the recorded order, each after its
// recorded duration, a read with its recorded value. Past the last answer of a function and gate
// that answer repeats; a call that the session never recorded answers sim_not_recorded. Either is
// reported in the process variable replay_note_variable for mediahost to show.

#include "fieldbus/nl_functions.h"

#include <cstdint>

namespace media {

inline constexpr char replay_file_variable[] = "NLSIM_REPLAY";
// The next session to replay, counted across the loads of one process.
inline constexpr char replay_session_variable[] = "NLSIM_REPLAY_SESSION";
// "COUNT TEXT": how many calls ran past the recording so far, and what the last one was.
inline constexpr char replay_note_variable[] = "NLSIM_REPLAY_NOTE";

// True while replaying: result then holds the recorded answer of this call and buffer (when the
// call has one) its recorded value. False without NLSIM_REPLAY: the call is simulated.
bool replay_answer(NlFunction function, const char* text, unsigned char* buffer, std::uint32_t& result);

}  // namespace media
