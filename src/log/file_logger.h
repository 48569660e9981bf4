#pragma once
// The module's one logger: "media.log" under the settings of "_logger".
//
// The settings are read once, at construction, from "_logger" in the current directory. Without
// that file, or with "enabled" off, the logger is silent and the log file is not touched. When
// enabled, the log is emptied and opens with "created: " and the time; destruction appends
// "closed: " and the time. Every write in between passes a gate: the line's level against the
// threshold, the on/off switch, and the size cap, checked before each item. A line is the level
// word, the innermost scope name, ": ", the items and std::endl, which flushes it in one write.

#include "log/log_file_buffer.h"
#include "log/logger.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace media {

class FileLogger final : public Logger {
public:
    explicit FileLogger(const std::string& file_name);
    ~FileLogger() override;
    FileLogger(const FileLogger&) = delete;
    FileLogger& operator=(const FileLogger&) = delete;

    void push_scope(const std::string& name) override;
    void pop_scope() override;
    Logger& operator<<(IntManipulator manipulator) override;
    Logger& operator<<(std::ostream& (*manipulator)(std::ostream&)) override;
    Logger& operator<<(const std::string& text) override;
    Logger& operator<<(const char* text) override;
    Logger& operator<<(char c) override;
    Logger& operator<<(unsigned int value) override;
    Logger& operator<<(int value) override;
    Logger& operator<<(double value) override;
    Logger& set_level(int level) override;
    bool would_write() const override;
    bool silent() const override;
    // The whole line stored with one copy per part and handed to the file in one write; the gate
    // is applied before each item as single writes would meet it.
    void write_line(const FormattedLine& line) override;

private:
    // The write gate; when it lets the item through and the item begins a line, writes the prefix.
    bool let_through();
    std::string_view top_scope() const;
    // Notes whether the scope name that lines now show holds a newline, once per push and pop
    // rather than once per line (only a log with CR LF line ends needs to know), and drops the
    // kept prefix.
    void note_top_scope();
    // A whole line at line start that the cap does not cut, stored behind the kept prefix; false
    // when the line needs the general path (nothing is stored then).
    bool store_whole_line(const FormattedLine& line);
    // Any other line: each item meets the gate where it begins; a line that the buffer cannot
    // take whole, or that needs the stream's formatting, goes as single writes.
    void store_line_through_gate(const FormattedLine& line);
    // The kept prefix for the level in force, made anew when the level or the scope changed;
    // false when it does not fit the room kept for it. The check is inline in the line's path.
    bool keep_prefix() { return (kept_prefix_size != 0 && kept_prefix_level == line_level) || make_prefix(); }
    bool make_prefix();
    // One item through the gate, formatted by the stream.
    template <class Item>
    Logger& write(const Item& item);
    // Texts, chars and integers skip the stream's sentry and number formatting and go straight
    // into the file buffer, unless a caller's manipulator has set a format state that only the
    // stream honours (a field width, a base prefix, a plus sign, capitals, unit buffering).
    bool stream_formats() const;
    Logger& write_text(const char* text, std::size_t count);
    template <class Integer>
    Logger& write_integer(Integer value);
    // Stores bytes in the file buffer; a refusal fails the stream, as a failed insertion would.
    void put(const char* text, std::size_t count);
    // The opening or closing line: the prefix and the time, past the gate.
    void put_frame_line(const char* prefix);

    static constexpr std::size_t reserved_scopes = 8;

public:
    static constexpr std::size_t kept_prefix_capacity = 64;

private:
    LogFileBuffer file;
    std::ostream out;
    int threshold;
    int line_level = 0;
    bool enabled;
    std::uint64_t cap_bytes;
    bool at_line_start = true;
    std::vector<std::string> scopes;
    // Scopes pushed when there was no memory to keep their names: they sit above all of scopes,
    // so that pops stay balanced. Lines written meanwhile show an empty scope name.
    std::size_t unnamed_scopes = 0;
    bool top_scope_holds_newline = false;
    // The prefix of the last whole line (level word, scope name, separator), kept for the next:
    // nearly every line has the level and the scope of the one before. Empty when not made.
    char kept_prefix[kept_prefix_capacity] = {};
    std::size_t kept_prefix_size = 0;
    int kept_prefix_level = 0;
};

// Returns a FileLogger on the given file name, or null when there is no memory for it.
Logger* create_logger(const std::string& file_name);

}  // namespace media
