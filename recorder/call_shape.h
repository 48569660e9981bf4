#pragma once
// What a recording holds of each call of the functions that the module calls: the shape of its
// argument list, taken from the function's type in nl_functions.h, so that the recorder, the
// simulator's replay and lwrec read one and the same layout.

#include "fieldbus/nl_functions.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace media {

struct CallShape {
    bool recorded = false;       // one of the functions that the module calls
    std::uint8_t arguments = 0;  // each 32 bits wide
    int text_at = -1;            // the argument that is a zero-terminated text, or -1
    int buffer_at = -1;          // the argument that is a value buffer, or -1
    std::uint8_t result_bytes = 0;
};

namespace call_shape_detail {

template <class Wanted, class... Parameters>
constexpr int index_of() {
    constexpr bool matches[] = {std::is_same_v<Wanted, Parameters>..., false};
    for (int i = 0; i < int(sizeof...(Parameters)); ++i)
        if (matches[i]) return i;
    return -1;
}

template <class Signature>
struct ShapeOf;

template <class Result, class... Parameters>
struct ShapeOf<Result (*)(Parameters...)> {
    static constexpr CallShape value = {true, std::uint8_t(sizeof...(Parameters)),
                                        index_of<const char*, Parameters...>(),
                                        index_of<unsigned char*, Parameters...>(), std::uint8_t(sizeof(Result))};
};

}  // namespace call_shape_detail

inline constexpr CallShape call_shapes[nl_function_count] = {
#define NL_SHAPE_BOUND(name) CallShape{},
#define NL_SHAPE_CALLED(name, type) call_shape_detail::ShapeOf<type>::value,
    NL_FUNCTION_LIST(NL_SHAPE_BOUND, NL_SHAPE_CALLED)
#undef NL_SHAPE_BOUND
#undef NL_SHAPE_CALLED
};

constexpr const CallShape& call_shape(NlFunction function) { return call_shapes[static_cast<std::size_t>(function)]; }

// The value buffer that a recording keeps: the bytes sent for a write, the bytes the call left
// for a read.
constexpr bool buffer_sent(NlFunction function) { return function == NlFunction::NLGateWrite; }

// The widest call: a recording never has more arguments than the module's calls.
constexpr std::size_t recorded_max_arguments = 5;

}  // namespace media
