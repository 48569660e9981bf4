#include "bench/config/counting_allocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

long long live_bytes = 0;
// The size of each block sits in front of it, so that a delete knows how much it returns.
constexpr std::size_t header = alignof(std::max_align_t);

}  // namespace

namespace media {

long long live_heap_bytes() { return live_bytes; }

}  // namespace media

void* operator new(std::size_t size) {
    void* block = std::malloc(size + header);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    live_bytes += static_cast<long long>(size);
    return static_cast<char*>(block) + header;
}

void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    void* block = static_cast<char*>(pointer) - header;
    live_bytes -= static_cast<long long>(*static_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }
