#pragma once
// A logger that drops what is written but checks how it is used: no line is written while no
// scope is open, no scope is closed that was not opened, and it counts the lines completed.

#include "fuzz/fuzz_check.h"
#include "log/logger.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace media {

class ScopeCheckingLogger final : public Logger {
public:
    std::vector<std::string> scopes;
    std::size_t lines = 0;

    void push_scope(const std::string& name) override { scopes.push_back(name); }
    void pop_scope() override {
        FUZZ_CHECK(!scopes.empty());
        scopes.pop_back();
    }
    Logger& operator<<(IntManipulator) override { return item(); }
    Logger& operator<<(std::ostream& (*manipulator)(std::ostream&)) override {
        item();
        if (manipulator == static_cast<std::ostream& (*)(std::ostream&)>(std::endl<char, std::char_traits<char>>))
            ++lines;
        return *this;
    }
    Logger& operator<<(const std::string&) override { return item(); }
    Logger& operator<<(const char* text) override {
        FUZZ_CHECK(text != nullptr);
        return item();
    }
    Logger& operator<<(char) override { return item(); }
    Logger& operator<<(unsigned int) override { return item(); }
    Logger& operator<<(int) override { return item(); }
    Logger& operator<<(double) override { return item(); }
    Logger& set_level(int) override { return *this; }
    // Every dump is formatted, so that its use of the logger is checked too.
    bool would_write() const override { return true; }
    bool silent() const override { return false; }

private:
    Logger& item() {
        FUZZ_CHECK(!scopes.empty());
        return *this;
    }
};

}  // namespace media
