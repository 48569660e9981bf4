#pragma once
// The clock of every figure that times a block of work itself, natively and under Wine.

#include <chrono>

namespace media {

// Nanoseconds per unit of `count` runs of `work`.
template <class Work>
double time_per_unit(unsigned count, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < count; ++i) work();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / count;
}

}  // namespace media
