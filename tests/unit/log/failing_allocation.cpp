/*
 * Replaces the program's global operator new and delete with malloc and free, and lets a scope
 * object make new throw once its allowance is used up.
 */
#include "tests/unit/log/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

bool armed = false;
int allowed_allocations = 0;

}  // namespace

namespace media {

FailingAllocation::FailingAllocation(int allowed) {
    allowed_allocations = allowed;
    armed = true;
}

FailingAllocation::~FailingAllocation() { armed = false; }

}  // namespace media

void* operator new(std::size_t size) {
    // The allowance falls only while armed; with 0 the first call throws.
    if (armed && allowed_allocations-- <= 0) throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
