/*
 * Gathers names into a set, from a network file or a plain list, and passes that set on for near
 * matches. The whole stream is copied to a string first, because the text is gone through twice:
 * once to tell its kind, once to take the names.
 */
#include "tools/lwcheck/plant_names.h"

#include "sim/nearest_names.h"
#include "sim/network_file.h"

#include <sstream>

namespace media {

namespace {

bool is_network_file(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        // Blank and '#' lines decide nothing: "# list" and then "fault x" is still a network file.
        if (!(words >> first) || first[0] == '#') continue;
        return first == "nv" || first == "fault";
    }
    return false;
}

}  // namespace

bool read_plant_names(std::istream& in, PlantNames& plant, std::string& error) {
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    if (is_network_file(text)) {
        std::istringstream network_text(text);
        Network network;
        // Nothing has been inserted yet, so a malformed file leaves plant.names as it was.
        if (!read_network(network_text, network, error)) return false;
        for (const auto& variable : network.variables) plant.names.insert(variable.first);
        return true;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) plant.names.insert(line);
    }
    return true;
}

std::vector<std::string> nearest_names(const PlantNames& plant, const std::string& name, std::size_t count) {
    return nearest_names(std::vector<std::string>(plant.names.begin(), plant.names.end()), name, count);
}

}  // namespace media
