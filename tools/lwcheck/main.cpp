// lwcheck: checks "lwconfig.lwc" as the media module would load it and reports every problem;
// optionally the plant's names for its gates, and the logger settings "_logger".
// Exit status: see print_usage; of several files, the worst.

#include "platform/tool_platform.h"
#include "resources/media_version.h"
#include "tools/common/console_text.h"
#include "tools/common/help_option.h"
#include "tools/common/option_word.h"
#include "tools/lwcheck/check_output.h"
#include "tools/lwcheck/config_check.h"
#include "tools/lwcheck/logger_check.h"
#include "tools/lwcheck/plant_names.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace media;

namespace {

// The values are what scripts see, and their order is not the order of severity; rank() decides
// that. A new status needs a place there, or it counts as no worse than 0.
constexpr int exit_loads = 0;
constexpr int exit_answered = 0;  // --help or --version: shown, nothing checked
constexpr int exit_refuses = 1;
constexpr int exit_unreadable = 2;
constexpr int exit_names_not_on_plant = 3;
constexpr int exit_not_as_written = 4;
constexpr int exit_warnings_strict = 5;

// Writes to the given stream, because help that was asked for goes to standard output and help
// after a bad option to standard error.
void print_usage(std::ostream& out) {
    out << "usage: lwcheck [--strict] [--table] [--names FILE] [--logger FILE] [FILE...]\n"
           "Checks media module configurations (default \"lwconfig.lwc\" in the current directory)\n"
           "and reports every problem as FILE:LINE:COLUMN: error|warning: message.\n"
           "Errors make the module refuse the file, or load it otherwise than it is written; warnings\n"
           "say what it will do that does not work as the file looks.\n"
           "  --strict        every warning fails the check too (exit status 5)\n"
           "  --table         also print the gate table as the module holds it after loading the file\n"
           "  --names FILE    the plant's network-variable names, one per line, or a simulator network\n"
           "                  file: a gate whose name is not among them is an error\n"
           "  --logger FILE   also check a logger settings file \"_logger\": what the module reads from\n"
           "                  it, and every line that reads otherwise than it looks; given alone, only\n"
           "                  this file is checked\n"
           "  --version       print the version\n"
           "  --help          print this help\n"
           "An option's value may also follow an equals sign: --names=plant.net.\n"
           "Exit status (of several files, the worst):\n"
           "  0  the module loads the file as it is written\n"
           "  1  the module refuses it\n"
           "  2  a file cannot be read, or a bad option\n"
           "  3  the module loads the file, but a gate's name is not on the plant (--names)\n"
           "  4  the module loads the file, but not as it is written: it drops a last record without its\n"
           "     line feed or what follows a Ctrl-Z, or hands the library a name with a byte order mark\n"
           "     or UTF-16 bytes\n"
           "  5  warnings, with --strict\n";
}

// Returns the status so that main can print and leave in one statement.
int usage_error(const std::string& message) {
    std::cerr << "lwcheck: " << message << '\n';
    print_usage(std::cerr);
    return exit_unreadable;
}

// The whole file, binary, as the module opens it: the same bytes in every build.
bool read_file(const std::string& file, std::string& data) {
    // In text mode, Windows would turn CR LF into LF and stop at a Ctrl-Z, and the checks for just
    // those bytes would have nothing to find.
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return false;
    std::ostringstream content;
    // For an empty file this sets the fail state on `content`, not on `in`, so an empty file
    // counts as read, with empty data.
    content << in.rdbuf();
    data = content.str();
    return !in.bad();
}

// The higher the worse: what a run of several checks exits with.
int rank(int status) {
    // Status 4 is milder than 3 here, and 5 is the mildest of the failures, although it is the
    // largest number.
    switch (status) {
    case exit_unreadable: return 5;
    case exit_refuses: return 4;
    case exit_names_not_on_plant: return 3;
    case exit_not_as_written: return 2;
    case exit_warnings_strict: return 1;
    default: return 0;
    }
}

// Compares by rank, not by value: of 3 and 1 the result is 1, since a refused file is worse than a
// name that is not on the plant.
int worse(int a, int b) { return rank(a) >= rank(b) ? a : b; }

// Returns the status for this file alone; main combines it with the others. A null plant means
// that names are not checked against one.
int check_configuration(const std::string& file, const PlantNames* plant, bool table, bool strict, std::ostream& out,
                        std::size_t width) {
    std::string data;
    // Goes to standard error and leaves `out` untouched. The caller carries on with the next file.
    if (!read_file(file, data)) {
        std::cerr << "lwcheck: cannot read " << file << '\n';
        return exit_unreadable;
    }
    // The check works on the copy in memory, so it sees the same bytes even if the file changes
    // meanwhile.
    std::istringstream content(data);
    CheckOptions options;
    options.plant = plant;
    const CheckReport report = check_config(content, options);
    // Three buffers, because they are fitted to the console differently: messages and summary are
    // wrapped onto further lines, while each row of the table is cut to stay on one line.
    std::ostringstream diagnostics, gates, summary;
    print_diagnostics(diagnostics, file, report);
    if (table) print_gate_table(gates, report.table);
    print_summary(summary, file, report);
    out << wrapped_lines(diagnostics.str(), width) << shortened_lines(gates.str(), width)
        << wrapped_lines(summary.str(), width);
    // The tests run from worst to mildest, in the order that rank() uses. Past this one, the
    // errors that remain are names not on the plant or text not loaded as written, and a file with
    // both returns 3.
    if (!report.module_loads()) return exit_refuses;
    if (report.names_not_on_plant) return exit_names_not_on_plant;
    if (report.not_as_written) return exit_not_as_written;
    // The condition is strict and warnings together. Warnings without --strict leave the status at
    // 0.
    return strict && report.warnings ? exit_warnings_strict : exit_loads;
}

int check_logger_file(const std::string& file, bool strict, std::ostream& out, std::size_t width) {
    std::string data;
    if (!read_file(file, data)) {
        std::cerr << "lwcheck: cannot read " << file << " (without it the module logs nothing)";
        std::string beside;
        // Opened only to see whether it exists, for instance "_logger.txt" beside a missing
        // "_logger"; its content is not used.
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
    // The findings here are warnings only, so a settings file that can be read gives 0 or 5 and
    // never counts as refused.
    return strict && !check.diagnostics.empty() ? exit_warnings_strict : exit_loads;
}

}  // namespace

int main(int argc, char** argv) {
    bool table = false;
    bool strict = false;
    std::vector<std::string> files;
    std::string names_file, logger_file;
    // Arguments are handled from left to right before any file is opened, so a bad option ends the
    // run with nothing checked. Whichever comes first of --help, --version and a bad option
    // decides the result.
    for (int i = 1; i < argc; ++i) {
        const OptionWord option = option_word(argv[i]);
        const std::string& arg = option.name;
        // Tested before the names of the options, so "--table=x" is told that it takes no value
        // instead of being accepted as --table.
        if (option.has_value && arg != "--names" && arg != "--logger") {
            return usage_error(arg + " takes no value");
        } else if (arg == "--table") {
            table = true;
        } else if (arg == "--strict") {
            strict = true;
        } else if (arg == "--names" || arg == "--logger") {
            if (!option.has_value && i + 1 == argc) return usage_error(arg + " needs a file name");
            // The separate form takes the next argument whatever it looks like, even one that
            // begins with a dash, and ++i keeps the loop from handling it again. If the option is
            // repeated, the last value counts.
            const std::string value = option.has_value ? option.value : argv[++i];
            // An empty name has to be refused here, because further down an empty string means
            // that the option was not given.
            if (value.empty()) return usage_error(arg + " needs a file name");
            (arg == "--names" ? names_file : logger_file) = value;
        } else if (arg == "--version") {
            std::cout << "lwcheck " MEDIA_VERSION "\n";
            return exit_answered;
        } else if (is_help_option(arg)) {
            print_usage(std::cout);
            return exit_answered;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A single "-" is too short for this test and is taken as a file name.
            return usage_error("unknown option " + arg);
        } else {
            files.push_back(argv[i]);
        }
    }
    // One column short of the console's width: a line that fills it would wrap by itself.
    const std::size_t columns = platform::console_columns();
    // 80 columns give a width of 79. The test keeps the unsigned subtraction from wrapping around
    // when the count is 0.
    const std::size_t width = columns > 1 ? columns - 1 : 0;

    int status = exit_loads;
    if (!logger_file.empty()) status = check_logger_file(logger_file, strict, std::cout, width);
    // The default file is checked only when the command line names nothing at all, so --logger
    // alone does not bring it in.
    if (files.empty() && logger_file.empty()) files.emplace_back("lwconfig.lwc");
    // When only --logger is given this block is skipped, and a file named with --names is not
    // opened.
    if (!files.empty()) {
        // Read once and shared by all configurations through a pointer, so it has to live until
        // the loop is done.
        PlantNames plant;
        if (!names_file.empty()) {
            std::string data, error;
            // The logger check may have printed its result by now. Leaving here loses no worse
            // status, since 2 has the highest rank.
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
        // Goes through every file even after a failure, so that one run reports the problems of
        // all of them.
        for (const std::string& file : files)
            status = worse(status, check_configuration(file, names_file.empty() ? nullptr : &plant, table, strict,
                                                       std::cout, width));
    }
    return status;
}
