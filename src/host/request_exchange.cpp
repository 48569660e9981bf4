// WriteMedia stores the host's request; ReadMedia carries it out on the fieldbus and answers.

#include "host/hex_dump.h"
#include "host/item_merge.h"
#include "host/module_state.h"

#include "log/log_catalogue.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace media {

namespace {

constexpr int write_retries = 10;

enum class ReadOutcome { plain, on_net, failed };

// NLGateRead, and once NLGateReadOnNet when the library asks for it with 11.
ReadOutcome read_gate(ModuleState& state, const GateEntry& gate, std::uint32_t id, unsigned char* target) {
    Logger& log = state.log();
    const NlStatus read = nl_gate_read(state.api, gate.name.c_str(), target);
    if (read == nl_ok) {
        log_message<LogText::gate_read_ok>(log.set_level(level_info), id);
        return ReadOutcome::plain;
    }
    if (read != nl_read_try_on_net) {
        log_message<LogText::gate_read_failed>(log.set_level(level_error), read, id);
        return ReadOutcome::failed;
    }
    log_message<LogText::gate_read_fallback>(log.set_level(level_info), id);
    const NlStatus on_net = nl_gate_read_on_net(state.api, gate.name.c_str(), target);
    if (on_net != nl_ok) {
        log_message<LogText::gate_read_on_net_failed>(log.set_level(level_error), on_net, id);
        return ReadOutcome::failed;
    }
    log_message<LogText::gate_read_on_net_ok>(log.set_level(level_info), id);
    return ReadOutcome::on_net;
}

bool read_command(ModuleState& state, const GateEntry& gate, std::uint32_t id, unsigned char* answer) {
    Logger& log = state.log();
    log_message<LogText::read_command>(log.set_level(level_info));
    if (read_gate(state, gate, id, answer + answer_value_at) == ReadOutcome::failed) return false;
    answer[answer_status_at] = answer_done;
    log_message<LogText::answer_heading>(log.set_level(level_info));
    log_hex_dump(log, answer, dump_bytes, dump_bytes_per_line);
    return true;
}

// NLGateWrite while it answers busy, at most write_retries + 1 times, pausing after every busy.
bool write_gate(ModuleState& state, const GateEntry& gate, std::uint32_t id, unsigned char* image) {
    Logger& log = state.log();
    NlStatus written = nl_ok;
    for (int left = write_retries; left >= 0; --left) {
        written = nl_gate_write(state.api, gate.name.c_str(), image);
        if (written == nl_ok) {
            log_message<LogText::gate_write_ok>(log.set_level(level_info), id);
            return true;
        }
        if (written != nl_write_busy) break;
        log_message<LogText::gate_write_failed>(log.set_level(level_error), written, id);
        log_message<LogText::retries_left>(log, left);
        state.retry_pause(50 + static_cast<unsigned>(std::rand() % 100));
    }
    log_message<LogText::gate_write_failed>(log.set_level(level_error), written, id);
    return false;
}

bool write_command(ModuleState& state, const GateEntry& gate, std::uint32_t id) {
    Logger& log = state.log();
    log_message<LogText::write_command>(log.set_level(level_info));
    std::array<unsigned char, gate_value_size> image{};
    const ReadOutcome read = read_gate(state, gate, id, image.data());
    if (read == ReadOutcome::failed) return false;
    if (read == ReadOutcome::plain) {
        log_message<LogText::read_buffer_heading>(log);
        log_hex_dump(log, image.data(), dump_bytes, dump_bytes_per_line);
    }
    const unsigned char* request = state.pending_request.bytes.data();
    merge_item(gate, request + request_data_at, request_second_half(request), image.data());
    log_message<LogText::write_buffer_heading>(log);
    log_hex_dump(log, image.data(), dump_bytes, dump_bytes_per_line);
    return write_gate(state, gate, id, image.data());
}

// Looks the request's gate up and carries the request out; true when it was done.
bool carry_out(ModuleState& state, unsigned char* answer) {
    Logger& log = state.log();
    const PendingRequest& request = state.pending_request;
    if (!request.usable) {
        log_message<LogText::no_request>(log.set_level(level_error));
        return false;
    }
    const std::uint32_t id = request_gate_id(request.bytes.data());
    const GateEntry* gate = state.gate_table.find(id);
    if (!gate) {
        log_message<LogText::wrong_id>(log.set_level(level_error), id);
        return false;
    }
    if (!state.api.loaded()) {
        log_message<LogText::library_not_loaded>(log.set_level(level_error), id);
        return false;
    }
    if (!request_is_write(request.bytes.data())) return read_command(state, *gate, id, answer);
    if (!item_fits_value(*gate)) {
        log_message<LogText::write_refused>(log.set_level(level_error), id);
        return false;
    }
    return write_command(state, *gate, id);
}

// Refuses a host buffer that cannot hold what the call needs, with an error line.
template <LogText too_small, LogText missing>
bool buffer_refused(Logger& log, const char* buffer, int size, int needed) {
    if (buffer && size >= needed) return false;
    if (buffer)
        log_message<too_small>(log.set_level(level_error), size, needed);
    else
        log_message<missing>(log.set_level(level_error));
    return true;
}

}  // namespace

void write_media(ModuleState& state, const char* request, int size, int& length) {
    Logger& log = state.log();
    LogScope scope(log, log_scope_write_media);
    PendingRequest& pending = state.pending_request;
    if (buffer_refused<LogText::request_refused_size, LogText::request_refused_no_buffer>(log, request, size,
                                                                                          request_size)) {
        pending.usable = false;
        length = 0;
        return;
    }
    std::memcpy(pending.bytes.data(), request, request_size);
    pending.usable = true;
    log_message<LogText::request>(log.set_level(level_info));
    log_hex_dump(log, pending.bytes.data(), dump_bytes, dump_bytes_per_line);
    length = request_size;
}

void read_media(ModuleState& state, char* answer, int size, int& length) {
    Logger& log = state.log();
    LogScope scope(log, log_scope_read_media);
    length = 0;
    if (buffer_refused<LogText::answer_refused_size, LogText::answer_refused_no_buffer>(log, answer, size,
                                                                                        answer_size)) {
        if (answer && size > int(answer_status_at)) answer[answer_status_at] = answer_failed;
        return;
    }
    unsigned char* bytes = reinterpret_cast<unsigned char*>(answer);
    if (carry_out(state, bytes)) {
        bytes[answer_status_at] = answer_done;
        length = answer_size;
    } else {
        bytes[answer_status_at] = answer_failed;
    }
}

}  // namespace media
