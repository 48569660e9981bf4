// lwrec: reads a recording of the field recorder ("nlrecorder.nlr") and reports per gate and
// function the calls, the statuses seen and the bus time per call, and the failures over time.
// Exit status: 0 the recording was read, 1 the file is no recording, 2 a file cannot be read or
// written, 4 a usage error.

#include "recorder/recorder_settings.h"
#include "recorder/recording_read.h"
#include "resources/media_version.h"
#include "tools/common/help_option.h"
#include "tools/common/option_word.h"
#include "tools/lwrec/recording_analysis.h"
#include "tools/lwrec/recording_output.h"

#include <fstream>
#include <iostream>
#include <string>

using namespace media;

namespace {

// print_usage spells these numbers out in its text, so the two must change together.
constexpr int exit_read = 0;
constexpr int exit_not_a_recording = 1;
constexpr int exit_unreadable = 2;
constexpr int exit_usage = 4;

void print_usage(std::ostream& out) {
    out << "usage: lwrec [--csv] [--html FILE] [FILE]\n"
           "Reports what a recording of the field recorder (default \""
        << recorder_recording_file
        << "\" in the current directory)\n"
           "holds: its sessions and their notes, per gate and function the calls, the statuses seen\n"
           "and the bus time per call (median, 99th percentile, longest), and the failures over time.\n"
           "  --csv        print only the per-gate table, as CSV\n"
           "  --html FILE  also write the report as one self-contained page with pictures\n"
           "  --version    print the version\n"
           "  --help       print this help\n"
           "An option's value may also follow an equals sign: --html=report.html.\n"
           "Exit status: 0 the recording was read, 1 the file is no recording, 2 a file cannot be read\n"
           "or written, 4 a usage error.\n";
}

// Writes to the error stream, so that standard output holds nothing but a report, and returns the
// status for main to pass on.
int usage_error(const std::string& message) {
    std::cerr << "lwrec: " << message << '\n';
    print_usage(std::cerr);
    return exit_usage;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file = recorder_recording_file;
    std::string html;
    bool csv = false;
    bool file_given = false;
    for (int i = 1; i < argc; ++i) {
        const OptionWord option = option_word(argv[i]);
        const std::string& arg = option.name;
        // Checked before the options themselves, so --csv=x or --help=x is a usage error and not
        // taken as the plain option.
        if (option.has_value && arg != "--html") return usage_error(arg + " takes no value");
        // Help and version end the run during parsing: words after them are not looked at, but an
        // error before them wins.
        if (is_help_option(arg)) {
            print_usage(std::cout);
            return exit_read;
        }
        if (arg == "--version") {
            std::cout << "lwrec " << MEDIA_VERSION << '\n';
            return exit_read;
        }
        if (arg == "--csv") {
            csv = true;
        } else if (arg == "--html") {
            // The value comes from behind the equals sign or from the next word, which ++i
            // consumes so that the loop does not take it for the recording. An empty value and a
            // --html at the very end both leave html empty and are refused.
            html = option.has_value ? option.value : i + 1 < argc ? argv[++i] : "";
            if (html.empty()) return usage_error("--html needs a file");
        } else if (!arg.empty() && arg[0] == '-') {
            return usage_error("unknown option " + arg);
        } else if (file_given) {
            // file already holds the default name, so a flag of its own has to tell whether the
            // user gave one.
            return usage_error("one recording at a time, not also " + arg);
        } else {
            file = arg;
            file_given = true;
        }
    }
    // Binary mode keeps the library from translating line ends, which would alter the recorded
    // bytes on Windows.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "lwrec: cannot open " << file << '\n';
        return exit_unreadable;
    }
    RecordingContents contents;
    std::string error;
    // Only a false result ends the run here. A cut or a problem noted in contents goes on into the
    // report, and the exit status is then still 0.
    if (!read_recording(in, contents, error)) {
        std::cerr << "lwrec: " << file << ": " << error << '\n';
        return exit_not_a_recording;
    }
    const RecordingReport report = analyse_recording(contents);
    if (csv)
        print_recording_csv(std::cout, report);
    else
        print_recording_text(std::cout, file, report);
    // The page comes on top of the text or CSV and is written after it, so a page that cannot be
    // written does not cost the user the printed report.
    if (!html.empty()) {
        std::ofstream page(html, std::ios::binary);
        write_recording_html(page, file, report);
        // One check covers opening, writing and flushing: a stream that failed earlier stays
        // failed, and the flush brings out errors that buffering would hide until the destructor.
        if (!page.flush()) {
            std::cerr << "lwrec: cannot write " << html << '\n';
            return exit_unreadable;
        }
    }
    return exit_read;
}
