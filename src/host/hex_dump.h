#pragma once

#include "log/logger.h"

#include <cstddef>

namespace media {

// Writes count bytes as lines of per_line bytes (the last one shorter), two lowercase hex digits
// each, one blank between them. The lines take the level in force.
void log_hex_dump(Logger& log, const unsigned char* bytes, std::size_t count, std::size_t per_line);

// Every dump of a request, an answer or a value image shows this much of it.
constexpr std::size_t dump_bytes = 32;
constexpr std::size_t dump_bytes_per_line = 16;

}  // namespace media
