/*
 * Collects log output in memory: each operator formats its item into one string stream, and an
 * ostream manipulator closes the line. Level and innermost scope are read at that moment, not when
 * the items arrive, so a set_level between items relabels the whole line.
 */
#pragma once
// A Logger for tests: keeps every finished line as "level: scope: items".

#include "logger.h"

#include <sstream>
#include <string>
#include <vector>

class CaptureLogger final : public Logger {
public:
    std::vector<std::string> lines;
    std::vector<std::string> scopes;

    void push_scope(const std::string& name) override { scopes.push_back(name); }
    // Needs an earlier push_scope: pop_back on an empty vector is undefined.
    void pop_scope() override { scopes.pop_back(); }
    Logger& operator<<(IntManipulator m) override {
        m.apply(items_, m.argument);
        return *this;
    }
    Logger& operator<<(std::ostream& (*)(std::ostream&)) override {
        // Without a scope the middle part stays empty: item x at level info gives "info: : x".
        lines.push_back(level_word() + ": " + (scopes.empty() ? "" : scopes.back()) + ": " + items_.str());
        // Clears only the text; format flags set on the stream stay for the next line.
        items_.str("");
        return *this;
    }
    Logger& operator<<(const std::string& text) override { return put(text); }
    Logger& operator<<(const char* text) override { return put(text); }
    Logger& operator<<(char c) override { return put(c); }
    Logger& operator<<(unsigned int value) override { return put(value); }
    Logger& operator<<(int value) override { return put(value); }
    Logger& operator<<(double value) override { return put(value); }
    Logger& set_level(int level) override {
        level_ = level;
        return *this;
    }

private:
    template <typename T>
    Logger& put(const T& item) {
        items_ << item;
        return *this;
    }
    std::string level_word() const {
        switch (level_) {
        case level_info: return "info";
        case level_warning: return "warning";
        case level_error: return "error";
        default: return "default";
        }
    }

    std::ostringstream items_;
    int level_ = 0;
};
