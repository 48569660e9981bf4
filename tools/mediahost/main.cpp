// mediahost: loads a media module the way a supervisory host does and drives its six exports,
// from the command line, a script file or an interactive prompt, and shows for every command
// what the module answered, what it logged and why a command failed.

#include "config/config_location.h"
#include "log/log_format.h"
#include "log/log_settings.h"
#include "platform/platform.h"
#include "platform/tool_platform.h"
#include "resources/media_version.h"
#include "tools/common/help_option.h"
#include "tools/common/media_binding.h"
#include "tools/common/option_word.h"
#include "tools/mediahost/host_command.h"
#include "tools/mediahost/host_session.h"
#include "tools/mediahost/logging_state.h"

#include <cstring>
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

constexpr int exit_all_done = 0;
constexpr int exit_failed_command = 1;
// Bad usage, an unreadable script or a module that does not load: no session was run.
constexpr int exit_not_started = 2;
// What parse_options answers when the session is to run; anything else is the exit status.
constexpr int run_session = -1;

void print_usage(std::ostream& out) {
    out << "usage: mediahost [OPTION...] [COMMAND...]\n"
           "  --module FILE    the module to load (default "
        << default_module
        << ")\n"
           "  --config FILE    where the gates are configured (default: the lwconfig.lwc that the module\n"
           "                   opens, beside mediahost's executable)\n"
           "  --script FILE    commands, one per line, '#' begins a comment\n"
           "  --format FORMAT  text (default), csv or jsonl: every answer as a CSV row or a JSON line on\n"
           "                   standard output; everything else then goes to standard error\n"
           "  --as TYPE        every read also shows its item as TYPE (see read --as below)\n"
           "  --trace          show every line the module logs under each command, not only errors\n"
           "  --version, --help (-h, /?)\n"
           "With no command and no script, commands are read from standard input, with a prompt\n"
           "when it is a terminal; the end of input or Ctrl-C stops a running fieldbus first. Typed or\n"
           "piped in, Ctrl-C ends the running command (a poll) and returns to the prompt; at the\n"
           "prompt it ends the session.\n"
           "Exit status: 0 every command succeeded, 1 a command failed, 2 no session ran (a bad\n"
           "option or command, a script that cannot be read, a module that does not load).\n"
        << command_summary;
}

struct Options {
    std::string module = default_module;
    std::string config;
    std::string script;
    SessionOptions session;
    std::vector<std::string> words;
};

int usage_error(const std::string& message) {
    std::cerr << "mediahost: " << message << '\n';
    return exit_not_started;
}

// run_session when the options are good, else the exit status.
int parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const OptionWord option = option_word(argv[i]);
        const std::string& arg = option.name;
        if (is_help_option(arg)) {
            print_usage(std::cout);
            return exit_all_done;
        }
        if (arg == "--version" || arg == "--trace") {
            if (option.has_value) return usage_error(arg + " takes no value");
            if (arg == "--trace") {
                options.session.trace = true;
                continue;
            }
            std::cout << "mediahost " << MEDIA_VERSION << '\n';
            return exit_all_done;
        }
        if (arg == "--module" || arg == "--config" || arg == "--script" || arg == "--format" || arg == "--as") {
            if (!option.has_value && i + 1 == argc) return usage_error(arg + " needs a value");
            const std::string value = option.has_value ? option.value : argv[++i];
            if (arg == "--format" && !parse_format(value, options.session.format))
                return usage_error("--format needs text, csv or jsonl, not " + value);
            SessionOptions& session = options.session;
            if (arg == "--as" && !parse_view_choice(value, session.has_view, session.view, session.gate_views))
                return usage_error(std::string("--as needs one of ") + view_names + ", or ID=TYPE, not " + value);
            if (arg == "--module" || arg == "--config" || arg == "--script")
                (arg == "--module" ? options.module : arg == "--config" ? options.config : options.script) = value;
            continue;
        }
        if (arg.compare(0, 2, "--") == 0 && options.words.empty()) return usage_error("unknown option " + arg);
        for (const std::string& word : split_words(argv[i])) options.words.push_back(word);
    }
    return run_session;
}

