#pragma once
// The abstract log sink through which the whole module traces itself.

#include <ios>
#include <ostream>
#include <string>

namespace media {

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
};

// Keeps a scope name on the logger's stack for the lifetime of the guard, whatever way out.
class LogScope {
public:
    LogScope(Logger& logger, const char* name) : logger_(logger) { logger_.push_scope(name); }
    ~LogScope() { logger_.pop_scope(); }
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;

private:
    Logger& logger_;
};

// A logger that drops every write; stands in when the real one cannot be created.
Logger& null_logger();

}  // namespace media
