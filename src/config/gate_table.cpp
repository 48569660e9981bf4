#include "config/gate_table.h"

#include <utility>

namespace media {

bool item_fits_value(const GateEntry& e) {
    const std::uint64_t offset = e.offset;
    switch (e.data_type) {
    case data_type_bit_field: return offset < gate_value_size && std::uint64_t(e.bit_offset) + e.bit_count <= 8;
    case data_type_halves: return offset + 4 <= gate_value_size;
    default: return offset + e.length <= gate_value_size;
    }
}

bool GateTable::insert_if_absent(std::uint32_t id, const GateEntry& entry) {
    return insert_if_absent(id, GateEntry(entry));
}

bool GateTable::insert_if_absent(std::uint32_t id, GateEntry&& entry) {
    // Records usually come in ascending id: try the end first, which costs no tree search.
    if (entries_.empty() || entries_.rbegin()->first < id) {
        entries_.emplace_hint(entries_.end(), id, std::move(entry));
        return true;
    }
    return entries_.try_emplace(id, std::move(entry)).second;
}

const GateEntry* GateTable::find(std::uint32_t id) const {
    const auto it = entries_.lower_bound(id);
    return it == entries_.end() || it->first != id ? nullptr : &it->second;
}

}  // namespace media
