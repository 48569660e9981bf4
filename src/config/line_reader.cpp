#include "config/line_reader.h"

namespace media {

bool read_line(std::istream& in, std::string& line) {
    line.clear();
    std::getline(in, line);
    if (!in.good()) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace media
