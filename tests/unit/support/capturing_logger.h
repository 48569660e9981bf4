#pragma once
// A Logger that keeps every completed line as (level, scope, text), with the real logger's rules
// for what a line carries: the level and scope in force at its first item, the level persisting
// across lines, numbers in the base set through the manipulator.

#include "log/logger.h"

#include <sstream>
#include <string>
#include <vector>

namespace media {

struct LoggedLine {
    int level;
    std::string scope;
    std::string text;
    bool operator==(const LoggedLine& other) const {
        return level == other.level && scope == other.scope && text == other.text;
    }
};

std::ostream& operator<<(std::ostream& out, const LoggedLine& line);

class CapturingLogger final : public Logger {
public:
    std::vector<LoggedLine> lines;
    std::vector<std::string> scopes;

    void push_scope(const std::string& name) override { scopes.push_back(name); }
    void pop_scope() override { scopes.pop_back(); }
    Logger& operator<<(IntManipulator m) override;
    Logger& operator<<(std::ostream& (*manipulator)(std::ostream&)) override;
    Logger& operator<<(const std::string& text) override { return item(text.c_str()); }
    Logger& operator<<(const char* text) override { return item(text); }
    Logger& operator<<(char c) override { return item(std::string(1, c)); }
    Logger& operator<<(unsigned int value) override { return number(value); }
    Logger& operator<<(int value) override { return number(value); }
    Logger& operator<<(double value) override { return number(value); }
    Logger& set_level(int level) override {
        level_ = level;
        return *this;
    }
    bool would_write() const override { return true; }
    bool silent() const override { return false; }

    // The texts alone, for tests that look at the words and not the levels.
    std::vector<std::string> texts() const;
    // Each line as "LEVEL: scope: text", LEVEL one of info, warning, error, default.
    std::vector<std::string> formatted() const;

private:
    Logger& item(const std::string& text);
    template <class T>
    Logger& number(T value) {
        std::ostringstream digits;
        digits.flags(format_.flags());
        digits << value;
        return item(digits.str());
    }

    int level_ = 0;
    bool open_ = false;
    std::ostringstream format_;  // holds the number base between lines
};

}  // namespace media
