#pragma once
// The host's side of the exchange: a request as the module expects it, and the item of a gate
// placed where the gate's configuration says it lies.

#include "config/gate_table.h"
#include "host/host_protocol.h"
#include "tools/mediahost/typed_view.h"

#include <cstdint>
#include <string>

namespace media {

RequestBytes read_request(std::uint32_t id);

// A write request for the gate with its item set from value: a bit field's value shifted into
// place (its bit offset counts from the most significant bit), a half as a 16-bit number most
// significant byte first, a byte range from hex digits; with a view, a half or a byte range from
// a value of that type (write 5 21.5 --as float32). False, with the reason, on a bad value.
bool write_request(std::uint32_t id, const GateEntry& gate, const std::string& value, bool second_half,
                   const TypedView* view, RequestBytes& request, std::string& error);

// A whole request from hex digits (blanks allowed between bytes), padded with zeros.
bool raw_request(const std::string& hex, RequestBytes& request, std::string& error);

}  // namespace media
