#pragma once
// WriteMedia's and ReadMedia's sequences: WriteMedia stores the host's request; ReadMedia carries
// it out on the fieldbus and answers. Inline, so that the exports run the silent path with no call
// of their own between the host and the library; the logged runs stay out of line
// (request_exchange.cpp).

#include "host/exchange_blocks.h"
#include "host/item_merge.h"
#include "host/module_state.h"
#include "host/module_trace.h"

#include "fieldbus/nl_gate_calls.h"
#include "log/log_catalogue.h"

#include <array>
#include <cstdlib>

namespace media {

namespace exchange_steps {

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
template <class Trace>
ReadOutcome read_gate(ModuleState& state, const Trace& trace, const char* gate_name, std::uint32_t id,
                      unsigned char* target) {
    const NlStatus read = nl_gate_read(state.api, gate_name, target);
    if (read == nl_ok) {
        trace.template line<LogText::gate_read_ok>(level_info, id);
        return ReadOutcome::plain;
    }
    if (read != nl_read_try_on_net) {
        trace.template line<LogText::gate_read_failed>(level_error, read, id);
        return ReadOutcome::failed;
    }
    trace.template line<LogText::gate_read_fallback>(level_info, id);
    const NlStatus on_net = nl_gate_read_on_net(state.api, gate_name, target);
    if (on_net != nl_ok) {
        trace.template line<LogText::gate_read_on_net_failed>(level_error, on_net, id);
        return ReadOutcome::failed;
    }
    trace.template line<LogText::gate_read_on_net_ok>(level_info, id);
    return ReadOutcome::on_net;
}

template <class Trace>
void read_command(ModuleState& state, const Trace& trace, const char* gate_name, std::uint32_t id,
                  const HostAnswer& answer) {
    trace.template line<LogText::read_command>(level_info);
    if (read_gate(state, trace, gate_name, id, answer.bytes + answer_value_at) == ReadOutcome::failed) return;
    answer.done();
    trace.template line<LogText::answer_heading>(level_info);
    trace.dump(answer.bytes);
}

// NLGateWrite while it answers busy, at most write_retries + 1 times, pausing after every busy.
template <class Trace>
void write_gate(ModuleState& state, const Trace& trace, const GateEntry& gate, std::uint32_t id, unsigned char* image,
                const HostAnswer& answer) {
    NlStatus written = nl_ok;
    for (int left = write_retries; left >= 0; --left) {
        written = nl_gate_write(state.api, gate.name.c_str(), image);
        if (written == nl_ok) {
            answer.done();
            trace.template line<LogText::gate_write_ok>(level_info, id);
            return;
        }
        if (written != nl_write_busy) break;
        trace.template line<LogText::gate_write_failed>(level_error, written, id);
        trace.template continued<LogText::retries_left>(left);
        state.retry_pause(50 + static_cast<unsigned>(std::rand() % 100));
    }
    trace.template line<LogText::gate_write_failed>(level_error, written, id);
}

template <class Trace>
void write_command(ModuleState& state, const Trace& trace, const GateEntry& gate, std::uint32_t id,
                   const HostAnswer& answer) {
    trace.template line<LogText::write_command>(level_info);
    std::array<unsigned char, gate_value_size> image;
    clear_value(image.data());
    const ReadOutcome read = read_gate(state, trace, gate.name.c_str(), id, image.data());
    if (read == ReadOutcome::failed) return;
    if (read == ReadOutcome::plain) {
        trace.template continued<LogText::read_buffer_heading>();
        trace.dump(image.data());
    }
    const unsigned char* request = state.pending_request.bytes.data();
    merge_item(gate, request + request_data_at, request_second_half(request), image.data());
    trace.template continued<LogText::write_buffer_heading>();
    trace.dump(image.data());
    write_gate(state, trace, gate, id, image.data(), answer);
}

// Looks the request's gate up and carries the request out.
template <class Trace>
void carry_out(ModuleState& state, const Trace& trace, const HostAnswer& answer) {
    const PendingRequest& request = state.pending_request;
    if (!request.usable) {
        trace.template line<LogText::no_request>(level_error);
        return;
    }
    const std::uint32_t id = request_gate_id(request.bytes.data());
    const GateTable& table = state.gate_table;
    const std::size_t at = table.position(id);
    if (at == GateTable::absent) {
        trace.template line<LogText::wrong_id>(level_error, id);
        return;
    }
    if (!state.api.loaded()) {
        trace.template line<LogText::library_not_loaded>(level_error, id);
        return;
    }
    if (!request_is_write(request.bytes.data())) {
        read_command(state, trace, table.name_at(at), id, answer);
        return;
    }
    const GateEntry& gate = table.entry_at(at);
    if (!item_fits_value(gate)) {
        trace.template line<LogText::write_refused>(level_error, id);
        return;
    }
    write_command(state, trace, gate, id, answer);
}

inline bool host_buffer_fits(const char* buffer, int size, int needed) { return buffer && size >= needed; }

// The error line of a host buffer that cannot hold what the call needs.
template <LogText too_small, LogText missing, class Trace>
void log_refused_buffer(const Trace& trace, const char* buffer, int size, int needed) {
    if (buffer)
        trace.template line<too_small>(level_error, size, needed);
    else
        trace.template line<missing>(level_error);
}

template <class Trace>
void store_request(ModuleState& state, const Trace& trace, const char* request, int size, int& length) {
    LogScope scope(trace.logger(), log_scope_write_media);
    PendingRequest& pending = state.pending_request;
    if (!host_buffer_fits(request, size, request_size)) {
        pending.usable = false;
        length = 0;
        log_refused_buffer<LogText::request_refused_size, LogText::request_refused_no_buffer>(trace, request, size,
                                                                                              request_size);
        return;
    }
    copy_request(pending.bytes.data(), reinterpret_cast<const unsigned char*>(request));
    pending.usable = true;
    length = request_size;
    trace.template line<LogText::request>(level_info);
    trace.dump(pending.bytes.data());
}

template <class Trace>
void answer_request(ModuleState& state, const Trace& trace, char* answer, int size, int& length) {
    LogScope scope(trace.logger(), log_scope_read_media);
    length = 0;
    if (!host_buffer_fits(answer, size, answer_size)) {
        if (answer && size > int(answer_status_at)) answer[answer_status_at] = answer_failed;
        log_refused_buffer<LogText::answer_refused_size, LogText::answer_refused_no_buffer>(trace, answer, size,
                                                                                            answer_size);
        return;
    }
    const HostAnswer host{reinterpret_cast<unsigned char*>(answer), length};
    // Failed until the request is done: every way out of carry_out leaves the answer set.
    host.failed();
    carry_out(state, trace, host);
}

// The logged runs (request_exchange.cpp), kept out of the entry points so that there the silent
// runs need no more registers or stack than they use themselves.
void store_request_logged(ModuleState& state, ModuleTrace trace, const char* request, int size, int& length);
void answer_request_logged(ModuleState& state, ModuleTrace trace, char* answer, int size, int& length);

}  // namespace exchange_steps

// WriteMedia's sequence.
inline void store_host_request(ModuleState& state, const char* request, int size, int& length) {
    const ModuleTrace trace(state.log());
    if (trace.logger())
        exchange_steps::store_request_logged(state, trace, request, size, length);
    else
        exchange_steps::store_request(state, SilentTrace{}, request, size, length);
}

// ReadMedia's sequence.
inline void answer_host_request(ModuleState& state, char* answer, int size, int& length) {
    const ModuleTrace trace(state.log());
    if (trace.logger())
        exchange_steps::answer_request_logged(state, trace, answer, size, length);
    else
        exchange_steps::answer_request(state, SilentTrace{}, answer, size, length);
}

}  // namespace media
