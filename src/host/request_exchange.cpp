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

// The host's answer buffer and length. Each outcome is set before the lines that report it, so
// that the host's answer stands whatever the log does.
struct HostAnswer {
    unsigned char* bytes;
    int& length;

    void failed() const {
        bytes[answer_status_at] = answer_failed;
        length = 0;
    }
    void done() const {
        bytes[answer_status_at] = answer_done;
        length = answer_size;
    }
};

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

void read_command(ModuleState& state, const GateEntry& gate, std::uint32_t id, const HostAnswer& answer) {
    Logger& log = state.log();
    log_message<LogText::read_command>(log.set_level(level_info));
    if (read_gate(state, gate, id, answer.bytes + answer_value_at) == ReadOutcome::failed) return;
    answer.done();
    log_message<LogText::answer_heading>(log.set_level(level_info));
    log_hex_dump(log, answer.bytes, dump_bytes, dump_bytes_per_line);
}

// NLGateWrite while it answers busy, at most write_retries + 1 times, pausing after every busy.
void write_gate(ModuleState& state, const GateEntry& gate, std::uint32_t id, unsigned char* image,
                const HostAnswer& answer) {
    Logger& log = state.log();
    NlStatus written = nl_ok;
    for (int left = write_retries; left >= 0; --left) {
        written = nl_gate_write(state.api, gate.name.c_str(), image);
        if (written == nl_ok) {
            answer.done();
            log_message<LogText::gate_write_ok>(log.set_level(level_info), id);
            return;
        }
        if (written != nl_write_busy) break;
        log_message<LogText::gate_write_failed>(log.set_level(level_error), written, id);
        log_message<LogText::retries_left>(log, left);
        state.retry_pause(50 + static_cast<unsigned>(std::rand() % 100));
    }
    log_message<LogText::gate_write_failed>(log.set_level(level_error), written, id);
}

void write_command(ModuleState& state, const GateEntry& gate, std::uint32_t id, const HostAnswer& answer) {
    Logger& log = state.log();
    log_message<LogText::write_command>(log.set_level(level_info));
    std::array<unsigned char, gate_value_size> image{};
    const ReadOutcome read = read_gate(state, gate, id, image.data());
    if (read == ReadOutcome::failed) return;
    if (read == ReadOutcome::plain) {
        log_message<LogText::read_buffer_heading>(log);
        log_hex_dump(log, image.data(), dump_bytes, dump_bytes_per_line);
    }
    const unsigned char* request = state.pending_request.bytes.data();
    merge_item(gate, request + request_data_at, request_second_half(request), image.data());
    log_message<LogText::write_buffer_heading>(log);
    log_hex_dump(log, image.data(), dump_bytes, dump_bytes_per_line);
    write_gate(state, gate, id, image.data(), answer);
}

// Looks the request's gate up and carries the request out.
void carry_out(ModuleState& state, const HostAnswer& answer) {
    Logger& log = state.log();
    const PendingRequest& request = state.pending_request;
    if (!request.usable) {
        log_message<LogText::no_request>(log.set_level(level_error));
        return;
    }
    const std::uint32_t id = request_gate_id(request.bytes.data());
    const GateEntry* gate = state.gate_table.find(id);
    if (!gate) {
        log_message<LogText::wrong_id>(log.set_level(level_error), id);
        return;
    }
    if (!state.api.loaded()) {
        log_message<LogText::library_not_loaded>(log.set_level(level_error), id);
        return;
    }
    if (!request_is_write(request.bytes.data())) {
        read_command(state, *gate, id, answer);
        return;
    }
    if (!item_fits_value(*gate)) {
        log_message<LogText::write_refused>(log.set_level(level_error), id);
        return;
    }
    write_command(state, *gate, id, answer);
}

bool host_buffer_fits(const char* buffer, int size, int needed) { return buffer && size >= needed; }

// The error line of a host buffer that cannot hold what the call needs.
template <LogText too_small, LogText missing>
void log_refused_buffer(Logger& log, const char* buffer, int size, int needed) {
    if (buffer)
        log_message<too_small>(log.set_level(level_error), size, needed);
    else
        log_message<missing>(log.set_level(level_error));
}

}  // namespace

void write_media(ModuleState& state, const char* request, int size, int& length) {
    Logger& log = state.log();
    LogScope scope(log, log_scope_write_media);
    PendingRequest& pending = state.pending_request;
    if (!host_buffer_fits(request, size, request_size)) {
        pending.usable = false;
        length = 0;
        log_refused_buffer<LogText::request_refused_size, LogText::request_refused_no_buffer>(log, request, size,
                                                                                              request_size);
        return;
    }
    std::memcpy(pending.bytes.data(), request, request_size);
    pending.usable = true;
    length = request_size;
    log_message<LogText::request>(log.set_level(level_info));
    log_hex_dump(log, pending.bytes.data(), dump_bytes, dump_bytes_per_line);
}

void read_media(ModuleState& state, char* answer, int size, int& length) {
    Logger& log = state.log();
    LogScope scope(log, log_scope_read_media);
    length = 0;
    if (!host_buffer_fits(answer, size, answer_size)) {
        if (answer && size > int(answer_status_at)) answer[answer_status_at] = answer_failed;
        log_refused_buffer<LogText::answer_refused_size, LogText::answer_refused_no_buffer>(log, answer, size,
                                                                                            answer_size);
        return;
    }
    const HostAnswer host{reinterpret_cast<unsigned char*>(answer), length};
    // Failed until the request is done: every way out of carry_out leaves the answer set.
    host.failed();
    carry_out(state, host);
}

}  // namespace media
