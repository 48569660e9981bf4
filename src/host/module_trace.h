#pragma once
// The lines of an entry point. While the logger is silent for good (logging off, the log
// unusable, the cap reached, the threshold above error) nothing at all is called on it: no
// scope, no level, no line, no dump, so that the normal production setting costs one question
// per call.

#include "host/hex_dump.h"
#include "log/log_catalogue.h"

namespace media {

class ModuleTrace {
public:
    explicit ModuleTrace(Logger& logger) : log_(unless_silent(logger)) {}

    // Null when silent: for a scope guard, or a step that takes a logger of its own.
    Logger* logger() const { return log_; }

    // A line at its own level. Inline, as the message's formatting is, so that the line's write call
    // returns straight into the entry point's sequence.
    template <LogText text, class... Values>
    [[gnu::always_inline]] void line(int level, const Values&... values) const {
        if (log_) log_message<text>(log_->set_level(level), values...);
    }
    // A line at the level of the line before, whoever wrote it.
    template <LogText text, class... Values>
    [[gnu::always_inline]] void continued(const Values&... values) const {
        if (log_) log_message<text>(*log_, values...);
    }
    // The first bytes of a request, an answer or a value image, at the level in force.
    [[gnu::always_inline]] void dump(const unsigned char* bytes) const {
        if (log_) log_hex_dump(*log_, bytes, dump_bytes, dump_bytes_per_line);
    }

private:
    Logger* log_;
};

// The lines of an entry point whose logger is silent for good: none, as the compiler sees, so that
// a sequence run with it is built without a single logger call, test or spilled register.
struct SilentTrace {
    Logger* logger() const { return nullptr; }
    template <LogText text, class... Values>
    void line(int, const Values&...) const {}
    template <LogText text, class... Values>
    void continued(const Values&...) const {}
    void dump(const unsigned char*) const {}
};

}  // namespace media