bool read_script(const std::string& file, std::vector<HostCommand>& commands) {
    std::ifstream in(file, std::ios::binary);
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

// Commands typed or piped in, run one line at a time; a bad line is reported and skipped. Ctrl-C
// while a command runs ends that command only; at the prompt, it ends the session.
bool run_input(HostSession& session, std::ostream& notes) {
    const bool prompt = platform::stdin_is_terminal();
    bool all_done = true;
    std::string line;
    while (!session.quit_requested() && (prompt && std::cout << "mediahost> " << std::flush),
           !session.quit_requested() && !platform::interrupted() && std::getline(std::cin, line)) {
        std::vector<HostCommand> commands;
        std::string error;
        if (!parse_commands(split_words(line), commands, error)) {
            std::cerr << error << '\n';
            all_done = false;
            continue;
        }
        for (const HostCommand& command : commands) {
            if (session.quit_requested() || platform::interrupted()) break;
            all_done = session.run(command) && all_done;
        }
        if (platform::interrupted() && !session.quit_requested()) {
            platform::clear_interrupt();
            notes << "interrupted: the command ended" << (session.running() ? ", the fieldbus still runs" : "")
                  << "; Ctrl-C at the prompt, or quit, ends the session\n";
        }
    }
    return all_done;
}

// The module stays silent while another process holds its log, and nothing else would say so.
void report_log_held_elsewhere() {
    std::cerr << "mediahost: " << log_file_name
              << " is held by another process: the module writes no log in this session\n";
}

bool run_commands(HostSession& session, const std::vector<HostCommand>& commands) {
    bool all_done = true;
    for (const HostCommand& command : commands) {
        if (session.quit_requested() || platform::interrupted()) break;
        all_done = session.run(command) && all_done;
    }
    return all_done;
}

// The configuration that places and decodes the gates: the file that the module opens, by the
// same wide-character path, unless --config names another. Its name for messages.
std::string open_gates_file(const Options& options, std::ifstream& config, std::ostream& notes) {
    std::string module_config = config_path_for(platform::executable_path_whole());
    if (options.config.empty()) {
        platform::open_for_reading(config, config_path_for(platform::executable_path_wide()));
        return module_config;
    }
    if (!platform::same_file(options.config, module_config))
        notes << "warning: --config " << options.config << " is not the file that the module opens (" << module_config
              << "): gates are placed and decoded by " << options.config << '\n';
    config.open(options.config, std::ios::binary);
    return options.config;
}

// The module reads lwconfig.lwc beside the executable but its other files from the current
// folder: run from another folder, it finds the one and not the others.
void note_other_folder(std::ostream& notes) {
    const std::string config = config_path_for(platform::executable_path());
    std::string folder = config.substr(0, config.size() - std::strlen(config_file_name));
    if (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != ':') folder.pop_back();
    const std::string here = platform::current_directory();
    // A folder that the narrow path cannot name (letters outside the code page) is not compared.
    if (folder.empty() || !std::ifstream(config).is_open() || platform::same_file(folder, here)) return;
    notes << "note: the current folder " << here << " is not mediahost's own (" << folder
          << "): the module reads lwconfig.lwc there, but " << log_settings_file_name << ", " << log_file_name
          << " and the simulator's network file here\n";
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const int parsed = parse_options(argc, argv, options);
    if (parsed != run_session) return parsed;

    std::vector<HostCommand> commands;
    std::string error;
    if (!options.words.empty() && !parse_commands(options.words, commands, error)) {
        std::cerr << "mediahost: " << error << '\n' << command_summary;
        return exit_not_started;
    }
    if (!options.script.empty() && !read_script(options.script, commands)) return exit_not_started;

    std::ostream& notes = options.session.format == OutputFormat::text ? std::cout : std::cerr;
    note_other_folder(notes);
    const LoggingState logging = current_logging_state();
    if (logging.log_held_elsewhere)
        report_log_held_elsewhere();
    else if (!logging.errors_logged)
        notes << "note: logging is off, so the module's reasons cannot be shown:\n  " << logging.why_not << '\n';
    else if (options.session.trace && !logging.info_logged)
        notes << "note: --trace shows only what media.log gets: its settings keep no info lines (level=0 does)\n";

    MediaBinding media;
    if (!media.load(options.module, error)) return usage_error(error);
    HostSession session(media, options.session, logging, std::cout, std::cerr);
    std::ifstream config;
    const std::string config_file = open_gates_file(options, config, notes);
    std::string gates_error;
    session.load_gates(config, config_file, gates_error);

    platform::catch_interrupt();
    const bool from_input = options.words.empty() && options.script.empty();
    const bool all_done = from_input ? run_input(session, notes) : run_commands(session, commands);
    // The end of input and Ctrl-C end the session as a host ends it: the fieldbus stopped, then
    // the module unloaded, so that media.log gets its closing line.
    if ((from_input || platform::interrupted()) && session.running()) {
        HostCommand stop;
        stop.kind = CommandKind::stop;
        session.run(stop);
    }
    media.unload();
    return all_done ? exit_all_done : exit_failed_command;
}
