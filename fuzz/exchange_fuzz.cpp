// The request exchange with arbitrary gates, requests and library answers. The library is the
// fake of the host unit tests (native functions in the NlApi table); the input chooses the gate
// table, up to three WriteMedia/ReadMedia pairs, the statuses that NLGateRead, NLGateReadOnNet
// and NLGateWrite answer, and the values the reads return.
//
// The request and answer buffers are heap blocks of exactly 231 and 226 bytes, so that the
// address sanitizer sees any access past them. What is checked beyond that:
// - the answer is status 1 with length 226, or status 0 with length 0;
// - a read answers the library's value; a write leaves bytes 1 to 225 of the answer alone;
// - what goes to NLGateWrite is the value read with the item of the request merged in, and
//   nothing outside the item changed; nothing is written for an item outside the 225 bytes;
// - at most 11 write attempts, each followed by a pause only when the library was busy.

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scope_checking_logger.h"
#include "host/item_merge.h"
#include "host/request_sequences.h"
#include "tests/unit/host/fake_library.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace media {

namespace {

const char* const gate_names[] = {"nvA", "nvB", " nv C", "nvD"};

unsigned pauses = 0;
void count_pause(unsigned milliseconds) {
    FUZZ_CHECK(milliseconds >= 50 && milliseconds <= 149);
    ++pauses;
}

// Mostly the statuses the module acts on, sometimes any.
NlStatus status_from(FuzzInput& input) {
    const std::uint8_t pick = input.byte();
    switch (pick % 8) {
    case 0:
    case 1:
    case 2: return nl_ok;
    case 3: return nl_read_try_on_net;
    case 4:
    case 5: return nl_write_busy;
    case 6: return pick;
    default: return input.u16();
    }
}

std::deque<NlStatus> script_from(FuzzInput& input) {
    std::deque<NlStatus> statuses;
    for (int n = input.byte() % 16; n > 0; --n) statuses.push_back(status_from(input));
    return statuses;
}

// Small numbers mostly, so that items land inside and at the edges of the value.
std::uint32_t place_from(FuzzInput& input) {
    const std::uint8_t pick = input.byte();
    return pick < 0xf0 ? pick : input.u32();
}

GateEntry gate_from(FuzzInput& input) {
    GateEntry gate;
    gate.name = gate_names[input.byte() % 4];
    const std::uint8_t type = input.byte();
    gate.data_type = type % 4 == 0   ? data_type_bit_field
                     : type % 4 == 1 ? data_type_halves
                     : type % 4 == 2 ? 0
                                     : static_cast<std::int32_t>(input.u32());
    gate.offset = place_from(input);
    gate.length = place_from(input);
    gate.bit_offset = input.byte() % 12;
    gate.bit_count = input.byte() % 12;
    gate.valid = 1;
    return gate;
}

// The bytes of the item, [first, first + count), by the module's rules; false when it does not
// lie inside the value.
bool item_range(const GateEntry& gate, bool second_half, std::uint64_t& first, std::uint64_t& count) {
    first = gate.offset;
    switch (gate.data_type) {
    case data_type_bit_field:
        count = 1;
        return first < gate_value_size && std::uint64_t(gate.bit_offset) + gate.bit_count <= 8;
    case data_type_halves:
        if (second_half) first += 2;
        count = 2;
        return std::uint64_t(gate.offset) + 4 <= gate_value_size;
    default: count = gate.length; return first + count <= gate_value_size;
    }
}

// The field's bits in their byte, the first one counted from the most significant bit.
unsigned char field_bits(const GateEntry& gate) {
    unsigned bits = 0;
    for (std::uint32_t i = gate.bit_offset; i < gate.bit_offset + gate.bit_count; ++i) bits |= 0x80u >> i;
    return static_cast<unsigned char>(bits);
}

void check_written(const GateEntry& gate, const GateValue& before, const GateValue& written,
                   const unsigned char* request) {
    const bool second_half = request_second_half(request);
    const unsigned char* data = request + request_data_at;
    std::uint64_t first = 0, count = 0;
    FUZZ_CHECK(item_range(gate, second_half, first, count));
    for (std::size_t i = 0; i < gate_value_size; ++i) {
        if (i < first || i >= first + count)
            FUZZ_CHECK(written[i] == before[i]);
        else if (gate.data_type != data_type_bit_field)
            FUZZ_CHECK(written[i] == data[i]);
        else
            FUZZ_CHECK(written[i] == static_cast<unsigned char>((before[i] & ~field_bits(gate)) | data[i]));
    }
}

// The merge on its own, with the image and the data in heap blocks of exactly 225 bytes: the
// pending request inside the module state would hide a read past its end from the sanitizer.
void check_merge_in_bounds(const GateEntry& gate, const unsigned char* request, const GateValue& before) {
    std::uint64_t first = 0, count = 0;
    if (!item_range(gate, request_second_half(request), first, count)) return;
    const std::unique_ptr<unsigned char[]> data(new unsigned char[gate_value_size]);
    const std::unique_ptr<unsigned char[]> image(new unsigned char[gate_value_size]);
    std::memcpy(data.get(), request + request_data_at, gate_value_size);
    std::memcpy(image.get(), before.data(), gate_value_size);
    merge_item(gate, data.get(), request_second_half(request), image.get());
    GateValue merged;
    std::memcpy(merged.data(), image.get(), gate_value_size);
    check_written(gate, before, merged, request);
}

void exchange(ModuleState& state, ScopeCheckingLogger& log, FuzzInput& input) {
    FakeLibrary& fake = fake_library();
    fake.script(NlFunction::NLGateRead, script_from(input));
    fake.script(NlFunction::NLGateReadOnNet, script_from(input));
    fake.script(NlFunction::NLGateWrite, script_from(input));

    const std::unique_ptr<unsigned char[]> request(new unsigned char[request_size]);
    input.bytes(request.get(), request_size);
    // Mostly an id of the table, so that the request is carried out.
    if (request[request_gate_id_at] < 0xc0) set_request_gate_id(request.get(), request[request_gate_id_at] % 8);
    const std::uint32_t id = request_gate_id(request.get());
    int request_length = -1;
    store_host_request(state, reinterpret_cast<const char*>(request.get()), request_size, request_length);
    FUZZ_CHECK(request_length == request_size);
    FUZZ_CHECK(std::memcmp(state.pending_request.bytes.data(), request.get(), request_size) == 0);

    const GateEntry* gate = state.gate_table.find(id);
    const GateValue before = gate ? fake.values[gate->name] : GateValue{};
    const std::size_t writes_before = fake.written.size();
    fake.calls.clear();
    pauses = 0;

    const std::unique_ptr<unsigned char[]> answer(new unsigned char[answer_size]);
    std::memset(answer.get(), 0xa5, answer_size);
    int length = -1;
    answer_host_request(state, reinterpret_cast<char*>(answer.get()), answer_size, length);

    FUZZ_CHECK(log.scopes.empty());
    FUZZ_CHECK((answer[0] == 1 && length == answer_size) || (answer[0] == 0 && length == 0));
    const std::size_t writes = fake.written.size() - writes_before;
    FUZZ_CHECK(writes <= 11);
    FUZZ_CHECK(pauses <= writes);
    if (!gate || !state.api.loaded()) {
        FUZZ_CHECK(fake.calls.empty());
        FUZZ_CHECK(answer[0] == 0 && writes == 0);
        return;
    }
    if (!request_is_write(request.get())) {
        FUZZ_CHECK(writes == 0);
        if (answer[0] == 1) FUZZ_CHECK(std::memcmp(answer.get() + 1, before.data(), gate_value_size) == 0);
        return;
    }
    check_merge_in_bounds(*gate, request.get(), before);
    for (std::size_t i = writes_before; i < fake.written.size(); ++i)
        check_written(*gate, before, fake.written[i], request.get());
    if (answer[0] == 1) {
        FUZZ_CHECK(writes >= 1 && pauses == writes - 1);
        for (std::size_t i = 1; i < answer_size; ++i) FUZZ_CHECK(answer[i] == 0xa5);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    ScopeCheckingLogger log;
    ModuleState state;
    state.logger = &log;
    install_fake_library(state.api);
    state.retry_pause = count_pause;

    // Now and then no library is bound (after a stop, or a start that failed early).
    const std::uint8_t gates = input.byte();
    if (gates >= 0xf8) state.api.library = nullptr;
    for (int n = gates % 8; n > 0; --n) {
        const std::uint32_t id = input.byte() % 8;
        state.gate_table.insert_if_absent(id, gate_from(input));
    }
    for (const char* name : gate_names) input.bytes(fake_library().values[name].data(), gate_value_size / 8);
    for (int pairs = 1 + input.byte() % 3; pairs > 0 && !input.at_end(); --pairs) exchange(state, log, input);
    return 0;
}

}  // namespace media
