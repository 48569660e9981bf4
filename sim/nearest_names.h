#pragma once
// The names nearest to one that is not there: a slip of the keyboard offered back, by the
// simulator's live rules and by lwcheck --names alike.

#include <cstddef>
#include <string>
#include <vector>

namespace media {

// Up to `count` of `candidates` closest to `name` by edits of single characters, the closest
// first; only those near enough to be a slip of the keyboard.
std::vector<std::string> nearest_names(const std::vector<std::string>& candidates, const std::string& name,
                                       std::size_t count = 3);

}  // namespace media
