// mediahost: loads a media module the way a supervisory host does and drives its six exports,
// from the command line, a script file or an interactive prompt.

#include "tools/mediahost/host_command.h"
#include "tools/mediahost/host_session.h"
#include "tools/common/media_binding.h"
#include "log/log_format.h"
#include "resources/media_version.h"
#include "platform/platform.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace media;

namespace {

#if defined(_WIN32)
constexpr const char* default_module = "media.dll";
#else
constexpr const char* default_module = "./media.so";
#endif

constexpr int exit_failed_command = 1;
constexpr int exit_bad_usage = 2;

void print_usage(std::ostream& out) {
    out << "usage: mediahost [--module FILE] [--config FILE] [--script FILE] [COMMAND...]\n"
           "  --module FILE   the module to load (default " << default_module << ")\n"
           "  --config FILE   where the gates are configured (default lwconfig.lwc)\n"
           "  --script FILE   commands, one per line, '#' begins a comment\n"
           "  --version, --help\n"
           "With no command and no script, commands are read from standard input, with a prompt\n"
           "when it is a terminal.\n"
        << command_summary;
}

struct Options {
    std::string module = default_module;
    std::string config = "lwconfig.lwc";
    std::string script;
    std::vector<std::string> words;
};

// 0 when the options are good, else the exit status.
int parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            print_usage(std::cout);
            return -1;
        }
        if (arg == "--version") {
            std::cout << "mediahost " << MEDIA_VERSION << '\n';
            return -1;
        }
        if (arg == "--module" || arg == "--config" || arg == "--script") {
            if (i + 1 == argc) {
                std::cerr << "mediahost: " << arg << " needs a file name\n";
                return exit_bad_usage;
            }
            (arg == "--module" ? options.module : arg == "--config" ? options.config : options.script) = argv[++i];
            continue;
        }
        for (const std::string& word : split_words(arg))
            options.words.push_back(word);
    }
    return 0;
}

bool read_script(const std::string& file, std::vector<HostCommand>& commands) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "mediahost: cannot open script " << file << '\n';
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string error;
        if (!parse_commands(split_words(line), commands, error)) {
            std::cerr << file << ":" << number << ": " << error << '\n';
            return false;
        }
    }
    return true;
}

// Commands typed or piped in, run one line at a time; a bad line is reported and skipped.
bool run_input(HostSession& session) {
    const bool prompt = platform::stdin_is_terminal();
    bool all_done = true;
    std::string line;
    while ((prompt && std::cout << "mediahost> " << std::flush), std::getline(std::cin, line)) {
        std::vector<HostCommand> commands;
        std::string error;
        if (!parse_commands(split_words(line), commands, error)) {
            std::cerr << error << '\n';
            all_done = false;
            continue;
        }
        for (const HostCommand& command : commands)
            all_done = session.run(command) && all_done;
    }
    return all_done;
}

// The module stays silent while another process holds its log, and nothing else would say so.
void report_log_held_elsewhere() {
    if (platform::held_by_sole_writer(log_file_name))
        std::cerr << "mediahost: " << log_file_name
                  << " is held by another process: the module writes no log in this session\n";
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const int usage = parse_options(argc, argv, options);
    if (usage != 0)
        return usage < 0 ? 0 : usage;

    std::vector<HostCommand> commands;
    std::string error;
    if (!options.words.empty() && !parse_commands(options.words, commands, error)) {
        std::cerr << "mediahost: " << error << '\n' << command_summary;
        return exit_bad_usage;
    }
    if (!options.script.empty() && !read_script(options.script, commands))
        return exit_bad_usage;

    report_log_held_elsewhere();
    MediaBinding media;
    if (!media.load(options.module, error)) {
        std::cerr << "mediahost: " << error << '\n';
        return exit_bad_usage;
    }
    HostSession session(media, std::cout);
    std::string gates_error;
    const bool gates = session.load_gates(options.config, gates_error);

    bool all_done = true;
    if (options.words.empty() && options.script.empty()) {
        all_done = run_input(session);
    } else {
        for (const HostCommand& command : commands) {
            if (command.kind == CommandKind::write && !gates)
                std::cout << "note: " << gates_error << '\n';
            all_done = session.run(command) && all_done;
        }
    }
    media.unload();
    return all_done ? 0 : exit_failed_command;
}
