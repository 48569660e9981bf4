#include "config/gate_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace media {

GateTable::GateTable(GateTable&& other) noexcept
    : ids_(std::move(other.ids_)),
      entries_(std::move(other.entries_)),
      runs_(other.runs_),
      run_count_(std::exchange(other.run_count_, 0)),
      runs_in_use_(std::exchange(other.runs_in_use_, false)),
      slots_(std::move(other.slots_)),
      names_(std::move(other.names_)),
      appended_ids_(std::move(other.appended_ids_)),
      appended_entries_(std::move(other.appended_entries_)) {}

bool GateTable::insert_if_absent(std::uint32_t id, const GateEntry& entry) {
    return insert_if_absent(id, GateEntry(entry));
}

bool GateTable::insert_if_absent(std::uint32_t id, GateEntry&& entry) {
    if (find(id)) return false;
    appended_ids_.push_back(id);
    appended_entries_.push_back(std::move(entry));
    return true;
}

void GateTable::append(std::uint32_t id, const GateEntry& entry) {
    appended_ids_.push_back(id);
    appended_entries_.push_back(entry);
}

void GateTable::reserve_appends(std::size_t count) {
    appended_ids_.reserve(count);
    appended_entries_.reserve(count);
}

GateTable::const_iterator GateTable::begin() const {
    settle();
    return const_iterator(ids_.data(), entries_.data());
}

GateTable::const_iterator GateTable::end() const {
    settle();
    return const_iterator(ids_.data() + ids_.size(), entries_.data() + entries_.size());
}

std::size_t GateTable::size() const {
    settle();
    return ids_.size();
}

void GateTable::settle() const {
    if (appended_ids_.empty()) return;
    const bool ascending =
        std::adjacent_find(appended_ids_.begin(), appended_ids_.end(),
                           [](std::uint32_t a, std::uint32_t b) { return a >= b; }) == appended_ids_.end();
    const bool above = ascending && (ids_.empty() || appended_ids_.front() > ids_.back());
    // Ids above the highest extend the runs so far (a table past max_id_runs stays past it); a
    // merge counts them afresh once it is done.
    IdRuns runs{runs_, ids_.empty() ? 0 : run_count_};
    bool by_runs = above && (ids_.empty() || runs_in_use_) &&
                   extend_runs(runs, appended_ids_.data(), appended_ids_.size(), ids_.size());
    // Everything that can fail is allocated before the table changes, so that a lack of memory
    // leaves it as it was, with the appended records still waiting.
    std::vector<std::uint64_t> order;
    std::size_t total = ids_.size() + appended_ids_.size();
    // Appended above a table, the names so far are kept and the new ones added; otherwise all are
    // made anew. Only the runs keep names; after a merge they are counted once it is done.
    const bool extending = above && !ids_.empty();
    const bool may_use_runs = by_runs || !above;
    std::vector<const char*> names;
    if (extending) {
        if (total > ids_.capacity() || total > entries_.capacity()) {
            const std::size_t room = std::max(total, ids_.size() + ids_.size() / 8);
            ids_.reserve(room);
            entries_.reserve(room);
            // The entries moved, and with them the names held in the strings themselves.
            for (std::size_t i = 0; i < names_.size(); ++i) names_[i] = entries_[i].name.c_str();
        }
        if (may_use_runs && total > names_.capacity())
            names_.reserve(std::max(total, names_.size() + names_.size() / 8));
    } else {
        if (!above) {
            order = appended_in_order(ascending);
            total = ids_.size() + count_new(order);
        }
        if (may_use_runs) names.reserve(total);
    }
    std::vector<std::uint32_t> ids;
    std::vector<GateEntry> entries;
    if (!above) {
        ids.reserve(total);
        entries.reserve(total);
    }
    std::size_t indexed = above ? ids_.size() : 0;
    std::vector<std::uint32_t> slots;
    if (!by_runs && (indexed == 0 || total * 4 > slots_.size() * 3)) {
        slots.assign(total + total / 2 + 1, 0);
        indexed = 0;
    }

    if (above && ids_.empty()) {
        // A first load of a file in ascending ids: the appended arrays become the table.
        ids_.swap(appended_ids_);
        entries_.swap(appended_entries_);
        // A reservation far above what came is given back.
        if (entries_.capacity() - entries_.size() > entries_.size() / 8) {
            ids_.shrink_to_fit();
            entries_.shrink_to_fit();
        }
    } else if (above) {
        ids_.insert(ids_.end(), appended_ids_.begin(), appended_ids_.end());
        entries_.insert(entries_.end(), std::make_move_iterator(appended_entries_.begin()),
                        std::make_move_iterator(appended_entries_.end()));
    } else {
        merge(order, ids, entries);
        ids_.swap(ids);
        entries_.swap(entries);
    }
    std::vector<std::uint32_t>().swap(appended_ids_);
    std::vector<GateEntry>().swap(appended_entries_);
    if (may_use_runs) {
        const std::size_t named = extending ? names_.size() : 0;
        if (!extending) names_.swap(names);
        names_.resize(entries_.size());  // within the room reserved above
        for (std::size_t i = named; i < entries_.size(); ++i) names_[i] = entries_[i].name.c_str();
    }
    if (!above) {
        runs.count = 0;
        by_runs = extend_runs(runs, ids_.data(), ids_.size(), 0);
    }
    if (by_runs) {
        use_runs(runs);
        std::vector<std::uint32_t>().swap(slots_);
        return;
    }
    runs_in_use_ = false;
    std::vector<const char*>().swap(names_);
    if (indexed == 0) slots_.swap(slots);
    index_from(indexed);
}

