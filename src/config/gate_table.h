#pragma once

#include "host/host_protocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
inline bool item_fits_value(const GateEntry& e) {
    const std::uint64_t offset = e.offset;
    switch (e.data_type) {
    case data_type_bit_field: return offset < gate_value_size && std::uint64_t(e.bit_offset) + e.bit_count <= 8;
    case data_type_halves: return offset + 4 <= gate_value_size;
    default: return offset + e.length <= gate_value_size;
    }
}

// Gates by id, unique unsigned keys, walked in ascending id. Never emptied while loaded.
//
// Flat: the ids and the entries in two arrays sorted by id. An id is found through its run when
// the ids form at most max_id_runs runs of consecutive numbers (plants number their gates in
// blocks), otherwise through a hash index of positions. A load appends its records as they come;
// the table settles them in one go at the next lookup or walk: sorted (usually they come sorted
// already), the first record of an id kept and an id already in the table keeping its entry,
// exactly as inserting them one by one would.
class GateTable {
public:
    // Up to this many runs of consecutive ids are looked up through the runs: a few cache lines.
    static constexpr std::size_t max_id_runs = 16;

    class const_iterator {
    public:
        using value_type = std::pair<std::uint32_t, const GateEntry&>;
        const_iterator(const std::uint32_t* id, const GateEntry* entry) : id_(id), entry_(entry) {}
        value_type operator*() const { return {*id_, *entry_}; }
        const_iterator& operator++() {
            ++id_;
            ++entry_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return id_ == other.id_; }
        bool operator!=(const const_iterator& other) const { return id_ != other.id_; }

    private:
        const std::uint32_t* id_;
        const GateEntry* entry_;
    };

    // Stores a copy when the id is absent and reports true; keeps the first entry otherwise.
    bool insert_if_absent(std::uint32_t id, const GateEntry& entry);
    bool insert_if_absent(std::uint32_t id, GateEntry&& entry);
    // A loader's record, taken in when the table settles, by the rules of insert_if_absent. The
    // copy's name gets a buffer of its own length.
    void append(std::uint32_t id, const GateEntry& entry);
    // Room for this many appends in all before the table settles.
    void reserve_appends(std::size_t count);

    static constexpr std::size_t absent = ~std::size_t(0);

    GateTable() = default;
    // A copy's names would point into the original's entries. A move takes the entries' storage,
    // where the names point, and leaves an empty table.
    GateTable(const GateTable&) = delete;
    GateTable& operator=(const GateTable&) = delete;
    GateTable(GateTable&& other) noexcept;

    // The position of exactly this id, or absent: for entry_at and name_at until the next insert
    // or append. Inline: it is the lookup of every request.
    std::size_t position(std::uint32_t id) const {
        if (!appended_ids_.empty()) settle();
        if (runs_in_use_) {
            // The last run whose first id is at most `id`: the runs after the first that begin at
            // or below it, counted (no branch on the data, and no load waits for another).
            std::size_t at = 0;
            for (std::size_t i = 1; i < run_count_ && i < max_id_runs; ++i) at += runs_[i].first_id <= id;
            const IdRun& run = runs_[at];
            // Below the first run this wraps round to at least the run's count.
            const std::uint32_t into = id - run.first_id;
            return into < run.count ? run.position + into : absent;
        }
        const std::size_t slot_count = slots_.size();
        if (slot_count == 0) return absent;
        // Linear probing; there is always an empty slot, since there are more slots than ids.
        for (std::size_t slot = home_slot(id, slot_count);; slot = slot + 1 == slot_count ? 0 : slot + 1) {
            const std::uint32_t at = slots_[slot];
            if (at == 0) return absent;
            if (ids_[at - 1] == id) return at - 1;
        }
    }
    const GateEntry& entry_at(std::size_t at) const { return entries_[at]; }
    // The entry's name, from the array of names alone where the runs are used, so that a read
    // does not touch the entry; the hash path keeps no such array, to keep its memory.
    const char* name_at(std::size_t at) const { return names_.empty() ? entries_[at].name.c_str() : names_[at]; }

    // The entry stored under exactly this id, or null. Valid until the next insert or append.
    const GateEntry* find(std::uint32_t id) const {
        const std::size_t at = position(id);
        return at == absent ? nullptr : &entries_[at];
    }

    const_iterator begin() const;
    const_iterator end() const;
    std::size_t size() const;
    bool empty() const { return size() == 0; }

private:
    // Ids first_id, first_id + 1, ... at positions position, position + 1, ...
    struct IdRun {
        std::uint32_t first_id;
        std::uint32_t count;
        std::uint32_t position;
    };
    struct IdRuns {
        std::array<IdRun, max_id_runs> runs;
        std::size_t count;
        // Extends the runs by the next id in ascending order at the next position; false when
        // that makes more than max_id_runs.
        bool add(std::uint32_t id, std::size_t position);
    };

    // The home slot of an id among `slots`: a multiplicative hash spread over the slots by its high bits.
    static std::size_t home_slot(std::uint32_t id, std::size_t slots) {
        const std::uint32_t hash = id * 0x9E3779B1u;
        return static_cast<std::size_t>((std::uint64_t(hash) * slots) >> 32);
    }
    // Takes in what was appended; does nothing when nothing was.
    void settle() const;
    std::vector<std::uint64_t> appended_in_order(bool ascending) const;
    std::size_t count_new(const std::vector<std::uint64_t>& order) const;
    void merge(const std::vector<std::uint64_t>& order, std::vector<std::uint32_t>& ids,
               std::vector<GateEntry>& entries) const;
    // Puts the positions from `first` on into the index, whose slots are all free when it is 0.
    void index_from(std::size_t first) const;
    // Adds ascending ids at positions from first_position on to the runs; false when too many.
    static bool extend_runs(IdRuns& runs, const std::uint32_t* ids, std::size_t count, std::size_t first_position);
    // Puts the run index in use.
    void use_runs(const IdRuns& runs) const;

    // Sorted by id, unique. Mutable: a lookup or walk settles what was appended first.
    mutable std::vector<std::uint32_t> ids_;
    mutable std::vector<GateEntry> entries_;
    // The run index, or runs_in_use_ false and the hash index: position + 1 of the id hashed to a
    // slot, 0 for none; empty while the runs are used.
    mutable std::array<IdRun, max_id_runs> runs_{};
    mutable std::size_t run_count_ = 0;
    mutable bool runs_in_use_ = false;
    mutable std::vector<std::uint32_t> slots_;
    // entries_[i].name.c_str() at i while the runs are used, kept so at every settle; else empty.
    mutable std::vector<const char*> names_;
    mutable std::vector<std::uint32_t> appended_ids_;
    mutable std::vector<GateEntry> appended_entries_;
};

}  // namespace media
