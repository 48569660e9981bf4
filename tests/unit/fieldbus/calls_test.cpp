// The typed calls reach the library with their arguments in order, and leave the caller's stack
// as it was whatever the library's calling convention (this suite also runs against the
// __stdcall build of the simulator).

#include "fieldbus/nl_api.h"
#include "fieldbus/nl_call.h"
#include "fieldbus/nl_gate_calls.h"
#include "tests/unit/fieldbus/fieldbus_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

namespace media {

namespace {

// Whether nl_call<function> takes these arguments.
template <NlFunction function, class Arguments, class = void>
struct Callable : std::false_type {};
// Chosen only when the call expression compiles; otherwise void_t drops this specialisation and
// the primary template answers false. The API and the result reference come first in the call, so
// the tuple holds only what goes to the library. Nothing is called, as decltype does not evaluate
// its operand.
template <NlFunction function, class... Arguments>
struct Callable<function, std::tuple<Arguments...>,
                std::void_t<decltype(nl_call<function>(std::declval<const NlApi&>(),
                                                       std::declval<typename NlCaller<function>::ResultType&>(),
                                                       std::declval<Arguments>()...))>> : std::true_type {};

using F = NlFunction;
static_assert(Callable<F::NLGateRead, std::tuple<const char*, std::uint32_t, unsigned char*>>::value);
static_assert(Callable<F::NLDrvOpen, std::tuple<std::uint32_t>>::value);
static_assert(Callable<F::NLIsDrvOpened, std::tuple<>>::value);
// A missing or extra argument, or one of the wrong kind, does not compile.
static_assert(!Callable<F::NLGateRead, std::tuple<const char*, std::uint32_t>>::value);
static_assert(!Callable<F::NLDrvOpen, std::tuple<>>::value);
static_assert(!Callable<F::NLIsDrvOpened, std::tuple<std::uint32_t>>::value);
// The call takes the name and four numbers, as the journal below shows, so five numbers are one
// too many.
static_assert(!Callable<F::NLConfigLoad, std::tuple<const char*, int, int, int, int, int>>::value);
// The count is right here; only the first argument, a number in place of the name, is wrong.
static_assert(!Callable<F::NLGateMark, std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>>::value);
// A pointer to char does not convert implicitly to a pointer to unsigned char.
static_assert(!Callable<F::NLGateWrite, std::tuple<const char*, std::uint32_t, const char*>>::value);

class Calls : public ::testing::Test {
protected:
    void SetUp() override {
        write_file("calls.net", "nv nvoTemp 4 0a0b0c0d\nnv nviMode 1\n");
        ASSERT_EQ(NLStartSimple(api), nl_ok);
    }
    // The instance must not be zero: NLStop would answer nl_handle_zero and leave the library
    // loaded.
    void TearDown() override { NLStop(api, test_instance); }
    NlApi api;
};

// The journal in place before SetUp loads the library.
class JournalledCalls : public Calls {
protected:
    // As a member it outlives TearDown, so the variable and the file stay until the library has
    // been stopped.
    Journal journal;
};

TEST_F(JournalledCalls, EveryCallPassesItsArgumentsInOrder) {
    unsigned char value[225] = {0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(nl_config_load(api, "calls.net"), nl_ok);
    EXPECT_EQ(nl_gate_mark(api, "nvoTemp", test_instance), nl_ok);
    nl_do_convert(api);
    EXPECT_EQ(nl_drv_open(api), nl_ok);
    EXPECT_EQ(nl_backtask_launch(api), nl_ok);
    EXPECT_EQ(nl_gate_write(api, "nvoTemp", value), nl_ok);
    EXPECT_EQ(nl_gate_read(api, "nvoTemp", value), nl_ok);
    EXPECT_EQ(nl_gate_read_on_net(api, "nvoTemp", value), nl_ok);
    EXPECT_TRUE(nl_is_backtask_launched(api));
    EXPECT_EQ(nl_backtask_stop(api), nl_ok);
    EXPECT_TRUE(nl_is_drv_opened(api));
    EXPECT_EQ(nl_drv_close(api), nl_ok);
    EXPECT_TRUE(nl_is_config_loaded(api));
    EXPECT_EQ(nl_config_unload(api), nl_ok);
    // The wrappers fill in arguments the test does not give: loading the configuration adds four
    // zeros, and launching the background task passes 10, 1 and 10. test_instance, 0x00400000,
    // appears as 4194304. The list starts with the memory initialisation from SetUp and is read
    // before TearDown, so the calls made by the stop are not in it.
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{
                                   "NLInitMemory -> 0",
                                   "NLConfigLoad \"calls.net\" 0 0 0 0 -> 0",
                                   "NLGateMark \"nvoTemp\" 0 0 4194304 -> 0",
                                   "NLDoConvert 0 -> 0",
                                   "NLDrvOpen 0 -> 0",
                                   "NLBacktaskLaunch 10 1 10 -> 0",
                                   "NLGateWrite \"nvoTemp\" 0 11223344 -> 0",
                                   "NLGateRead \"nvoTemp\" 0 out -> 0",
                                   "NLGateReadOnNet \"nvoTemp\" 0 out -> 0",
                                   "NLIsBacktaskLaunched -> 1",
                                   "NLBacktaskStop -> 0",
                                   "NLIsDrvOpened -> 1",
                                   "NLDrvClose -> 0",
                                   "NLIsConfigLoaded -> 1",
                                   "NLConfigUnload -> 0",
                               }));
}

// The caller's stack pointer as a callee sees it; it moves when a call leaves the stack shifted.
__attribute__((noinline)) std::uintptr_t stack_mark() {
    // The frame address lies at a fixed distance from the caller's stack pointer, so two calls
    // from one function differ by the shift in between. Inlined, it would give the caller's own
    // frame and show no shift.
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

TEST_F(Calls, ThousandsOfCallsLeaveTheStackAndTheCallersValuesIntact) {
    ASSERT_EQ(nl_config_load(api, "calls.net"), nl_ok);
    ASSERT_EQ(nl_gate_mark(api, "nvoTemp", test_instance), nl_ok);
    ASSERT_EQ(nl_drv_open(api), nl_ok);
    const std::uintptr_t before = stack_mark();
    // Values that live across every call, in callee-saved registers or on the stack.
    std::uint32_t a = 1, b = 2, c = 3, failures = 0;
    unsigned char value[225] = {};
    for (std::uint32_t i = 0; i < 5000; ++i) {
        // The cast keeps the low byte, so round 300 writes 44.
        value[0] = static_cast<unsigned char>(i);
        failures += nl_gate_write(api, "nvoTemp", value) != nl_ok;
        failures += nl_gate_read(api, "nvoTemp", value) != nl_ok || value[0] != static_cast<unsigned char>(i);
        failures += nl_gate_mark(api, "nvoTemp", test_instance) != nl_ok;
        failures += !nl_is_drv_opened(api);
        nl_do_convert(api);
        // Each value feeds the next, so damage in one round carries on to the end: from 1, 2, 3
        // the first round gives 1, 3, 6 and the second 2, 1, 7.
        a += i;
        b ^= a;
        c += b;
    }
    EXPECT_EQ(stack_mark(), before);
    EXPECT_EQ(failures, 0u);
    // The same steps without library calls between them give the reference; unsigned arithmetic
    // wraps alike in both loops.
    std::uint32_t x = 1, y = 2, z = 3;
    for (std::uint32_t i = 0; i < 5000; ++i) {
        x += i;
        y ^= x;
        z += y;
    }
    EXPECT_EQ(a, x);
    EXPECT_EQ(b, y);
    EXPECT_EQ(c, z);
}

}  // namespace

}  // namespace media
