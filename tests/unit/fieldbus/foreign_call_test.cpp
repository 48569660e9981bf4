// A foreign call of every count of arguments passes them in order and returns the callee's result,
// leaves the caller's stack as it was whether the callee pops its arguments (__stdcall, 32-bit
// Windows) or leaves them (__cdecl), and there, where the stubs stand between, gives the callee a
// stack aligned to 16 bytes whatever the caller's.

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace media {

namespace {

struct SeenCall {
    std::array<std::uintptr_t, platform::call_foreign_max_arguments> arguments{};
    std::size_t count = 0;
    // The stack pointer at the call instruction, as the callee finds it.
    std::uintptr_t stack_at_call = 0;
};
SeenCall seen;

constexpr std::uint32_t result_of(std::size_t count) { return 0x5A000000u + static_cast<std::uint32_t>(count); }

// Records a call in the callee whose frame address is given: above it lie the caller's frame
// pointer and the return address.
template <class... Words>
std::uintptr_t record_call(const void* callee_frame, Words... words) {
    seen.arguments = {words...};
    seen.count = sizeof...(words);
    seen.stack_at_call = reinterpret_cast<std::uintptr_t>(callee_frame) + 2 * sizeof(void*);
    return result_of(sizeof...(words));
}

template <std::size_t... at>
__attribute__((noinline)) std::uintptr_t leaving_callee(platform::Word<at>... words) {
    return record_call(__builtin_frame_address(0), words...);
}

#if defined(_WIN32) && defined(__i386__)
constexpr bool through_stubs = true;
template <std::size_t... at>
__attribute__((noinline, stdcall)) std::uintptr_t popping_callee(platform::Word<at>... words) {
    return record_call(__builtin_frame_address(0), words...);
}
#else
constexpr bool through_stubs = false;
#endif

__attribute__((noinline)) std::uintptr_t stack_mark() {
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

struct CallOutcome {
    std::uint32_t result;
    std::uintptr_t stack_before;
    std::uintptr_t stack_after;
};

template <std::size_t... at>
CallOutcome call_with(bool popping, std::index_sequence<at...>) {
    const void* callee = reinterpret_cast<const void*>(&leaving_callee<at...>);
#if defined(_WIN32) && defined(__i386__)
    if (popping) callee = reinterpret_cast<const void*>(&popping_callee<at...>);
#endif
    const std::array<std::uintptr_t, sizeof...(at)> arguments = {(0x11111111u * (at + 1))...};
    CallOutcome outcome{};
    outcome.stack_before = stack_mark();
    outcome.result = platform::call_foreign(callee, arguments);
    outcome.stack_after = stack_mark();
    return outcome;
}

struct ForeignCallCase {
    std::size_t count;
    bool popping;
    CallOutcome (*call)(bool popping);
};

template <std::size_t count>
CallOutcome call_of_count(bool popping) {
    return call_with(popping, std::make_index_sequence<count>());
}

TEST(ForeignCall, EveryCountPassesItsArgumentsAndLeavesTheStackInEitherConvention) {
    const ForeignCallCase cases[] = {
        {0, false, call_of_count<0>}, {1, false, call_of_count<1>}, {2, false, call_of_count<2>},
        {3, false, call_of_count<3>}, {4, false, call_of_count<4>}, {5, false, call_of_count<5>},
        {0, true, call_of_count<0>},  {1, true, call_of_count<1>},  {2, true, call_of_count<2>},
        {3, true, call_of_count<3>},  {4, true, call_of_count<4>},  {5, true, call_of_count<5>},
    };
    for (const ForeignCallCase& c : cases) {
        if (c.popping && !through_stubs) continue;
        SCOPED_TRACE(testing::Message() << c.count << " arguments, " << (c.popping ? "popping" : "leaving"));
        seen = SeenCall{};
        const CallOutcome outcome = c.call(c.popping);
        EXPECT_EQ(outcome.result, result_of(c.count));
        EXPECT_EQ(outcome.stack_after, outcome.stack_before);
        ASSERT_EQ(seen.count, c.count);
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(seen.arguments[i], 0x11111111u * (i + 1)) << "argument " << i;
        if (through_stubs) {
            EXPECT_EQ(seen.stack_at_call % 16, 0u);
        }
    }
}

}  // namespace

}  // namespace media
