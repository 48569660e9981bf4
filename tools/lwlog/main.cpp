// lwlog: reads a "media.log" written by the media module and reports its frame, the start and stop
// sessions and, per gate id, the requests done and failed.
// Exit status: see print_usage.

#include "resources/media_version.h"
#include "tools/common/help_option.h"
#include "tools/common/number_word.h"
#include "tools/common/option_word.h"
#include "tools/lwlog/gate_names.h"
#include "tools/lwlog/html_report.h"
#include "tools/lwlog/log_analysis.h"
#include "tools/lwlog/log_follow.h"
#include "tools/lwlog/log_timeline.h"
#include "tools/lwlog/report_output.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

using namespace media;

namespace {

constexpr int exit_read = 0;
constexpr int exit_answered = 0;  // --help or --version: shown, nothing read
// The codes from here on are told to users in print_usage, so a change must be made in both
// places.
constexpr int exit_not_a_log = 1;
constexpr int exit_unreadable = 2;
constexpr int exit_failures = 3;
constexpr int exit_usage = 4;

// Takes the stream because --help prints to standard output, while a usage error prints to
// standard error.
void print_usage(std::ostream& out) {
    out << "usage: lwlog [--config lwconfig.lwc] [--csv] [--html FILE] [--fail-on failures [--accept-cut]]\n"
           "             [--follow [--interval S]] [FILE]\n"
           "Reports what a media module log (default \"media.log\" in the current directory) shows:\n"
           "its opening and closing, the start and stop sessions, and per gate id the reads, writes,\n"
           "fallbacks, retries, requests for unknown ids and the last failure.\n"
           "  --config FILE       name the gates from this configuration, with a row for each of them,\n"
           "                      name the gate a failed NLGateMark was marking, and warn when the gates\n"
           "                      that a start marked do not match it\n"
           "  --csv               print only the per-gate table, as CSV in ascending id\n"
           "  --html FILE         also write the report as one self-contained page with pictures\n"
           "  --fail-on failures  exit with 3 when the log holds a failed request, start or stop, or the\n"
           "                      size cap cut it (what it dropped may hold failures)\n"
           "  --accept-cut        with --fail-on: a log that the size cap cut fails only by what it holds\n"
           "  --follow            watch the log while the module writes it: each failure as it comes,\n"
           "                      a summary line every --interval S seconds (default 10), a new\n"
           "                      section when the module is loaded again; Ctrl-C ends with the report\n"
           "  --version           print the version\n"
           "  --help              print this help\n"
           "An option's value may also follow an equals sign: --config=lwconfig.lwc.\n"
           "Exit status:\n"
           "  0  the log was read\n"
           "  1  the file is not a log of the module\n"
           "  2  a file cannot be read (or the page cannot be written)\n"
           "  3  the log holds failures, or the size cap cut it (--fail-on failures)\n"
           "  4  a usage error\n";
}

// Returns the exit status as well as printing, so that main can leave with a single return
// statement.
int usage_error(const std::string& message) {
    std::cerr << "lwlog: " << message << '\n';
    print_usage(std::cerr);
    return exit_usage;
}

}  // namespace

