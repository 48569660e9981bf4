#pragma once
// The abstract log sink through which the whole module traces itself.

#include <ios>
#include <ostream>
#include <string>

namespace media {

class FormattedLine;

enum LogLevel : int { level_info = 0, level_warning = 1, level_error = 2 };

// A parameterised manipulator in the manner of std::setbase: a function on the stream's format
// state and the int to pass it.
struct IntManipulator {
    void (*apply)(std::ios_base& stream, int argument);
    int argument;
};
IntManipulator log_base(int base);

class Logger {
public:
    virtual ~Logger() {}
    virtual void push_scope(const std::string& name) = 0;
    virtual void pop_scope() = 0;
    virtual Logger& operator<<(IntManipulator manipulator) = 0;
    virtual Logger& operator<<(std::ostream& (*manipulator)(std::ostream&)) = 0;
    virtual Logger& operator<<(const std::string& text) = 0;
    virtual Logger& operator<<(const char* text) = 0;
    virtual Logger& operator<<(char c) = 0;
    virtual Logger& operator<<(unsigned int value) = 0;
    virtual Logger& operator<<(int value) = 0;
    virtual Logger& operator<<(double value) = 0;
    virtual Logger& set_level(int level) = 0;
    // Whether an item written now, at the level in force, would reach the log: a caller that
    // formats a line itself asks first, so that a dropped line costs no formatting.
    virtual bool would_write() const = 0;
    // True when no line of the levels that the module writes (info to error) can ever reach the
    // log again: logging off, the log unusable, the size cap reached, or the threshold above
    // error. It never turns false again, so a caller that finds it true may skip every call to
    // the logger from then on, scopes and levels included.
    virtual bool silent() const = 0;
    // silent(), asked until it answers true and remembered from then on: the normal production
    // setting (logging off) then costs a test of one flag per call.
    bool silent_for_good() const {
        if (!known_silent_) known_silent_ = silent();
        return known_silent_;
    }
    // Writes a whole line, as its items and then std::endl would each be written. A logger may
    // store it at once; this one passes the items one by one.
    virtual void write_line(const FormattedLine& line);

private:
    mutable bool known_silent_ = false;
};

// The logger, or null when it is silent for good: whoever holds null calls nothing.
inline Logger* unless_silent(Logger& logger) { return logger.silent_for_good() ? nullptr : &logger; }

// Keeps a scope name on the logger's stack for the lifetime of the guard, whatever way out; with
// no logger (silent for good) it does nothing.
class LogScope {
public:
    LogScope(Logger& logger, const char* name) : LogScope(&logger, name) {}
    LogScope(Logger* logger, const char* name) : logger_(logger) {
        if (logger_) logger_->push_scope(name);
    }
    ~LogScope() {
        if (logger_) logger_->pop_scope();
    }
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;

private:
    Logger* logger_;
};

// A logger that drops every write; stands in when the real one cannot be created.
Logger& null_logger();

}  // namespace media
