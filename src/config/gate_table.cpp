#include "gate_table.h"

#include <algorithm>
#include <utility>

bool item_fits_value(const GateEntry& e) {
    const std::uint64_t offset = e.offset;
    switch (e.data_type) {
    case data_type_bit_field:
        return offset < gate_value_size && std::uint64_t(e.bit_offset) + e.bit_count <= 8;
    case data_type_halves:
        return offset + 4 <= gate_value_size;
    default:
        return offset + e.length <= gate_value_size;
    }
}

bool GateTable::insert_if_absent(std::uint32_t id, const GateEntry& entry) {
    return insert_if_absent(id, GateEntry(entry));
}

namespace {

bool id_below(const GateTable::value_type& gate, std::uint32_t id) { return gate.first < id; }

}  // namespace

bool GateTable::insert_if_absent(std::uint32_t id, GateEntry&& entry) {
    if (run_.empty() || run_.back().first < id) {
        run_.emplace_back(id, std::move(entry));
        return true;
    }
    const auto in_run = std::lower_bound(run_.begin(), run_.end(), id, id_below);
    if (in_run->first == id) return false;
    return spill_.try_emplace(id, std::move(entry)).second;
}

const GateEntry* GateTable::find(std::uint32_t id) const {
    const auto in_run = std::lower_bound(run_.begin(), run_.end(), id, id_below);
    if (in_run == run_.end()) return nullptr;  // above every id held
    if (in_run->first == id) return &in_run->second;
    const auto in_spill = spill_.find(id);
    return in_spill == spill_.end() ? nullptr : &in_spill->second;
}

GateTable::const_iterator GateTable::begin() const {
    return const_iterator(run_.begin(), run_.end(), spill_.begin(), spill_.end());
}

GateTable::const_iterator GateTable::end() const {
    return const_iterator(run_.end(), run_.end(), spill_.end(), spill_.end());
}

GateTable::const_iterator& GateTable::const_iterator::operator++() {
    if (from_run())
        ++run_;
    else
        ++spill_;
    return *this;
}

GateTable::const_iterator GateTable::const_iterator::operator++(int) {
    const_iterator before = *this;
    ++*this;
    return before;
}
