#include "tools/mediahost/host_session.h"

#include "config/gate_config.h"
#include "config/line_reader.h"
#include "log/logger.h"
#include "tools/mediahost/request_image.h"

#include <fstream>
#include <iomanip>
#include <vector>

namespace media {

namespace {

constexpr std::size_t bytes_per_row = 16;

// The item's own value read back out of a gate's value, for the reader of the output.
void print_item(std::ostream& out, const GateEntry& gate, const unsigned char* value) {
    if (!item_fits_value(gate))
        return;
    const unsigned char* item = value + gate.offset;
    out << "  item: " << data_type_name(gate.data_type) << " at byte " << gate.offset;
    switch (gate.data_type) {
    case data_type_bit_field:
        out << ", bits " << gate.bit_offset << ".." << gate.bit_offset + gate.bit_count - 1
            << " from the top = " << ((item[0] >> (8 - gate.bit_offset - gate.bit_count)) & ((1u << gate.bit_count) - 1))
            << '\n';
        break;
    case data_type_halves:
        out << " = " << (item[0] << 8 | item[1]) << ", " << (item[2] << 8 | item[3]) << '\n';
        break;
    default:
        out << ", " << gate.length << " byte(s) =" << std::hex << std::setfill('0');
        for (std::uint32_t i = 0; i < gate.length; ++i)
            out << ' ' << std::setw(2) << unsigned(item[i]);
        out << std::dec << std::setfill(' ') << '\n';
        break;
    }
}

}  // namespace

bool HostSession::load_gates(const std::string& config_file, std::string& error) {
    config_file_ = config_file;
    std::ifstream in(config_file, std::ios::binary);
    if (!in) {
        error = "cannot open " + config_file;
        return false;
    }
    std::string first_line;
    read_line(in, first_line);
    gates_loaded_ = load_config(in, gates_, null_logger());
    if (!gates_loaded_)
        error = config_file + " is refused by the module's loader";
    return gates_loaded_;
}

void HostSession::print_value(std::uint32_t id, const unsigned char* value) {
    // The whole value, without the rows of zeros at its end.
    std::size_t used = gate_value_size;
    while (used > 0 && value[used - 1] == 0)
        --used;
    const std::size_t rows = used == 0 ? 1 : (used + bytes_per_row - 1) / bytes_per_row;
    out_ << std::hex << std::setfill('0');
    for (std::size_t row = 0; row < rows; ++row) {
        out_ << "  " << std::setw(3) << row * bytes_per_row << ':';
        for (std::size_t i = row * bytes_per_row; i < (row + 1) * bytes_per_row && i < gate_value_size; ++i)
            out_ << ' ' << std::setw(2) << unsigned(value[i]);
        out_ << '\n';
    }
    out_ << std::dec << std::setfill(' ');
    if (rows * bytes_per_row < gate_value_size)
        out_ << "  (zeros up to byte " << gate_value_size - 1 << ")\n";
    if (const GateEntry* gate = gates_.find(id))
        print_item(out_, *gate, value);
}

bool HostSession::exchange(const HostCommand& command, const unsigned char* request) {
    // The buffers are exactly as large as the host says, so that a module reading or writing
    // past them is caught by the memory checkers.
    long unused = 0;
    int written = request_size;
    if (request) {
        std::vector<char> request_buffer(request, request + request_size);
        request_buffer.resize(static_cast<std::size_t>(command.request_size));
        media_.write(unused, command.request_size ? request_buffer.data() : nullptr, command.request_size, written);
    }

    std::vector<char> answer(static_cast<std::size_t>(command.answer_size));
    int length = -1;
    media_.read(unused, command.answer_size ? answer.data() : nullptr, command.answer_size, length);

    const int status = command.answer_size ? static_cast<unsigned char>(answer[answer_status_at]) : 0;
    out_ << command.text << ": status " << status << ", length " << length;
    if (written != request_size)
        out_ << " (request refused, length " << written << ")";
    out_ << '\n';
    const bool done = status == answer_done && length == answer_size;
    if (done && request && !request_is_write(request))
        print_value(request_gate_id(request), reinterpret_cast<const unsigned char*>(answer.data() + answer_value_at));
    return done;
}

bool HostSession::run(const HostCommand& command) {
    long unused = 0;
    switch (command.kind) {
    case CommandKind::open: out_ << "open: " << media_.open(unused) << '\n'; return true;
    case CommandKind::close: out_ << "close: " << media_.close(unused) << '\n'; return true;
    case CommandKind::start: {
        const int result = media_.start(unused);
        out_ << "start: " << result << (result == 0 ? "" : " (failed)") << '\n';
        return result == 0;
    }
    case CommandKind::stop: out_ << "stop: " << media_.stop(unused) << '\n'; return true;
    case CommandKind::read: return exchange(command, read_request(command.id).data());
    case CommandKind::write: {
        const GateEntry* gate = gates_.find(command.id);
        if (!gate) {
            out_ << command.text << ": no gate " << command.id << " in " << config_file_ << '\n';
            return false;
        }
        RequestBytes request;
        std::string error;
        if (!write_request(command.id, *gate, command.value, command.second_half, request, error)) {
            out_ << command.text << ": gate " << command.id << " is " << data_type_name(gate->data_type)
                 << ": wants " << error << '\n';
            return false;
        }
        return exchange(command, request.data());
    }
    case CommandKind::answer: return exchange(command, nullptr);
    case CommandKind::raw: {
        RequestBytes request;
        std::string error;
        if (!raw_request(command.value, request, error)) {
            out_ << command.text << ": wants " << error << '\n';
            return false;
        }
        return exchange(command, request.data());
    }
    }
    return false;
}

}  // namespace media
