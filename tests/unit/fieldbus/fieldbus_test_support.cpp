/*
 * Wraps the platform calls for environment variables and loaded modules, and builds on them a
 * journal whose path must be in the environment before the library loads.
 */
#include "tests/unit/fieldbus/fieldbus_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace media {

void set_environment(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    if (value.empty()) {
        unsetenv(name);
    } else {
        setenv(name, value.c_str(), 1);
    }
#endif
}

bool library_in_process(const char* file_name) {
#ifdef _WIN32
    return GetModuleHandleA(file_name) != nullptr;
#else
    // RTLD_NOLOAD loads nothing, but a hit still adds a reference, so dlclose must return it or
    // the library would stay in the process after its stop.
    void* handle = dlopen(file_name, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
#endif
}

void write_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
}

Journal::Journal() : path_("journal.txt") {
    // Lines of an earlier journal must not mix with the new ones.
    std::remove(path_.c_str());
    set_environment("NLSIM_JOURNAL", path_);
}

Journal::~Journal() {
    set_environment("NLSIM_JOURNAL", "");
    std::remove(path_.c_str());
}

std::vector<std::string> Journal::lines() const {
    std::vector<std::string> result;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

}  // namespace media
