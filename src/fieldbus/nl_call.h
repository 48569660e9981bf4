#pragma once
// One call through an entry of the NlApi table, whatever the library's calling convention.

#include "fieldbus/nl_api.h"

#include <cstdint>
#include <initializer_list>

namespace media {

// Calls the entry with 32-bit-wide arguments and stores its raw 32-bit result; false, with
// nothing called, when the entry is empty.
bool nl_call(const NlApi& api, NlFunction function, std::initializer_list<std::uintptr_t> arguments,
             std::uint32_t& result);

}  // namespace media
