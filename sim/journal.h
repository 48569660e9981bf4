#pragma once
// The call journal: one line per call, appended to the file named by NLSIM_JOURNAL and flushed at
// once, so that a test reads the calls in order with their arguments and results:
//   NLGateWrite "nvoTemp" 0 0a0b0c0d -> 0

#include <cstddef>
#include <cstdint>
#include <string>

namespace media {

class JournalLine {
public:
    explicit JournalLine(const char* function);
    JournalLine& text(const char* s);  // quoted, or null
    JournalLine& number(std::uint32_t n);
    JournalLine& bytes(const unsigned char* b, std::size_t count);  // hex, or null
    JournalLine& output(const unsigned char* b);  // a buffer the call fills: "out", or null
    // Ends the line with " -> result", writes it when journalling is on, and returns the result.
    unsigned finish(unsigned result);

private:
    std::string line_;
};

}  // namespace media
