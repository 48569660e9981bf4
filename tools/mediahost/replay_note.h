#pragma once
// What the simulator's replay of a recording reported since it was last asked: calls that ran
// past the recording (their last answer repeats) or that it never recorded.

#include <string>

namespace media {

// "" when nothing new happened since last_seen; else the report, and last_seen takes it in.
std::string replay_note(std::string& last_seen);

}  // namespace media
