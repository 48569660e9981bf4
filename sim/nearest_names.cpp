#include "sim/nearest_names.h"

#include <algorithm>
#include <map>

namespace media {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits of single characters regardless of case, counted twice, plus one when the case differs
// too; stops early once the whole row exceeds `limit`, which is then returned.
std::size_t distance_halves(const std::string& a, const std::string& b, std::size_t limit) {
    std::vector<std::size_t> row(b.size() + 1), next(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = 2 * j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        next[0] = 2 * i;
        std::size_t best = next[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 2;
            next[j] = std::min({row[j - 1] + change, row[j] + 2, next[j - 1] + 2});
            best = std::min(best, next[j]);
        }
        if (best > limit) return limit + 1;
        row.swap(next);
    }
    return row[b.size()] + (row[b.size()] == 0 && a != b ? 1 : 0);
}

}  // namespace

std::vector<std::string> nearest_names(const std::vector<std::string>& candidates, const std::string& name,
                                       std::size_t count) {
    // A slip: two edits in a short name, a third of the name in a long one.
    const std::size_t limit = 2 * std::max<std::size_t>(2, name.size() / 3);
    std::multimap<std::size_t, const std::string*> near;
    for (const std::string& candidate : candidates) {
        const std::size_t gap =
            candidate.size() > name.size() ? candidate.size() - name.size() : name.size() - candidate.size();
        if (2 * gap > limit) continue;
        const std::size_t d = distance_halves(name, candidate, limit);
        if (d <= limit) near.emplace(d, &candidate);
    }
    std::vector<std::string> found;
    for (auto it = near.begin(); it != near.end() && found.size() < count; ++it) found.push_back(*it->second);
    return found;
}

}  // namespace media
