#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <utility>

// Size of a gate's value image and of a request's data area.
constexpr std::size_t gate_value_size = 225;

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
//
// Configuration files list their ids mostly ascending, so an id above every id held so far is
// appended to a sorted run in blocks (no node of its own, no rebalancing); any other new id goes to
// a map beside it. Every key of the map is below the run's last key. Find looks in both, the walk
// merges them. Appending to either keeps the entries where they are, but no user relies on it: each
// looks an entry up and uses it within one call, never across an insert.
class GateTable {
public:
    using value_type = std::pair<const std::uint32_t, GateEntry>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = GateTable::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return from_run() ? *run_ : *spill_; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++();
        const_iterator operator++(int);
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.run_ == b.run_ && a.spill_ == b.spill_;
        }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return !(a == b); }

    private:
        friend class GateTable;
        using RunIt = std::deque<value_type>::const_iterator;
        using SpillIt = std::map<std::uint32_t, GateEntry>::const_iterator;
        const_iterator(RunIt run, RunIt run_end, SpillIt spill, SpillIt spill_end)
            : run_(run), run_end_(run_end), spill_(spill), spill_end_(spill_end) {}
        // The next entry in ascending id is the run's when the map is done or its head is larger.
        bool from_run() const { return run_ != run_end_ && (spill_ == spill_end_ || run_->first < spill_->first); }

        RunIt run_;
        RunIt run_end_;
        SpillIt spill_;
        SpillIt spill_end_;
    };

    // Stores a copy when the id is absent and reports true; keeps the first entry otherwise.
    bool insert_if_absent(std::uint32_t id, const GateEntry& entry);
    bool insert_if_absent(std::uint32_t id, GateEntry&& entry);
    // The entry stored under exactly this id, or null.
    const GateEntry* find(std::uint32_t id) const;

    const_iterator begin() const;
    const_iterator end() const;
    std::size_t size() const { return run_.size() + spill_.size(); }
    bool empty() const { return run_.empty() && spill_.empty(); }

private:
    std::deque<value_type> run_;                 // ascending ids, as they arrived
    std::map<std::uint32_t, GateEntry> spill_;  // ids that arrived below the run's last
};
