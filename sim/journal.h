#pragma once
// The call journal: one line per call, appended to the file named by NLSIM_JOURNAL and flushed at
// once, so that a test reads the calls in order with their arguments and results:
//   NLGateWrite "nvoTemp" 0 0a0b0c0d -> 0
// NLSIM_JOURNAL is read once, when the library is loaded. Without a journal no line is built: a
// call then costs what the library's own work costs, as the benchmarks' floors need.

#include "fieldbus/nl_functions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace media {

class JournalLine {
public:
    explicit JournalLine(const char* function);
    // Quoted, or null. The text is not copied, so a name of any length costs no memory: it must
    // stay as it is until finish, as a call's arguments do.
    JournalLine& text(const char* s);
    JournalLine& number(std::uint32_t n);
    JournalLine& bytes(const unsigned char* b, std::size_t count);  // hex, or null
    JournalLine& output(const unsigned char* b);                    // a buffer the call fills: "out", or null
    // Ends the line with " -> result", writes it when journalling is on, and returns the result.
    NlStatus finish(NlStatus result);
    // Whether this line is kept: a caller skips work that only the journal needs.
    bool on() const { return on_; }

private:
    // What the line holds after each own piece: a caller's text, written in place.
    struct Borrowed {
        std::size_t after;  // the length of line_ at the point where the text goes
        const char* text;
    };
    bool on_;
    std::string line_;
    std::vector<Borrowed> borrowed_;
};

}  // namespace media