// Parses all options before opening a file, then reads the configuration, analyses the log, prints
// the report, writes the page and last works out the exit status. An unreadable file or a log that
// is refused returns early, before any report is printed or page opened.
int main(int argc, char** argv) {
    bool csv = false;
    bool fail_on_failures = false;
    bool accept_cut = false;
    bool follow = false;
    unsigned interval = FollowOptions{}.interval_seconds;
    const char* config = nullptr;
    const char* html = nullptr;
    const char* file = nullptr;
    // Declared outside the loop because config and html point into these strings until the end of
    // main.
    std::string config_value, html_value;
    for (int i = 1; i < argc; ++i) {
        const OptionWord option = option_word(argv[i]);
        const std::string& arg = option.name;
        // A new option that takes a value must be listed here too, or its --name=value form is
        // refused just below.
        const bool takes_value = arg == "--config" || arg == "--html" || arg == "--fail-on" || arg == "--interval";
        if (option.has_value && !takes_value) return usage_error(arg + " takes no value");
        // The value after "=", or the next word.
        const auto value_of = [&]() -> std::string {
            if (option.has_value) return option.value;
            // Moves i past the word it takes, so a branch may call this only once. With no word
            // left the value is empty. The next word is taken whatever it looks like: in "--config
            // --csv" the file name is "--csv".
            return i + 1 < argc ? argv[++i] : "";
        };
        if (arg == "--csv") {
            csv = true;
        } else if (arg == "--config" || arg == "--html") {
            // A repeated option overwrites the string, and the pointer is taken afresh right
            // after, so the last one given counts.
            std::string& value = arg == "--config" ? config_value : html_value;
            value = value_of();
            if (value.empty()) return usage_error(arg + " needs a file name");
            (arg == "--config" ? config : html) = value.c_str();
        } else if (arg == "--fail-on") {
            if (value_of() != "failures") return usage_error("--fail-on takes \"failures\"");
            fail_on_failures = true;
        } else if (arg == "--accept-cut") {
            accept_cut = true;
        } else if (arg == "--follow") {
            follow = true;
        } else if (arg == "--interval") {
            unsigned long long seconds = 0;
            if (!parse_unsigned_word(value_of(), 99999, seconds) || seconds == 0)
                return usage_error("--interval takes a number of seconds from 1 to 99999");
            // The limit of 99999 passed to the parser keeps the value small enough for this
            // narrowing.
            interval = static_cast<unsigned>(seconds);
        } else if (arg == "--version") {
            // Joined by the preprocessor's string concatenation, so MEDIA_VERSION has to be a
            // string literal.
            std::cout << "lwlog " MEDIA_VERSION "\n";
            return exit_answered;
        } else if (is_help_option(arg)) {
            print_usage(std::cout);
            return exit_answered;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is one character long and so does not come here; it is taken as a file
            // name.
            return usage_error("unknown option " + arg);
        } else if (file) {
            return usage_error("more than one file given");
        } else {
            // Points at the program's own argument, because option and its name end with this pass
            // of the loop.
            file = argv[i];
        }
    }
    if (!file) file = "media.log";

    // Must outlive the analysis, whose options hold a pointer to the names inside it.
    GateNameFile names;
    if (config) {
        std::ifstream in(config, std::ios::binary);
        if (!in.is_open()) {
            std::cerr << "lwlog: cannot read " << config << '\n';
            return exit_unreadable;
        }
        names = read_gate_names(in);
        // Lines that are no gate records are only reported; the run goes on with the names that
        // were read, and the exit status does not change.
        if (names.bad_records)
            std::cerr << "lwlog: " << config << ": " << names.bad_records
                      << (names.bad_records == 1 ? " line is" : " lines are") << " not a gate record\n";
    }

    LogTimeline timeline;
    // Holds the timeline by reference, so events passed on by either way of reading land in the
    // one object that write_html gets.
    const auto place = [&timeline](const LogEvent& event) { timeline.add(event); };
    LogReport report;
    if (follow) {
        FollowOptions options;
        options.file = file;
        if (config) options.names = &names.names;
        options.interval_seconds = interval;
        options.on_event = place;
        // Starts over with one line per run; otherwise events of the new section would be added to
        // the counts of the one before.
        options.on_section = [&timeline] { timeline = LogTimeline(); };
        report = follow_log(options, std::cout);
        std::cout << '\n';
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in.is_open()) {
            std::cerr << "lwlog: cannot read " << file << '\n';
            return exit_unreadable;
        }
        AnalysisOptions options;
        if (config) options.names = &names.names;
        // Only the page uses the timeline, so without --html the events need not be collected.
        if (html) options.on_event = place;
        report = analyse_log(in, options);
    }
    switch (report.status) {
    case LogStatus::unreadable: std::cerr << "lwlog: cannot read " << file << '\n'; return exit_unreadable;
    case LogStatus::not_a_log:
        std::cerr << "lwlog: " << file << " is not a log of the media module: it does not begin with \"created: \""
                  << " and the time\n";
        return exit_not_a_log;
    case LogStatus::read: break;
    }
    const std::string mismatch = configuration_mismatch(report);
    // Goes to standard error, so that with --csv standard output holds nothing but the table. It
    // is a warning only and leaves the exit status alone.
    if (!mismatch.empty()) std::cerr << "lwlog: warning: " << file << " and " << config << ": " << mismatch << '\n';
    if (csv)
        print_csv(std::cout, report);
    else
        print_text(std::cout, file, report, config != nullptr);
    if (html) {
        // A failed open is not tested here: it leaves the stream in a failed state, which the test
        // after the flush also catches.
        std::ofstream page(html, std::ios::binary);
        write_html(page, file, report, timeline, config != nullptr);
        // Flushed explicitly because the destructor would write the last buffered part without
        // reporting an error. A page that cannot be written gives 2, even when the log holds
        // failures and --fail-on would give 3.
        if (!page.flush()) {
            std::cerr << "lwlog: cannot write " << html << '\n';
            return exit_unreadable;
        }
    }
    // A log without failures that the size cap cut gives 3 with --fail-on failures, and 0 when
    // --accept-cut is added. Without --fail-on the result is 0 in both cases, so --accept-cut
    // alone changes nothing.
    const bool failed = holds_failures(report) || (!accept_cut && cut_by_cap(report));
    return fail_on_failures && failed ? exit_failures : exit_read;
}
