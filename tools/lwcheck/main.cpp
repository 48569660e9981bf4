// lwcheck: checks "lwconfig.lwc" as the media module would load it and reports every problem.
// Exit status: 0 the module loads the file, 1 it refuses it, 2 the file cannot be read.

#include "tools/lwcheck/check_output.h"
#include "tools/lwcheck/config_check.h"
#include "resources/media_version.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

using namespace media;

namespace {

constexpr int exit_loads = 0;
constexpr int exit_refuses = 1;
constexpr int exit_unreadable = 2;

void print_usage(std::ostream& out) {
    out << "usage: lwcheck [--table] [FILE]\n"
           "Checks a media module configuration (default \"lwconfig.lwc\" in the current directory)\n"
           "and reports every problem as FILE:LINE:COLUMN: error|warning: message.\n"
           "Errors make the module refuse the file; warnings do not.\n"
           "  --table    also print the gate table as the module holds it after loading the file\n"
           "  --version  print the version\n"
           "  --help     print this help\n"
           "Exit status: 0 the module loads the file, 1 it refuses it, 2 the file cannot be read.\n";
}

}  // namespace

int main(int argc, char** argv) {
    bool table = false;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0) {
            table = true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "lwcheck " MEDIA_VERSION "\n";
            return exit_loads;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            print_usage(std::cout);
            return exit_loads;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::cerr << "lwcheck: unknown option " << argv[i] << '\n';
            print_usage(std::cerr);
            return exit_unreadable;
        } else if (file) {
            std::cerr << "lwcheck: more than one file given\n";
            print_usage(std::cerr);
            return exit_unreadable;
        } else {
            file = argv[i];
        }
    }
    if (!file) file = "lwconfig.lwc";

    // Binary, as the module opens it: the same bytes in every build.
    std::ifstream in(file, std::ios::binary);
    std::string data;
    char chunk[1 << 16];
    while (in && (in.read(chunk, sizeof chunk), in.gcount() > 0)) data.append(chunk, std::size_t(in.gcount()));
    if (!in.is_open() || in.bad()) {
        std::cerr << "lwcheck: cannot read " << file << '\n';
        return exit_unreadable;
    }
    std::istringstream content(data);
    const CheckReport report = check_config(content);
    print_diagnostics(std::cout, file, report);
    if (table) print_gate_table(std::cout, report.table);
    print_summary(std::cout, file, report);
    return report.module_loads() ? exit_loads : exit_refuses;
}
