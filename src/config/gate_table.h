#pragma once

#include "host/host_protocol.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace media {

enum GateDataType : std::int32_t { data_type_bit_field = 11, data_type_halves = 13 };

struct GateEntry {
    std::string name;
    std::int32_t data_type = 0;
    std::int32_t valid = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t bit_offset = 0;
    std::uint32_t bit_count = 0;
    std::uint32_t aux_unsigned = 0;
    float aux_real1 = 0;
    float aux_real2 = 0;
    std::int32_t aux_int1 = 0;
    std::int32_t aux_int2 = 0;
    std::int32_t aux_int3 = 0;
};

// True when the entry's item lies inside the 225-byte value image and request data.
bool item_fits_value(const GateEntry& entry);

// Gates by id, unique unsigned keys, walked in ascending id. Never emptied while loaded.
class GateTable {
public:
    using Map = std::map<std::uint32_t, GateEntry>;

    // Stores a copy when the id is absent and reports true; keeps the first entry otherwise.
    bool insert_if_absent(std::uint32_t id, const GateEntry& entry);
    bool insert_if_absent(std::uint32_t id, GateEntry&& entry);
    // The entry stored under exactly this id, or null.
    const GateEntry* find(std::uint32_t id) const;

    Map::const_iterator begin() const { return entries_.begin(); }
    Map::const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    Map entries_;
};

}  // namespace media
