#pragma once
// A broken property ends the run at once with a message; libFuzzer keeps the input as a crash,
// and the replay test fails on it.

#include <cstdio>
#include <cstdlib>

namespace media {

#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) { \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort(); \
        } \
    } while (0)

}  // namespace media
