/*
 * Supplies a logger that accepts every call and keeps nothing, and the manipulator that sets a
 * stream's number base. Since silent() answers true, unless_silent turns this logger into null,
 * and its holder then makes no calls at all.
 */
#include "log/logger.h"

namespace media {

namespace {

class NullLogger final : public Logger {
public:
    void push_scope(const std::string&) override {}
    void pop_scope() override {}
    Logger& operator<<(IntManipulator) override { return *this; }
    Logger& operator<<(std::ostream& (*)(std::ostream&)) override { return *this; }
    Logger& operator<<(const std::string&) override { return *this; }
    Logger& operator<<(const char*) override { return *this; }
    Logger& operator<<(char) override { return *this; }
    Logger& operator<<(unsigned int) override { return *this; }
    Logger& operator<<(int) override { return *this; }
    Logger& operator<<(double) override { return *this; }
    Logger& set_level(int) override { return *this; }
    bool would_write() const override { return false; }
    bool silent() const override { return true; }
    void write_line(const FormattedLine&) override {}
};

// The basefield mask clears the earlier base first, so 10 after 16 leaves only dec set; bases
// other than 16 and 8 give decimal.
void apply_base(std::ios_base& stream, int base) {
    stream.setf(base == 16  ? std::ios_base::hex
                : base == 8 ? std::ios_base::oct
                            : std::ios_base::dec,
                std::ios_base::basefield);
}

}  // namespace

// Built on the first call and shared by every caller.
Logger& null_logger() {
    static NullLogger logger;
    return logger;
}

IntManipulator log_base(int base) { return IntManipulator{apply_base, base}; }

}  // namespace media
