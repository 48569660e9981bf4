#pragma once
// The soak's memory check: the process's resident memory not backed by files (the working set
// under Windows). Test code only: the module and the tools never ask for it.

#include <cstddef>

namespace media {

// In bytes; 0 when unknown.
std::size_t resident_memory_bytes();

}  // namespace media
