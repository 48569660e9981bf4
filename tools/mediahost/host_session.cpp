/*
 * Runs a host's commands one at a time against a loaded module and turns each answer into text,
 * CSV or JSON lines, with the module's log lines and the cause of a failure. Reads, writes, polls
 * and raw requests take one path: the gate is resolved, exchange() makes the module calls, and
 * report() builds a row and prints it. The gate table from load_gates() lets names be resolved,
 * values encoded and answers decoded, so it has to be loaded before commands need it. Starts leave
 * state behind, what a failed one left undone and whether the module's table was filled, which
 * later failures quote.
 */
#include "tools/mediahost/host_session.h"

#include "config/gate_config.h"
#include "config/line_reader.h"
#include "fieldbus/nl_api.h"
#include "log/log_file_buffer.h"
#include "log/log_format.h"
#include "log/log_settings.h"
#include "log/logger.h"
#include "platform/platform.h"
#include "platform/tool_platform.h"
#include "sim/sim_rule_entry.h"
#include "sim/sim_status.h"
#include "tools/mediahost/item_value.h"
#include "tools/mediahost/item_view.h"
#include "tools/mediahost/poll_summary.h"
#include "tools/mediahost/replay_note.h"

#include <chrono>
#include <fstream>
#include <iomanip>

namespace media {

namespace {

constexpr std::size_t bytes_per_row = 16;
constexpr const char* log_indent = "  log: ";
// The longest single sleep, and so about the longest that Ctrl-C goes unnoticed during a wait.
constexpr unsigned pause_slice_ms = 20;

#if defined(_WIN32)
constexpr const char* library_search = "searched beside mediahost, in the system folders, the current folder and PATH";
#else
constexpr const char* library_search = "the native module finds it through LD_LIBRARY_PATH";
#endif

// Waits, in slices so that Ctrl-C ends the wait; false when it was interrupted.
bool pause(unsigned milliseconds) {
    // The last slice is cut to what remains: a wait of 50 ms sleeps 20, 20 and then 10. A wait of
    // 0 ms does not sleep at all.
    for (unsigned waited = 0; waited < milliseconds && !platform::interrupted(); waited += pause_slice_ms)
        platform::sleep_ms(milliseconds - waited < pause_slice_ms ? milliseconds - waited : pause_slice_ms);
    // Asked once more after the loop, because Ctrl-C may come during the last slice.
    return !platform::interrupted();
}

// Why a start answered 900: the library does not load (the system's reason), or it loads and so
// its memory initialisation failed.
std::string library_start_reason() {
    // Loads the library only to learn whether it can be loaded; the handle is given back at once
    // when it can.
    platform::LibraryHandle library = platform::load_library(nl_library_file_name);
    if (!library)
        return std::string(nl_library_file_name) + " does not load: " + platform::library_load_error() + " (" +
               library_search + ")";
    platform::free_library(library);
    return std::string(nl_library_file_name) + " loads, so its memory initialisation failed";
}

// The codes that the simulated step answers by itself; any other comes from a fault rule.
bool simulator_answers(LibraryCall call, std::uint32_t code) {
    // The same code can come from several calls, so a code is explained only together with the
    // call that answered it. A call not named here gets no explanation.
    switch (call) {
    case LibraryCall::config_load:
        return code == sim_file_not_opened || code == sim_file_malformed || code == sim_wrong_state;
    case LibraryCall::gate_mark: return code == sim_unknown_variable || code == sim_wrong_state;
    case LibraryCall::drv_open:
    case LibraryCall::backtask_launch: return code == sim_wrong_state;
    default: return false;
    }
}

// What a start's status means when the loaded library is the simulator and the code its own.
std::string simulator_meaning(LibraryCall call, std::uint32_t code) {
    // An empty answer leaves the caller's reason as it is, since the caller appends whatever comes
    // back.
    if (!simulator_answers(call, code)) return std::string();
    platform::LibraryHandle library = platform::loaded_library(nl_library_file_name);
    if (!library) return std::string();
    // The rule function is what tells the simulator from another library of the same file name.
    // The handle is released on both outcomes, before the meaning is looked up.
    const bool simulator = platform::find_symbol(library, nlsim_rule_symbol) != nullptr;
    platform::free_library(library);
    const char* meaning = simulator ? sim_status_meaning(static_cast<NlStatus>(code)) : nullptr;
    return meaning ? std::string("; the simulator's ") + std::to_string(code) + ": " + meaning : std::string();
}

}  // namespace

// The CSV header is written here, so it stands before the first row and appears even when no
// command yields one.
HostSession::HostSession(MediaBinding& media, const SessionOptions& options, const LoggingState& logging,
                         std::ostream& out, std::ostream& notes)
    : media_(media), options_(options), logging_(logging), out_(out), notes_(notes), log_(log_file_name) {
    if (options_.format == OutputFormat::csv) write_csv_header(out_);
}

bool HostSession::load_gates(std::istream& config, const std::string& config_file, std::string& error) {
    // Kept before anything can fail, because later messages name the file even when it could not
    // be opened.
    config_file_ = config_file;
    if (!config) {
        error = "cannot open " + config_file;
    } else {
        std::string first_line;
        // The first line is taken off the stream here, so the loader begins at the second one.
        read_line(config, first_line);
        gates_loaded_ = load_config(config, gates_, null_logger());
        if (!gates_loaded_) error = config_file + " is refused by the module's loader";
    }
    // After a success this is just what the caller's string held. The messages that quote it first
    // check that gates_loaded_ is false.
    gates_error_ = error;
    return gates_loaded_;
}

// Reading takes the lines away: a second call returns only what was logged since. A command
// therefore calls this once after its module calls and hands the lines on to whatever needs them.
std::vector<std::string> HostSession::session_lines() {
    // Another process's log holds none of this session's lines.
    return logging_.log_held_elsewhere ? std::vector<std::string>() : log_.new_lines();
}

bool HostSession::log_capped() const {
    // The module writes a line to the file when it ends it; the line that met the cap never ends,
    // so the file stays short of the cap by that part of a line at most.
    const std::uint64_t size = log_.size();
    // The margin is one line part plus 1024 bytes, so the log counts as capped slightly before its
    // size reaches the cap. A cap smaller than the margin counts as reached even with an empty
    // file.
    return size + log_line_part_size + 1024 >= logging_.cap_bytes;
}

std::string HostSession::no_reason() const {
    // Asked before the cap, since the size of the file explains nothing when errors are not logged
    // at all.
    if (!logging_.errors_logged) return "no reason: logging is off, " + logging_.why_not;
    if (log_capped())
        return std::string("no reason: ") + log_file_name + " reached its max_size of " +
               std::to_string(logging_.max_size) + " MB (" + std::to_string(logging_.cap_bytes) +
               " bytes), so the module writes no line to it until it is loaded again; raise max_size in " +
               log_settings_file_name + ", or log at level=2 (failures only)";
    return std::string(log_file_name) + " tells no reason";
}

void HostSession::print_outcome(const std::string& outcome, const std::string& reason) {
    notes() << outcome;
    if (!reason.empty()) notes() << " (" << reason << ')';
    notes() << '\n';
}

void HostSession::print_log_lines(const std::vector<std::string>& lines) {
    // The prefix is exactly nine characters, the colon and four blanks included. A shorter line
    // cannot equal it and is shown, as is any line that is not an info line.
    for (const std::string& line : lines)
        if (options_.trace || line.compare(0, 9, "info:    ") != 0) notes() << log_indent << line << '\n';
}

void HostSession::print_value(std::uint32_t id, const unsigned char* value, const HostCommand& command) {
    // The whole value, without the rows of zeros at its end.
    std::size_t used = gate_value_size;
    while (used > 0 && value[used - 1] == 0) --used;
    // Rounds up to whole rows: 17 used bytes give (17 + 15) / 16 = 2 rows. A value of zeros alone
    // still gets one row, so that something is shown.
    const std::size_t rows = used == 0 ? 1 : (used + bytes_per_row - 1) / bytes_per_row;
    out_ << std::hex << std::setfill('0');
    for (std::size_t row = 0; row < rows; ++row) {
        // The row's offset is printed in hex as well: the third row begins at byte 32 and is
        // labelled 020.
        out_ << "  " << std::setw(3) << row * bytes_per_row << ':';
        for (std::size_t i = row * bytes_per_row; i < (row + 1) * bytes_per_row && i < gate_value_size; ++i)
            out_ << ' ' << std::setw(2) << unsigned(value[i]);
        out_ << '\n';
    }
    // Hex and the fill character stay set on a stream, so both are put back before the decimal
    // numbers below and for later output.
    out_ << std::dec << std::setfill(' ');
    if (rows * bytes_per_row < gate_value_size) out_ << "  (zeros up to byte " << gate_value_size - 1 << ")\n";
    const GateEntry* gate = gates_.find(id);
    // Without a configured gate whose item fits the value, the bytes above are all that can be
    // shown.
    if (!gate || !item_fits_value(*gate)) return;
    out_ << "  item: " << item_description(*gate);
    const std::string decoded = item_value(*gate, value);
    if (!decoded.empty()) out_ << " = " << decoded;
    out_ << '\n';
    const TypedView* view = view_for(command, id);
    if (!view) return;
    const ItemView seen = view_item(*gate, value, *view);
    out_ << "  as " << view_name(*view) << ": " << seen.text;
    if (!seen.note.empty()) out_ << " (" << seen.note << ')';
    out_ << '\n';
}

// A choice for one gate beats a general one, even when the general one is nearer. With 7=A for the
// session and B on the command, gate 7 is seen as A and the other gates as B. The pointer leads
// into the command or the session's options, so it must not outlive them.
const TypedView* HostSession::view_for(const HostCommand& command, std::uint32_t id) const {
    for (const auto* choice : {&command.gate_views, &options_.gate_views}) {
        const auto found = choice->find(id);
        if (found != choice->end()) return &found->second;
    }
    if (command.has_view) return &command.view;
    return options_.has_view ? &options_.view : nullptr;
}

// An empty name means that the gate was given by number, and the id is left untouched. If two
// gates share a name, the first in the table's order is taken.
bool HostSession::find_gate(std::uint32_t& id, const std::string& name, const std::string& command_text) {
    if (name.empty()) return true;
    for (const auto& gate : gates_) {
        if (gate.second.name != name) continue;
        id = gate.first;
        return true;
    }
    notes() << command_text << ": no gate named " << name << " in " << config_file_;
    if (!gates_loaded_ && !gates_error_.empty()) notes() << " (" << gates_error_ << ')';
    notes() << '\n';
    return false;
}

// Performs one round trip and records all that report() needs. A null request skips WriteMedia and
// asks for an answer alone. The command's sizes must not be negative, as they become buffer
// lengths.
HostSession::Exchange HostSession::exchange(const HostCommand& command, const unsigned char* request) {
    // The buffers are exactly as large as the host says, so that a module reading or writing
    // past them is caught by the memory checkers.
    Exchange done;
    done.time = local_time_now();
    long unused = 0;
    const auto began = std::chrono::steady_clock::now();
    if (request) {
        done.sent = true;
        // The full request is kept apart from the buffer that is handed over, so the report can
        // still tell the id and the data when the host's size cuts the request short.
        std::copy(request, request + done.request.size(), done.request.begin());
        std::vector<char> request_buffer(request, request + request_size);
        // A size four bytes below the full one drops the last four bytes; one four bytes above
        // adds four zeros. A size of 0 hands over a null pointer instead of a buffer.
        request_buffer.resize(static_cast<std::size_t>(command.request_size));
        media_.write(unused, command.request_size ? request_buffer.data() : nullptr, command.request_size,
                     done.written);
        // Remembered for a later answer without a request, which has no id of its own to label its
        // row with.
        last_id_known_ = true;
        last_id_ = request_gate_id(request);
    }
    // Filled with zeros, so a status byte that the module does not write reads as 0.
    done.answer.assign(static_cast<std::size_t>(command.answer_size), 0);
    media_.read(unused, command.answer_size ? done.answer.data() : nullptr, command.answer_size, done.length);
    // Measured before the log is read, so the time covers the module's calls and the filling of
    // their buffers but not the reading of the file.
    done.duration_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    // The cast keeps a status above 127 positive: byte 0xC8 gives 200, where a signed char would
    // give -56.
    done.status = command.answer_size ? static_cast<unsigned char>(done.answer[answer_status_at]) : 0;
    done.lines = session_lines();
    return done;
}

// Fills the row as far as the facts go and returns early with the rest empty: an unknown id or
// gate leaves out the name, an item without a place leaves out the value, and a failed read keeps
// its status and reason but no value.
AnswerRow HostSession::answer_row(const char* command_name, const HostCommand& command, const Exchange& done,
                                  const std::string& reason) const {
    AnswerRow row;
    row.time = done.time;
    row.command = command_name;
    row.status = done.status;
    row.reason = reason;
    row.duration_ms = done.duration_ms;
    // An exchange without a request is put down to the last id sent, if there was one.
    row.id_known = done.sent || last_id_known_;
    row.id = done.sent ? request_gate_id(done.request.data()) : last_id_;
    const GateEntry* gate = row.id_known ? gates_.find(row.id) : nullptr;
    if (!gate) return row;
    row.name = gate->name;
    row.kind = data_type_name(gate->data_type);
    const ItemPlace place = item_place(*gate);
    if (place.count == 0) return row;
    if (done.sent && request_is_write(done.request.data())) {
        // A write answers no value: the row holds what was written, of a pair the half alone.
        const unsigned char* data = done.request.data() + request_data_at;
        if (gate->data_type == data_type_halves) {
            // The second half lies two bytes after the first within the item.
            const std::size_t half = place.offset + (request_second_half(done.request.data()) ? 2 : 0);
            // The high byte comes first: bytes 0x01 and 0x2C give 1 * 256 + 44 = 300.
            row.written = std::to_string(data[half] << 8 | data[half + 1]);
            row.raw = hex_text(data + half, 2);
        } else {
            row.written = item_value(*gate, data);
            row.raw = hex_text(data + place.offset, place.count);
        }
        return row;
    }
    if (!done.ok()) return row;
    const unsigned char* image = reinterpret_cast<const unsigned char*>(done.answer.data() + answer_value_at);
    // The raw bytes are set before a view is chosen, so they are the same whichever type the value
    // is shown as.
    row.raw = hex_text(image + place.offset, place.count);
    const TypedView* view = view_for(command, row.id);
    if (!view) {
        row.value = item_value(*gate, image);
        return row;
    }
    const ItemView seen = view_item(*gate, image, *view);
    row.value = seen.text;
    row.note = seen.note;
    return row;
}

// Finds the reason of a failure, builds the row, then prints in the session's format. The row is
// built for text too, because the compact form used by poll takes its time, name and value from
// it.
void HostSession::report(const std::string& label, const char* command_name, const HostCommand& command,
                         const Exchange& done, bool compact) {
    std::string reason;
    if (!done.ok()) {
        reason = refusal_reason(done.lines);
        if (reason.empty()) reason = no_reason();
        // What an earlier failed start left undone is put first, since it may well be the cause of
        // this failure. It stays until the next start or stop.
        if (!start_left_.empty()) reason = start_left_ + "; " + reason;
    }
    const AnswerRow row = answer_row(command_name, command, done, reason);
    if (options_.format == OutputFormat::csv)
        write_csv_row(out_, row);
    else if (options_.format == OutputFormat::jsonl)
        write_json_row(out_, row);
    // In these formats the row has already gone to the answers. The notes repeat only a failure,
    // and get the log lines either way.
    if (options_.format != OutputFormat::text) {
        if (!done.ok()) print_outcome(label + ": status " + std::to_string(done.status), reason);
        print_log_lines(done.lines);
        return;
    }
    std::string outcome;
    if (compact) {
        // Twelve characters after the 'T' hold a time down to milliseconds, as in 09:30:15.250.
        // Without a 'T', npos + 1 wraps to 0 and the text is taken from its beginning.
        outcome = row.time.substr(row.time.find('T') + 1, 12) + ' ' + label + (row.name.empty() ? "" : " " + row.name) +
                  ": status " + std::to_string(done.status);
        if (done.ok() && !row.value.empty()) outcome += ", " + row.value;
        if (done.ok() && !row.note.empty()) outcome += " (" + row.note + ")";
        outcome += " (" + milliseconds_text(done.duration_ms) + " ms)";
    } else {
        outcome = label + ": status " + std::to_string(done.status) + ", length " + std::to_string(done.length);
        // Told even when the answer is good. An exchange without a request keeps the expected
        // length as its default and so never gets this remark.
        if (done.written != request_size)
            reason =
                "WriteMedia answered length " + std::to_string(done.written) + (reason.empty() ? "" : "; ") + reason;
    }
    print_outcome(outcome, reason);
    // Bytes are shown for a good answer to a request that was sent and was no write. An answer
    // fetched without a request prints its outcome alone.
    if (!compact && done.ok() && done.sent && !request_is_write(done.request.data()))
        print_value(request_gate_id(done.request.data()),
                    reinterpret_cast<const unsigned char*>(done.answer.data() + answer_value_at), command);
    print_log_lines(done.lines);
}

// Gathers the ids a command is to visit, with names turned into ids. One unknown name fails the
// whole command before any request is sent.
bool HostSession::gate_ids(const HostCommand& command, std::vector<std::uint32_t>& ids) {
    ids = command.ids;
    // The list of names may be shorter than that of ids; ids past its end are taken as numbers.
    for (std::size_t i = 0; i < ids.size() && i < command.id_names.size(); ++i)
        if (!find_gate(ids[i], command.id_names[i], command.text)) return false;
    if (!command.all_gates) return true;
    if (!gates_loaded_) {
        notes() << command.text << ": no gates to read: " << gates_error_ << '\n';
        return false;
    }
    for (const auto& gate : gates_) ids.push_back(gate.first);
    return true;
}

std::string HostSession::marking_failure(const StartFailure& failure, const GateEntry*& gate, std::uint32_t& id) const {
    gate = nullptr;
    if (!logging_.info_logged) return ", on a gate that the log names at level=0 only";
    // The gates are marked in ascending id: the failed one follows those marked.
    std::size_t place = 0;
    for (const auto& entry : gates_) {
        // With two gates marked, places 0 and 1 are passed over and the third entry is the one
        // that failed.
        if (place++ != failure.gates_marked) continue;
        gate = &entry.second;
        id = entry.first;
        return ", on id " + std::to_string(id) + " \"" + gate->name + "\", after " +
               std::to_string(failure.gates_marked) + " gates";
    }
    // The count reaches past the table loaded here, so no gate can be named and the pointer stays
    // null.
    return ", after " + std::to_string(failure.gates_marked) + " gates";
}

std::string HostSession::start_left(const StartFailure& failure, const GateEntry* failed_gate,
                                    std::uint32_t failed_id) const {
    // This still speaks of earlier starts: start() updates table_filled_ only after it has this
    // text.
    const std::string table =
        table_filled_ ? "the module's table holds the gates of an earlier start" : "the module's table is empty";
    switch (failure.kind) {
    case LineKind::config_missing: return "the start failed at the configuration file, so " + table;
    case LineKind::config_refused:
        return "the start failed at a bad line of the configuration, so the module's table holds only the gates "
               "before it and the library no configuration";
    case LineKind::start_failed: break;
    default: return "the start failed";
    }
    switch (failure.call) {
    case LibraryCall::start_simple:
        // A library that is already loaded left nothing undone, so the text is empty and later
        // reasons get no prefix.
        return failure.code == nl_already_loaded ? std::string() : "the start failed at NLStartSimple, so " + table;
    case LibraryCall::config_load: return "the start failed at NLConfigLoad, so the library holds no configuration";
    case LibraryCall::gate_mark:
        return failed_gate ? "the start failed at NLGateMark on id " + std::to_string(failed_id) +
                                 ", so it and the gates after it are not marked"
                           : "the start failed at NLGateMark, so some gates are not marked";
    case LibraryCall::drv_open: return "the start failed at NLDrvOpen, so the driver is not open";
    case LibraryCall::backtask_launch:
        return "the start failed at NLBacktaskLaunch, so the library's background task does not run";
    default: return "the start failed";
    }
}

bool HostSession::start() {
    long unused = 0;
    const int result = media_.start(unused);
    // Read once and used three times: for the cause, for what was left undone and for printing.
    const std::vector<std::string> lines = session_lines();
    std::string reason;
    start_left_.clear();
    if (result != 0) {
        const StartFailure failure = read_start_failure(lines);
        reason = failure.reason;
        const GateEntry* failed_gate = nullptr;
        std::uint32_t failed_id = 0;
        if (failure.call == LibraryCall::gate_mark) reason += marking_failure(failure, failed_gate, failed_id);
        // Without lines to tell, a library that is not loaded still shows the start failed at
        // its first step.
        platform::LibraryHandle library = platform::loaded_library(nl_library_file_name);
        if (library) platform::free_library(library);
        // From the least known to the most: nothing logged and no library, nothing logged, a
        // failed library start, which is probed for its cause, and any other failure, to which the
        // simulator's meaning is added if it has one.
        if (reason.empty() && !library)
            reason = "failed at NLStartSimple (" + no_reason() + "): " + library_start_reason();
        else if (reason.empty())
            reason = "failed; " + no_reason();
        else if (failure.call == LibraryCall::start_simple && failure.code == nl_start_failed)
            reason += ": " + library_start_reason();
        else
            reason += simulator_meaning(failure.call, failure.code);
        start_left_ = start_left(failure, failed_gate, failed_id);
        // A start that failed beyond both NLStartSimple and the missing file is taken to have put
        // gates in the table. This must follow start_left(), which describes the table as it was
        // before.
        if (failure.call != LibraryCall::start_simple && failure.kind != LineKind::config_missing) table_filled_ = true;
    } else {
        table_filled_ = true;
    }
    print_outcome("start: " + std::to_string(result), reason);
    print_log_lines(lines);
    // A failed start does not clear the flag, so a second start refused while the module runs
    // leaves the session running.
    running_ = running_ || result == 0;
    return result == 0;
}

// The command counts as done whatever the module answers; the failures found in the log are shown
// in brackets. table_filled_ is kept, so a start that fails later can still tell of gates from an
// earlier one.
bool HostSession::stop() {
    long unused = 0;
    const int result = media_.stop(unused);
    const std::vector<std::string> lines = session_lines();
    const std::string failures = stop_failures(lines);
    print_outcome("stop: " + std::to_string(result), failures);
    print_log_lines(lines);
    running_ = false;
    start_left_.clear();
    return true;
}

bool HostSession::read(const HostCommand& command) {
    std::vector<std::uint32_t> ids;
    if (!gate_ids(command, ids)) return false;
    bool all_done = true;
    for (std::uint32_t id : ids) {
        // A single gate is labelled with the command as typed. With several, or with all, each
        // line needs its own id.
        const std::string label = ids.size() == 1 && !command.all_gates ? command.text : "read " + std::to_string(id);
        const Exchange done = exchange(command, read_request(id).data());
        report(label, "read", command, done, false);
        // A failed gate makes the command fail but does not keep the remaining gates from being
        // read.
        all_done = done.ok() && all_done;
    }
    return all_done;
}

bool HostSession::write(const HostCommand& command) {
    std::uint32_t id = command.id;
    if (!find_gate(id, command.id_name, command.text)) return false;
    // The gate's data type decides how the value is encoded, so a gate that is not in the
    // configuration cannot be written, even by number.
    const GateEntry* gate = gates_.find(id);
    if (!gate) {
        notes() << command.text << ": no gate " << id << " in " << config_file_;
        if (!gates_loaded_ && !gates_error_.empty()) notes() << " (" << gates_error_ << ')';
        notes() << '\n';
        return false;
    }
    RequestBytes request;
    std::string error;
    // Only the command's own general view shapes a written value; the session's views and the
    // choices for single gates serve reads. A value that does not suit the gate ends the command
    // before the module is called.
    if (!write_request(id, *gate, command.value, command.second_half, command.has_view ? &command.view : nullptr,
                       request, error)) {
        notes() << command.text << ": gate " << id << " is " << data_type_name(gate->data_type) << ": wants " << error
                << '\n';
        return false;
    }
    const Exchange done = exchange(command, request.data());
    report(command.text, "write", command, done, false);
    return done.ok();
}

bool HostSession::poll(const HostCommand& command) {
    std::vector<std::uint32_t> ids;
    if (!gate_ids(command, ids)) return false;
    PollSummary summary;
    std::size_t rounds = 0;
    std::size_t overruns = 0;
    bool all_done = true;
    // Round k begins at the first round's time plus k intervals; one that ends past the next
    // round's time is an overrun, and the next begins at once.
    const auto first = std::chrono::steady_clock::now();
    const std::chrono::milliseconds interval(command.interval_ms);
    while (!platform::interrupted()) {
        for (std::uint32_t id : ids) {
            // Ctrl-C takes effect between two gates, so the last round may be incomplete. It is
            // still counted below.
            if (platform::interrupted()) break;
            const Exchange done = exchange(command, read_request(id).data());
            report("read " + std::to_string(id), "read", command, done, true);
            const GateEntry* gate = gates_.find(id);
            summary.add(id, gate ? gate->name : std::string(), done.ok(), read_fell_back(done.lines), done.duration_ms);
            all_done = done.ok() && all_done;
        }
        ++rounds;
        if (command.count != 0 && rounds >= command.count) break;
        // Reckoned from the first round and not from the last, so delays do not add up: at 1000 ms
        // the third round is due 2000 ms after the first, however long the second took.
        const auto next = first + interval * static_cast<long long>(rounds);
        const auto now = std::chrono::steady_clock::now();
        // At 100 ms, a first round that ends at 250 is late for 100, so the second begins at once.
        // If that ends at 260 it is late for 200 as well; a third that ends at 270 waits for 300.
        if (now > next) {
            // The comparison adds 1 or 0: with an interval of 0 each round would be late, and none
            // is counted.
            overruns += command.interval_ms > 0;
            continue;
        }
        // Rounded up, so that the wait does not end before the round is due: 0.4 ms left becomes 1
        // ms.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
        if (!pause(static_cast<unsigned>(wait.count()))) break;
    }
    // Reached after Ctrl-C too, so an endless poll still ends with its summary.
    summary.print(notes(), rounds, logging_.info_logged);
    if (overruns)
        notes() << "  " << overruns << " round(s) overran the interval of " << command.interval_ms
                << " ms: the next began late, at once\n";
    return all_done;
}

bool HostSession::list() {
    // Fails only when the table is empty as well: gates that the loader kept before refusing the
    // file are still listed.
    if (!gates_loaded_ && gates_.begin() == gates_.end()) {
        notes() << "list: no gates: " << gates_error_ << '\n';
        return false;
    }
    notes() << "gates of " << config_file_ << ":\n";
    // Left alignment stays set on the stream, so it is turned back to right for the next row's id.
    for (const auto& gate : gates_)
        notes() << "  " << std::setw(10) << gate.first << "  " << std::left << std::setw(24)
                << ('"' + gate.second.name + '"') << std::right << "  " << item_description(gate.second) << '\n';
    return true;
}

bool HostSession::sim(const HostCommand& command) {
    // Looks for the copy already in the process and does not load one, since a rule has to reach
    // the library that the module is using.
    platform::LibraryHandle library = platform::loaded_library(nl_library_file_name);
    if (!library) {
        notes() << command.text << ": " << nl_library_file_name << " is not loaded: start first\n";
        return false;
    }
    const auto apply = reinterpret_cast<NlsimRuleFunction>(platform::find_symbol(library, nlsim_rule_symbol));
    bool applied = false;
    if (!apply) {
        notes() << command.text << ": the " << nl_library_file_name
                << " that the module loaded is not the simulator: it takes no rules\n";
    } else {
        // Zeroed first, so a refusal that writes no message prints as an empty text.
        char message[256] = {};
        applied = apply(command.value.c_str(), message, sizeof message) == 0;
        notes() << command.text << ": " << (applied ? "ok" : std::string("refused: ") + message) << '\n';
    }
    // Given back only after the call, because the function's address is good only while the
    // library stays loaded.
    platform::free_library(library);
    return applied;
}

// The replay note is asked for after failed commands too. replay_seen_ is kept between commands,
// so the same note is not shown again.
bool HostSession::run(const HostCommand& command) {
    const bool done = run_one(command);
    const std::string replay = replay_note(replay_seen_);
    if (!replay.empty()) notes() << "replay: " << replay << '\n';
    return done;
}

// Cases that break share the ending, which prints the new log lines and reports success. Those
// that return settle both themselves; sim and list print no log lines, so any that are new appear
// with the next command that reads the log.
bool HostSession::run_one(const HostCommand& command) {
    long unused = 0;
    switch (command.kind) {
    // The answers of open and close are printed but not judged: the command succeeds whatever the
    // number is.
    case CommandKind::open: notes() << "open: " << media_.open(unused) << '\n'; break;
    case CommandKind::close: notes() << "close: " << media_.close(unused) << '\n'; break;
    case CommandKind::start: return start();
    case CommandKind::stop: return stop();
    case CommandKind::read: return read(command);
    case CommandKind::write: return write(command);
    case CommandKind::poll: return poll(command);
    case CommandKind::answer: {
        // The null request makes this a ReadMedia alone, reported under the id of the last request
        // sent.
        const Exchange answered = exchange(command, nullptr);
        report(command.text, "answer", command, answered, false);
        return answered.ok();
    }
    case CommandKind::raw: {
        RequestBytes request;
        std::string error;
        // Hex that cannot be turned into a request is refused here, before the module sees
        // anything.
        if (!raw_request(command.value, request, error)) {
            notes() << command.text << ": wants " << error << '\n';
            return false;
        }
        const Exchange answered = exchange(command, request.data());
        report(command.text, "raw", command, answered, false);
        return answered.ok();
    }
    // An interrupted sleep still counts as done.
    case CommandKind::sleep: pause(command.sleep_ms); break;
    case CommandKind::sim: return sim(command);
    case CommandKind::help: notes() << command_summary; break;
    case CommandKind::list: return list();
    case CommandKind::quit: quit_ = true; break;
    }
    print_log_lines(session_lines());
    return true;
}

}  // namespace media
