/*
 * Turns the log lines of one command into a short reason for its failure. Each function walks the
 * lines in order, has parse_log_line classify them, and mostly returns at the first line that
 * settles the matter, so the lines must come in logged order and belong to one command only. An
 * empty reason means that no line told.
 */
#include "tools/mediahost/answer_reason.h"

#include "fieldbus/nl_api.h"
#include "host/host_protocol.h"

namespace media {

namespace {

std::string status_text(const LogLine& line) {
    return std::string(library_call_name(line.call)) + " answered status " + std::to_string(line.code);
}

std::string message_of(const std::string& line) {
    // The search starts at index 9, so a ": " nearer the start does not count as the separator.
    // Without one the whole line is the message.
    const std::size_t separator = line.find(": ", 9);
    return separator == std::string::npos ? line : line.substr(separator + 2);
}

}  // namespace

StartFailure read_start_failure(const std::vector<std::string>& lines) {
    StartFailure failure;
    for (const std::string& text : lines) {
        const LogLine line = parse_log_line(text);
        // Set for every line, so that at each return below it names the line that decided. call
        // and code are filled in for start_failed alone.
        failure.kind = line.kind;
        switch (line.kind) {
        case LineKind::gate_marked: ++failure.gates_marked; break;
        case LineKind::start_failed:
            failure.call = line.call;
            failure.code = line.code;
            failure.reason =
                "failed at " + std::string(library_call_name(line.call)) + ", status " + std::to_string(line.code);
            if (line.call == LibraryCall::start_simple && line.code == nl_already_loaded)
                failure.reason += ": the library is loaded already, stop first";
            if (line.call == LibraryCall::config_load) failure.reason += " on file " + std::string(line.text);
            return failure;
        case LineKind::config_missing: failure.reason = "failed: cannot open " + std::string(line.text); return failure;
        case LineKind::config_refused:
            failure.reason = "failed: the module refuses " + std::string(line.text) + " (lwcheck shows why)";
            return failure;
        default: break;
        }
    }
    // No line decided, so the kind of the last line read must not remain. gates_marked keeps its
    // count.
    failure.kind = LineKind::bad;
    return failure;
}

std::string stop_failures(const std::vector<std::string>& lines) {
    std::string failures;
    for (const std::string& text : lines) {
        const LogLine line = parse_log_line(text);
        // This replaces any step failures gathered so far.
        if (line.kind == LineKind::nothing_to_do) return "nothing to do: no start succeeded";
        if (line.kind != LineKind::stop_step_failed) continue;
        failures += (failures.empty() ? "" : "; ") + std::string(library_call_name(line.call)) + " failed, status " +
                    std::to_string(line.code);
        if (line.call == LibraryCall::stop && line.code == nl_not_loaded) failures += ": the library is not loaded";
    }
    return failures;
}

std::string refusal_reason(const std::vector<std::string>& lines) {
    // Remembered from an earlier line, because a read_failed line alone does not tell whether the
    // read belonged to a write.
    bool write_command = false;
    int busy_answers = 0;
    for (const std::string& text : lines) {
        const LogLine line = parse_log_line(text);
        switch (line.kind) {
        case LineKind::write_command: write_command = true; break;
        case LineKind::wrong_id: return "wrong id: no gate " + std::to_string(line.id) + " in the module's table";
        case LineKind::write_refused:
            return "the item of gate " + std::to_string(line.id) + " lies outside the " +
                   std::to_string(gate_value_size) + "-byte value";
        case LineKind::library_not_loaded: return "the library is not loaded: start first";
        case LineKind::request_refused: return message_of(text);
        case LineKind::read_failed:
            return (write_command ? "the read before the write failed: " : "the read failed: ") + status_text(line);
        case LineKind::write_failed:
            // Busy does not decide yet, as a later line may give another reason; any other status
            // ends the search at once.
            if (line.code != nl_write_busy) return status_text(line);
            ++busy_answers;
            break;
        default: break;
        }
    }
    // Each busy answer is logged once with its retry line, and the last once more at the end.
    if (busy_answers > 0)
        return "busy: NLGateWrite answered 200 to all " + std::to_string(busy_answers - 1) + " attempts";
    return std::string();
}

bool read_fell_back(const std::vector<std::string>& lines) {
    for (const std::string& text : lines)
        if (parse_log_line(text).kind == LineKind::read_fallback) return true;
    return false;
}

}  // namespace media
