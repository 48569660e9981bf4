#pragma once
// Helpers of the fieldbus tests: each test binary runs in a directory of its own that holds the
// NL210_32.DLL under test; network files and the journal are written there too.

#include <string>
#include <vector>

namespace media {

constexpr unsigned test_instance = 0x00400000u;

// Sets (or, with an empty value, removes) an environment variable of this process. The library
// reads NLSIM_INIT_MEMORY at each memory initialisation, NLSIM_JOURNAL once when it is loaded.
void set_environment(const char* name, const std::string& value);
// True when a library of this file name is loaded in the process.
bool library_in_process(const char* file_name);
void write_file(const std::string& name, const std::string& text);

// Journals the library's calls into a fresh file for the lifetime of the object: the calls of a
// library loaded while it lives.
class Journal {
public:
    Journal();
    ~Journal();
    std::vector<std::string> lines() const;

private:
    std::string path_;
};

}  // namespace media
