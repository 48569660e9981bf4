// lwcheck: checks "lwconfig.lwc" as the media module would load it and reports every problem;
// optionally the plant's names for its gates, and the logger settings "_logger".
// Exit status: 0 the module loads the file, 1 it refuses it, 2 a file cannot be read (or a bad
// option), 3 it loads the file but the plant lacks a gate's name.

#include "platform/tool_platform.h"
#include "resources/media_version.h"
#include "tools/common/console_text.h"
#include "tools/common/help_option.h"
#include "tools/lwcheck/check_output.h"
#include "tools/lwcheck/config_check.h"
#include "tools/lwcheck/logger_check.h"
#include "tools/lwcheck/plant_names.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

using namespace media;

namespace {

constexpr int exit_loads = 0;
constexpr int exit_answered = 0;  // --help or --version: shown, nothing checked
constexpr int exit_refuses = 1;
constexpr int exit_unreadable = 2;
constexpr int exit_names_not_on_plant = 3;

void print_usage(std::ostream& out) {
    out << "usage: lwcheck [--table] [--names FILE] [--logger FILE] [FILE]\n"
           "Checks a media module configuration (default \"lwconfig.lwc\" in the current directory)\n"
           "and reports every problem as FILE:LINE:COLUMN: error|warning: message.\n"
           "Errors make the module refuse the file; warnings say what it will do that does not work\n"
           "as the file looks.\n"
           "  --table         also print the gate table as the module holds it after loading the file\n"
           "  --names FILE    the plant's network-variable names, one per line, or a simulator network\n"
           "                  file: a gate whose name is not among them is an error\n"
           "  --logger FILE   also check a logger settings file \"_logger\": what the module reads from\n"
           "                  it, and every line that reads otherwise than it looks; given alone, only\n"
           "                  this file is checked\n"
           "  --version       print the version\n"
           "  --help          print this help\n"
           "Exit status: 0 the module loads the file, 1 it refuses it, 2 a file cannot be read or a bad\n"
           "option, 3 it loads the file but a gate's name is not on the plant (--names).\n";
}

int usage_error(const std::string& message) {
    std::cerr << "lwcheck: " << message << '\n';
    print_usage(std::cerr);
    return exit_unreadable;
}

// The whole file, binary, as the module opens it: the same bytes in every build.
bool read_file(const std::string& file, std::string& data) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return false;
    std::ostringstream content;
    content << in.rdbuf();
    data = content.str();
    return !in.bad();
}

// The higher the worse: what a run of several checks exits with.
int rank(int status) {
    switch (status) {
    case exit_unreadable: return 3;
    case exit_refuses: return 2;
    case exit_names_not_on_plant: return 1;
    default: return 0;
    }
}

int worse(int a, int b) { return rank(a) >= rank(b) ? a : b; }

int check_configuration(const std::string& file, const PlantNames* plant, bool table, std::ostream& out,
                        std::size_t width) {
    std::string data;
    if (!read_file(file, data)) {
        std::cerr << "lwcheck: cannot read " << file << '\n';
        return exit_unreadable;
    }
    std::istringstream content(data);
    CheckOptions options;
    options.plant = plant;
    const CheckReport report = check_config(content, options);
    std::ostringstream diagnostics, gates, summary;
    print_diagnostics(diagnostics, file, report);
    if (table) print_gate_table(gates, report.table);
    print_summary(summary, file, report);
    out << wrapped_lines(diagnostics.str(), width) << shortened_lines(gates.str(), width)
        << wrapped_lines(summary.str(), width);
    if (!report.module_loads()) return exit_refuses;
    return report.names_not_on_plant ? exit_names_not_on_plant : exit_loads;
}

int check_logger_file(const std::string& file, std::ostream& out, std::size_t width) {
    std::string data;
    if (!read_file(file, data)) {
        std::cerr << "lwcheck: cannot read " << file << " (without it the module logs nothing)";
        std::string beside;
        if (read_file(file + ".txt", beside))
            std::cerr << "; there is a " << file << ".txt, but the module reads only a file named exactly \"_logger\"";
        std::cerr << '\n';
        return exit_unreadable;
    }
    std::istringstream content(data);
    const LoggerCheck check = check_logger(content, file);
    std::ostringstream text;
    print_diagnostics(text, file, check.diagnostics);
    text << file << ": " << describe_log_settings(check.settings) << "; " << check.diagnostics.size()
         << (check.diagnostics.size() == 1 ? " warning\n" : " warnings\n");
    out << wrapped_lines(text.str(), width);
    return exit_loads;
}

}  // namespace

int main(int argc, char** argv) {
    bool table = false;
    const char* file = nullptr;
    const char* names_file = nullptr;
    const char* logger_file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--table") {
            table = true;
        } else if (arg == "--names" || arg == "--logger") {
            if (i + 1 == argc) return usage_error(arg + " needs a file name");
            (arg == "--names" ? names_file : logger_file) = argv[++i];
        } else if (arg == "--version") {
            std::cout << "lwcheck " MEDIA_VERSION "\n";
            return exit_answered;
        } else if (is_help_option(arg)) {
            print_usage(std::cout);
            return exit_answered;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + arg);
        } else if (file) {
            return usage_error("more than one file given");
        } else {
            file = argv[i];
        }
    }
    // One column short of the console's width: a line that fills it would wrap by itself.
    const std::size_t columns = platform::console_columns();
    const std::size_t width = columns > 1 ? columns - 1 : 0;

    int status = exit_loads;
    if (logger_file) status = check_logger_file(logger_file, std::cout, width);
    if (file || !logger_file) {
        PlantNames plant;
        if (names_file) {
            std::string data, error;
            if (!read_file(names_file, data)) {
                std::cerr << "lwcheck: cannot read " << names_file << '\n';
                return exit_unreadable;
            }
            std::istringstream content(data);
            plant.source = names_file;
            if (!read_plant_names(content, plant, error)) {
                std::cerr << "lwcheck: " << names_file << ": " << error << '\n';
                return exit_unreadable;
            }
        }
        status = worse(status, check_configuration(file ? file : "lwconfig.lwc", names_file ? &plant : nullptr, table,
                                                   std::cout, width));
    }
    return status;
}
