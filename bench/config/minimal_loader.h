#pragma once
// The floor under the configuration load: the least a loader of "lwconfig.lwc" can do in one pass.
// The file in blocks with the C library's fread, each line found with memchr, its columns
// converted with std::from_chars (no white space, no sign on unsigned columns, no checks beyond
// what the conversions make), appended to a vector reserved for the most records that the file's
// size allows, sorted by id once (left as it is when already sorted). Line 1 is passed over.

#include <cstdint>
#include <string>
#include <vector>

namespace media {

struct MinimalGate {
    std::uint32_t id;
    std::string name;
    std::int32_t data_type;
    std::uint32_t offset, length, bit_offset, bit_count, aux_unsigned;
    float aux_real1, aux_real2;
    std::int32_t aux_int1, aux_int2, aux_int3;
};

// The gates of the file, or none when it cannot be read or a line is not of the form.
std::vector<MinimalGate> minimal_load(const std::string& file_name);

}  // namespace media
