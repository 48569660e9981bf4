/*
 * Turns a note of a count, a blank and a text into a readable report, once per change of the note.
 */
#include "tools/mediahost/replay_note.h"

#include "platform/platform.h"
#include "sim/replay.h"

namespace media {

std::string replay_note(std::string& last_seen) {
    const std::string note = platform::process_variable(replay_note_variable);
    if (note.empty() || note == last_seen) return std::string();
    // Keeps the raw note, count included, so a higher count alone is reported again.
    last_seen = note;
    const std::size_t blank = note.find(' ');
    const std::string count = note.substr(0, blank);
    const std::string what = blank == std::string::npos ? std::string() : note.substr(blank + 1);
    return what + " (" + count + (count == "1" ? " call" : " calls") + " beyond the recording so far)";
}

}  // namespace media
