/*
 * Puts a sequence of values into the process variable that replay_note reads and checks the text
 * it gives for each, with one seen string carried through the sequence.
 */
#include "tools/mediahost/replay_note.h"
#include "platform/platform.h"
#include "sim/replay.h"

#include <gtest/gtest.h>

#include <string>

namespace media {
namespace {

// What the simulator's replay leaves in the process, and what mediahost then shows, in turn.
TEST(ReplayNote, ShowsEachNewNoteOnce) {
    // The order of the steps is part of the test: the third sets the second's value again and must
    // show nothing, while the fourth differs and is shown.
    const struct {
        const char* variable;
        const char* shown;
    } steps[] = {
        {"", ""},
        {"1 NLGateRead \"nvA\" ran past the recording: its last answer repeats",
         "NLGateRead \"nvA\" ran past the recording: its last answer repeats (1 call beyond the recording so far)"},
        {"1 NLGateRead \"nvA\" ran past the recording: its last answer repeats", ""},
        {"3 NLDrvClose is not in the recording: it answers 8",
         "NLDrvClose is not in the recording: it answers 8 (3 calls beyond the recording so far)"},
    };
    std::string seen;
    for (const auto& step : steps) {
        platform::set_process_variable(replay_note_variable, step.variable);
        EXPECT_EQ(replay_note(seen), step.shown) << step.variable;
    }
}

}  // namespace
}  // namespace media