bool GateTable::IdRuns::add(std::uint32_t id, std::size_t position) {
    if (count > 0) {
        IdRun& last = runs[count - 1];
        if (std::uint64_t(last.first_id) + last.count == id) {
            ++last.count;
            return true;
        }
    }
    if (count == max_id_runs) return false;
    runs[count++] = {id, 1, static_cast<std::uint32_t>(position)};
    return true;
}

bool GateTable::extend_runs(IdRuns& runs, const std::uint32_t* ids, std::size_t count, std::size_t first_position) {
    for (std::size_t i = 0; i < count; ++i)
        if (!runs.add(ids[i], first_position + i)) return false;
    return true;
}

void GateTable::use_runs(const IdRuns& runs) const {
    runs_ = runs.runs;
    run_count_ = runs.count;
    runs_in_use_ = true;
}

namespace {

std::uint32_t id_of(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
std::size_t position_of(std::uint64_t key) { return static_cast<std::size_t>(key & 0xFFFFFFFFu); }

}  // namespace

// The appended records as keys of id and position, in id order and, within an id, in the order
// they came (the keys are unique, so a plain sort keeps that order).
std::vector<std::uint64_t> GateTable::appended_in_order(bool ascending) const {
    std::vector<std::uint64_t> order(appended_ids_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = std::uint64_t(appended_ids_[i]) << 32 | i;
    if (!ascending) std::sort(order.begin(), order.end());
    return order;
}

// The appended ids that the table takes: the first record of each, where the table has none.
std::size_t GateTable::count_new(const std::vector<std::uint64_t>& order) const {
    std::size_t count = 0;
    std::size_t old = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t id = id_of(order[i]);
        if (i > 0 && id_of(order[i - 1]) == id) continue;
        while (old < ids_.size() && ids_[old] < id) ++old;
        if (old == ids_.size() || ids_[old] != id) ++count;
    }
    return count;
}

// The table's entries and the new ones of count_new, in id order, into arrays reserved for them.
void GateTable::merge(const std::vector<std::uint64_t>& order, std::vector<std::uint32_t>& ids,
                      std::vector<GateEntry>& entries) const {
    std::size_t old = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t id = id_of(order[i]);
        if (i > 0 && id_of(order[i - 1]) == id) continue;
        for (; old < ids_.size() && ids_[old] < id; ++old) {
            ids.push_back(ids_[old]);
            entries.push_back(std::move(entries_[old]));
        }
        if (old < ids_.size() && ids_[old] == id) continue;
        ids.push_back(id);
        entries.push_back(std::move(appended_entries_[position_of(order[i])]));
    }
    for (; old < ids_.size(); ++old) {
        ids.push_back(ids_[old]);
        entries.push_back(std::move(entries_[old]));
    }
}

// Three slots for every two ids, so that a probe mostly ends at its home slot.
void GateTable::index_from(std::size_t first) const {
    const std::size_t slot_count = slots_.size();
    for (std::size_t position = first; position < ids_.size(); ++position) {
        std::size_t slot = home_slot(ids_[position], slot_count);
        while (slots_[slot] != 0) slot = slot + 1 == slot_count ? 0 : slot + 1;
        slots_[slot] = static_cast<std::uint32_t>(position + 1);
    }
}

}  // namespace media
