#pragma once
// The call journal: one line per call, appended to the file named by NLSIM_JOURNAL and flushed at
// once, so that a test reads the calls in order with their arguments and results:
//   NLGateWrite "nvoTemp" 0 0a0b0c0d -> 0
// NLSIM_JOURNAL is read once, when the library is loaded. Without a journal no line is built: a
// call then costs what the library's own work costs, as the benchmarks' floors need. A line is
// built on the stack and takes no memory from the heap: a host that has run out of memory still
// gets its calls journalled, each line whole.

#include "fieldbus/nl_functions.h"

#include <cstddef>
#include <cstdint>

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

    // The longest line of the simulator's own pieces: a name, four numbers, a whole value in
    // hex, the result.
    static constexpr std::size_t capacity = 640;
    static constexpr std::size_t max_borrowed = 2;

private:
    void append(const char* text, std::size_t count);

    // A caller's text, written in place where the line held this many bytes.
    struct Borrowed {
        std::size_t after;
        const char* text;
    };
    bool on_;
    bool overflowed_ = false;  // a piece did not fit: the line is dropped whole
    std::size_t size_ = 0;
    char line_[capacity];
    Borrowed borrowed_[max_borrowed];
    std::size_t borrowed_count_ = 0;
};

}  // namespace media
