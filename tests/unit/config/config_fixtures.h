#pragma once
// Whole "lwconfig.lwc" files and what the module makes of them, with the helpers to load and
// compare them; the table, loader and checker tests share them.

#include "config/gate_config.h"
#include "config/line_reader.h"

#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace media {

using IdNames = std::vector<std::pair<std::uint32_t, std::string>>;

struct ConfigFixture {
    const char* title;
    std::string text;
    // False does not mean an empty table: records read before a bad line stay in it.
    bool loads;
    IdNames table;  // after loading into an empty table
    std::vector<std::string> log;
};

// Every (id, name) of a table in walk order.
inline IdNames walk(const GateTable& table) {
    IdNames seen;
    // Names are copied, so the list may outlive the table.
    for (const auto& [id, entry] : table) seen.emplace_back(id, entry.name);
    return seen;
}

// A well-formed record of a one-byte item.
inline std::string rec(const std::string& id, const std::string& name, const std::string& end = "\n") {
    // Gives all 13 columns: rec("7", "nv") is "7,nv,1,0,1,0,0,0,0,0,0,0,0" plus the line end, so
    // data type 1, offset 0 and length 1.
    return id + "," + name + ",1,0,1,0,0,0,0,0,0,0,0" + end;
}

// What the start sequence does: line 1 read apart, the rest handed to the loader.
inline bool load_text(const std::string& text, GateTable& table, Logger& logger) {
    std::istringstream in(text);
    std::string line1;
    // The result is not looked at: an empty file still goes on to the loader, which is expected to
    // report 0 records.
    read_line(in, line1);
    return load_config(in, table, logger);
}

// Counts records read, not entries kept: the duplicate-id case has two entries but expects
// loaded(3). Zero turns the level to error: loaded(0) is "error: load_config: loaded 0 indices".
inline std::string loaded(unsigned n) {
    return std::string(n > 0 ? "info" : "error") + ": load_config: loaded " + std::to_string(n) + " indices";
}

// A test name made of the title.
inline std::string fixture_name(const ConfigFixture& f) {
    std::string name;
    // isalnum needs a value in the range of unsigned char, hence the cast. Titles that differ only
    // in punctuation give the same name.
    for (const char* p = f.title; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Worked case: id -1 is read modulo 2^32 as 4294967295, which "max" already holds, so "minus" adds
// no entry, yet the count is 3. A literal with a NUL inside is built with an explicit length,
// since the conversion from a plain literal would stop at the NUL.
inline const std::vector<ConfigFixture> config_fixtures = {
    {"one record", "fb.xif\n" + rec("7", "nv"), true, {{7, "nv"}}, {loaded(1)}},
    {"one record without its line feed", "fb.xif\n" + rec("7", "nv", ""), false, {}, {loaded(0)}},
    {"last of three without its line feed",
     "fb\n" + rec("1", "a") + rec("2", "b") + rec("3", "c", ""),
     true,
     {{1, "a"}, {2, "b"}},
     {loaded(2)}},
    {"empty file", "", false, {}, {loaded(0)}},
    {"line 1 only", "fb.xif\n", false, {}, {loaded(0)}},
    {"line 1 only, no line feed", "fb.xif", false, {}, {loaded(0)}},
    {"empty line 1", "\n" + rec("1", "a"), true, {{1, "a"}}, {loaded(1)}},
    {"blank line after the last record",
     "fb\n" + rec("1", "a") + rec("2", "b") + "\n",
     false,
     {{1, "a"}, {2, "b"}},
     {}},
    {"blank line among the records", "fb\n" + rec("1", "a") + "\n" + rec("2", "b"), false, {{1, "a"}}, {}},
    {"line of blanks", "fb\n" + rec("1", "a") + " \t\n", false, {{1, "a"}}, {}},
    {"bad third line keeps the first two",
     "fb\n" + rec("1", "a") + rec("2", "b") + rec("3 ", "c") + rec("4", "d"),
     false,
     {{1, "a"}, {2, "b"}},
     {}},
    {"duplicate ids: the first record wins",
     "fb\n" + rec("7", "first") + rec("3", "x") + rec("7", "second"),
     true,
     {{3, "x"}, {7, "first"}},
     {loaded(3)}},
    {"ids 0, 4294967295 and -1",
     "fb\n" + rec("4294967295", "max") + rec("0", "zero") + rec("-1", "minus"),
     true,
     {{0, "zero"}, {4294967295u, "max"}},
     {loaded(3)}},
    {"id beyond 32 bits", "fb\n" + rec("1", "a") + rec("4294967296", "b"), false, {{1, "a"}}, {}},
    {"CRLF line ends",
     "fb\r\n" + rec("1", " a ", "\r\n") + rec("2", "b", "\r\n"),
     true,
     {{1, " a "}, {2, "b"}},
     {loaded(2)}},
    {"CR alone is no line end", "fb\n" + rec("1", "a", "\r") + rec("2", "b"), true, {{1, "a"}}, {loaded(1)}},
    {"Ctrl-Z and a line feed after the records", "fb\n" + rec("1", "a") + "\x1a\n", true, {{1, "a"}}, {loaded(1)}},
    {"Ctrl-Z ends the input before the lines after it",
     "fb\n" + rec("1", "a") + "\x1a\n" + rec("2", "b"),
     true,
     {{1, "a"}},
     {loaded(1)}},
    {"Ctrl-Z in a name cuts its record, which no line feed ends",
     "fb\n" + rec("1", "a") + rec("2", "b\x1a") + rec("3", "c"),
     true,
     {{1, "a"}},
     {loaded(1)}},
    {"Ctrl-Z in line 1 leaves no record", "fb\x1a\n" + rec("1", "a"), false, {}, {loaded(0)}},
    {"NUL in the name cuts it", "fb\n" + rec("1", std::string("a\0b", 3)), true, {{1, "a"}}, {loaded(1)}},
    {"NUL in a number ends the line", "fb\n1,a,1,0" + std::string("\0", 1) + ",1,0,0,0,0,0,0,0,0\n", false, {}, {}},
    {"NUL after column 13 is ignored",
     "fb\n1,a,1,0,1,0,0,0,0,0,0,0,0" + std::string("\0,x\n", 4),
     true,
     {{1, "a"}},
     {loaded(1)}},
    {"name of 300 characters",
     "fb\n" + rec("1", std::string(300, 'n')),
     true,
     {{1, std::string(255, 'n')}},
     {loaded(1)}},
    {"only 12 columns", "fb\n1,a,1,0,1,0,0,0,0,0,0,0\n", false, {}, {}},
    {"14 columns", "fb\n1,a,1,0,1,0,0,0,0,0,0,0,0,99\n", true, {{1, "a"}}, {loaded(1)}},
    {"item outside the value is still loaded",
     "fb\n1,a,1,220,10,0,0,0,0,0,0,0,0\n2,b,11,0,0,6,4,0,0,0,0,0,0\n",
     true,
     {{1, "a"}, {2, "b"}},
     {loaded(2)}},
    {"infinity is no real", "fb\n1,a,1,0,1,0,0,0,inf,0,0,0,0\n", false, {}, {}},
};

}  // namespace media
