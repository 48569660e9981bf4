#pragma once
// The network-variable names that the plant has, from a list of one name per line or from a
// simulator network file, and the names nearest to one that it lacks.

#include <cstddef>
#include <istream>
#include <set>
#include <string>
#include <vector>

namespace media {

struct PlantNames {
    std::string source;  // the file they came from, for messages
    std::set<std::string> names;
};

// A network file is told by its first word, "nv" or "fault"; it is read by the simulator's own
// reader. Otherwise every line that is not empty is one name, as it stands (a CR before the LF is
// no part of it). False with a reason when a network file is malformed.
bool read_plant_names(std::istream& in, PlantNames& plant, std::string& error);

// Up to `count` names of the plant closest to `name` by edits of single characters, the closest
// first; only those near enough to be a slip of the keyboard.
std::vector<std::string> nearest_names(const PlantNames& plant, const std::string& name, std::size_t count = 3);

}  // namespace media
