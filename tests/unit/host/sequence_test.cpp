// The start and stop sequences against NL210_32.DLL stand-in built beside this test: the real
// loader loads, binds and releases it, and every call lands in the fake library of this process.

#include "host/module_state.h"
#include "platform/platform.h"
#include "tests/unit/host/fake_library.h"
#include "tests/unit/support/capturing_logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

namespace media {

namespace {

// The file sits in the executable's directory. If the path has no backslash, npos + 1 wraps to 0
// and the bare file name remains, relative to the working directory.
std::string config_path() {
    const std::string exe = platform::executable_path();
    return exe.substr(0, exe.rfind('\\') + 1) + "lwconfig.lwc";
}

// One configuration line of thirteen fields, of which only the id and the name vary between the
// tests' gates.
std::string record(unsigned id, const char* name) {
    return std::to_string(id) + "," + name + ",0,0,1,0,0,0,0,0,0,0,0\n";
}

// Five gates listed out of order; they are marked as a, b, c, d, e.
const std::string five_gates =
    "net.cfg\n" + record(5, "c") + record(1, "a") + record(3, "b") + record(9, "e") + record(7, "d");

class SequenceTest : public ::testing::Test {
protected:
    // Declared before the state, which holds a pointer to it, so that it is destroyed after the
    // state.
    CapturingLogger log;
    ModuleState state;

    static void SetUpTestSuite() {
        // Held for the whole run, so that the module's unload never drops the targets below.
        fake_dll = platform::load_library("NL210_32.DLL");
        // If the DLL did not load, targets stays null and SetUp ends each test with a message
        // instead of writing through a null pointer.
        if (fake_dll) targets = static_cast<const void**>(platform::find_symbol(fake_dll, "fake_nl_targets"));
    }

    void SetUp() override {
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with a state that was never started.
        ASSERT_NE(targets, nullptr) << "the stand-in NL210_32.DLL is not on the library path";
        fake_library() = FakeLibrary{};
        for (const auto& function : fake_functions())
            targets[static_cast<std::size_t>(function.first)] = function.second;
        state.logger = &log;
        // A file left by an earlier run would give the case without a configuration file something
        // to load.
        std::remove(config_path().c_str());
    }

    void TearDown() override {
        // Some tests end with the library still loaded, such as the second start and the case
        // whose task stop fails. It is released here through the same bindings.
        if (state.api.loaded()) NLStop(state.api, state.host_instance);
        std::remove(config_path().c_str());
    }

    // Binary mode keeps "\r\n" as written, which the line end test depends on. The temporary
    // stream closes at the end of the statement, so the file is complete before a start reads it.
    static void write_config(const std::string& text) { std::ofstream(config_path(), std::ios::binary) << text; }

    std::vector<LoggedLine> take_lines() {
        // The swap empties the log, so each check sees just the lines since the previous take; the
        // level in force is not touched.
        std::vector<LoggedLine> lines;
        lines.swap(log.lines);
        return lines;
    }

    // The lines of a library start that succeeds. Tests of a failed start drop or replace the last
    // one.
    static std::vector<LoggedLine> started_library() {
        return {{level_info, "StartMedia", "current module: " + platform::executable_path()},
                {level_info, "StartMedia", "NLStartSimple: starting..."},
                {level_info, "StartMedia", "NLStartSimple: ok"}};
    }

    static platform::LibraryHandle fake_dll;
    static const void** targets;
};

platform::LibraryHandle SequenceTest::fake_dll = nullptr;
const void** SequenceTest::targets = nullptr;

// The left side is taken by value, so joining leaves the shared line lists below unchanged.
std::vector<LoggedLine> operator+(std::vector<LoggedLine> a, const std::vector<LoggedLine>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<LoggedLine> five_loaded = {{level_info, "load_config", "loaded 5 indices"},
                                             {level_info, "StartMedia", "NLConfigLoad: loaded net.cfg"}};
// Marking goes by ascending id, not by file order: the file lists ids 5, 1, 3, 9, 7, and the marks
// come as 1, 3, 5, 7, 9.
const std::vector<LoggedLine> five_marked = {{level_info, "StartMedia", "NLGateMark: marked a"},
                                             {level_info, "StartMedia", "NLGateMark: marked b"},
                                             {level_info, "StartMedia", "NLGateMark: marked c"},
                                             {level_info, "StartMedia", "NLGateMark: marked d"},
                                             {level_info, "StartMedia", "NLGateMark: marked e"}};
// Built from the two lists above during static initialization, which runs in order of definition
// within a file, so those must stay above it.
const std::vector<LoggedLine> five_running =
    five_loaded + five_marked +
    std::vector<LoggedLine>{{level_info, "StartMedia", "NLDrvOpen: ok "},
                            {level_info, "StartMedia", "NLBacktaskLaunch: ok "}};
// The stop undoes the start backwards: task, driver, configuration, then the library.
const std::vector<LoggedLine> all_stopped = {{level_info, "StopMedia", "NLBacktaskStop: ok"},
                                             {level_info, "StopMedia", "NLDrvClose: ok"},
                                             {level_info, "StopMedia", "NLConfigUnload: ok"},
                                             {level_info, "StopMedia", "NLStop: ok"}};

struct StartCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* what;
    const char* config;  // null: no file
    // A function without an entry answers 0, so an empty map is a run in which every step
    // succeeds.
    std::map<NlFunction, std::deque<NlStatus>> scripts;
    int result;
    std::vector<LoggedLine> start_lines;  // after the library start
    // Must not be empty: the test looks at its last line to decide whether the library should
    // still be loaded.
    std::vector<LoggedLine> stop_lines;
};

// The test framework finds this by argument-dependent lookup and shows the case's name instead of
// its raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.what; }

// Besides being an expected line, this marks the cases in which the library must remain loaded
// after the stop.
const char* const library_kept = "NLStop: not called, the background task may still run: NL210_32.DLL stays loaded";

class StartThenStop : public SequenceTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartThenStop, StopsAtTheFirstFailureAndStopTakesDownWhatRuns) {
    const StartCase& c = GetParam();
    if (c.config) write_config(c.config);
    // Assigned in the body because SetUp has already cleared the fake; the copy leaves the
    // parameter unchanged.
    fake_library().scripts = c.scripts;

    EXPECT_EQ(start_media(state), c.result);
    // Only the presence of a script is checked, not its statuses, so a case may script
    // NLInitMemory only to make it fail.
    const bool library_failed = c.scripts.count(NlFunction::NLInitMemory) != 0;
    std::vector<LoggedLine> expected = started_library();
    // The "ok" line goes, and the case's own start_lines supply the failure line in its place.
    if (library_failed) expected.pop_back();
    EXPECT_EQ(take_lines(), expected + c.start_lines);
    // The flag concerns the library alone: it stays true when a later step, such as opening the
    // driver, fails.
    EXPECT_EQ(state.library_started, !library_failed);

    stop_media(state);
    EXPECT_EQ(take_lines(), c.stop_lines);
    EXPECT_EQ(state.api.loaded(), c.stop_lines.back().text == library_kept);
    // Checks that start and stop closed every log scope they opened, on the failing paths as well.
    EXPECT_TRUE(log.scopes.empty());
}

const std::vector<LoggedLine> stop_library_only = {{level_info, "StopMedia", "NLStop: ok"}};

// The stop lines show how far each start got. When the third gate is refused, only the
// configuration and the library are taken down; when the task is not launched, the driver is
// closed too. A status is logged as an unsigned number, so 65535 appears as such, but the failure
// of NLInitMemory with 1 is reported as 900.
INSTANTIATE_TEST_SUITE_P(
    Sequences, StartThenStop,
    ::testing::Values(
        StartCase{"library_start_fails",
                  five_gates.c_str(),
                  {{NlFunction::NLInitMemory, {1}}},
                  -1,
                  {{level_error, "StartMedia", "NLStartSimple: failed(900)"}},
                  // The level in force is that of the start's last line.
                  {{level_error, "StopMedia", "Nothing to do"}}},
        StartCase{"no_configuration_file",
                  nullptr,
                  {},
                  -1,
                  {{level_error, "StartMedia", "cannot open file " + config_path()}},
                  stop_library_only},
        StartCase{"configuration_without_records",
                  "net.cfg\n",
                  {},
                  -1,
                  {{level_error, "load_config", "loaded 0 indices"},
                   {level_error, "StartMedia", "error in config file " + config_path()}},
                  stop_library_only},
        StartCase{"configuration_refused_by_the_library",
                  five_gates.c_str(),
                  {{NlFunction::NLConfigLoad, {5}}},
                  -1,
                  {{level_info, "load_config", "loaded 5 indices"},
                   {level_error, "StartMedia", "NLConfigLoad: failed(5) on file net.cfg"}},
                  stop_library_only},
        StartCase{"third_gate_not_marked",
                  five_gates.c_str(),
                  {{NlFunction::NLGateMark, {0, 0, 6}}},
                  -1,
                  five_loaded + std::vector<LoggedLine>{{level_info, "StartMedia", "NLGateMark: marked a"},
                                                        {level_info, "StartMedia", "NLGateMark: marked b"},
                                                        {level_error, "StartMedia", "NLGateMark: failed(6)"}},
                  {{level_info, "StopMedia", "NLConfigUnload: ok"}, {level_info, "StopMedia", "NLStop: ok"}}},
        StartCase{
            "driver_not_opened",
            five_gates.c_str(),
            {{NlFunction::NLDrvOpen, {7}}},
            -1,
            five_loaded + five_marked + std::vector<LoggedLine>{{level_error, "StartMedia", "NLDrvOpen: failed(7)"}},
            {{level_info, "StopMedia", "NLConfigUnload: ok"}, {level_info, "StopMedia", "NLStop: ok"}}},
        StartCase{"task_not_launched",
                  five_gates.c_str(),
                  {{NlFunction::NLBacktaskLaunch, {65535}}},
                  -1,
                  five_loaded + five_marked +
                      std::vector<LoggedLine>{{level_info, "StartMedia", "NLDrvOpen: ok "},
                                              {level_error, "StartMedia", "NLBacktaskLaunch: failed(65535)"}},
                  {{level_info, "StopMedia", "NLDrvClose: ok"},
                   {level_info, "StopMedia", "NLConfigUnload: ok"},
                   {level_info, "StopMedia", "NLStop: ok"}}},
        StartCase{"every_step_succeeds", five_gates.c_str(), {}, 0, five_running, all_stopped},
        // Any nonzero byte is a query's true.
        StartCase{"queries_answer_other_nonzero_bytes",
                  five_gates.c_str(),
                  {{NlFunction::NLIsBacktaskLaunched, {2}},
                   {NlFunction::NLIsDrvOpened, {0x80}},
                   {NlFunction::NLIsConfigLoaded, {0xff}}},
                  0,
                  five_running,
                  all_stopped},
        StartCase{"closing_call_fails_and_the_rest_still_runs",
                  five_gates.c_str(),
                  {{NlFunction::NLDrvClose, {3}}},
                  0,
                  five_running,
                  {{level_info, "StopMedia", "NLBacktaskStop: ok"},
                   {level_error, "StopMedia", "NLDrvClose: failed(3)"},
                   {level_info, "StopMedia", "NLConfigUnload: ok"},
                   {level_info, "StopMedia", "NLStop: ok"}}},
        StartCase{"task_not_stopped_and_the_library_kept",
                  five_gates.c_str(),
                  {{NlFunction::NLBacktaskStop, {4}}},
                  0,
                  five_running,
                  {{level_error, "StopMedia", "NLBacktaskStop: failed(4)"},
                   {level_info, "StopMedia", "NLDrvClose: ok"},
                   {level_info, "StopMedia", "NLConfigUnload: ok"},
                   {level_error, "StopMedia", library_kept}}}),
    [](const ::testing::TestParamInfo<StartCase>& param_info) { return std::string(param_info.param.what); });

TEST_F(SequenceTest, CallsTheLibraryInOrderWithItsArguments) {
    write_config(five_gates);
    ASSERT_EQ(start_media(state), 0);
    stop_media(state);

    const std::string instance = std::to_string(platform::executable_handle());
    // The start asks no queries. In the stop each closing call follows the query for its part, and
    // the last two calls release the library's own resources without one.
    const std::vector<std::string> expected = {
        "NLInitMemory",
        "NLConfigLoad net.cfg 0 0 0 0",
        "NLGateMark a 0 0 " + instance,
        "NLGateMark b 0 0 " + instance,
        "NLGateMark c 0 0 " + instance,
        "NLGateMark d 0 0 " + instance,
        "NLGateMark e 0 0 " + instance,
        "NLDoConvert 0",
        "NLDrvOpen 0",
        "NLBacktaskLaunch 10 1 10",
        "NLIsBacktaskLaunched",
        "NLBacktaskStop",
        "NLIsDrvOpened",
        "NLDrvClose",
        "NLIsConfigLoaded",
        "NLConfigUnload",
        "NLCallbackInstFree " + instance,
        "NLFreeMemory",
    };
    EXPECT_EQ(fake_library().calls, expected);
    EXPECT_EQ(state.host_instance, platform::executable_handle());
}

TEST_F(SequenceTest, FirstLineIsTheLibrarysConfigurationNameWithoutItsLineEnd) {
    // Both "\r\n" and "\n" are cut, while spaces inside the line belong to the name. The empty
    // name shows as two spaces in the recorded call, which sets it apart from a null name,
    // recorded as "(null)".
    const std::pair<std::string, std::string> cases[] = {
        {"net.cfg\r\n", "net.cfg"}, {"\n", ""}, {" my net.cfg \n", " my net.cfg "}};
    for (const auto& c : cases) {
        write_config(c.first + record(1, "a"));
        // Index 1 below counts on this: NLInitMemory must be entry 0 of each round, with
        // NLConfigLoad right after it.
        fake_library().calls.clear();
        EXPECT_EQ(start_media(state), 0);
        EXPECT_EQ(fake_library().calls.at(1), "NLConfigLoad " + c.second + " 0 0 0 0");
        EXPECT_EQ(log.lines.back().text, "NLBacktaskLaunch: ok ");
        // The rounds share one state, and without this stop the next start would be refused
        // because the library is still loaded.
        stop_media(state);
    }
}

TEST_F(SequenceTest, SecondStartFailsAtTheLibraryAndDisturbsNothing) {
    write_config(five_gates);
    ASSERT_EQ(start_media(state), 0);
    take_lines();
    fake_library().calls.clear();

    EXPECT_EQ(start_media(state), -1);
    std::vector<LoggedLine> expected = started_library();
    // The first two lines match those of a normal start; the refusal replaces the third, and no
    // call reaches the library.
    expected.back() = {level_error, "StartMedia", "NLStartSimple: failed(903)"};
    EXPECT_EQ(take_lines(), expected);
    EXPECT_TRUE(fake_library().calls.empty());
    EXPECT_TRUE(state.api.loaded());
}

TEST_F(SequenceTest, StopTwiceReportsTheLibraryNotLoaded) {
    write_config(five_gates);
    ASSERT_EQ(start_media(state), 0);
    stop_media(state);
    take_lines();
    fake_library().calls.clear();

    stop_media(state);
    // After a start that succeeded, a stop without a loaded library reports 904; "Nothing to do"
    // is for a state whose library never started.
    EXPECT_EQ(take_lines(), (std::vector<LoggedLine>{{level_error, "StopMedia", "NLStop: failed(904)"}}));
    EXPECT_TRUE(fake_library().calls.empty());
}

TEST_F(SequenceTest, StopWithoutAnyStartHasNothingToDoAtTheLevelInForce) {
    // Runs at two levels to show that the line takes the current level rather than one of its own.
    for (int level : {int(level_info), int(level_error)}) {
        log.set_level(level);
        stop_media(state);
        EXPECT_EQ(take_lines(), (std::vector<LoggedLine>{{level, "StopMedia", "Nothing to do"}}));
    }
    EXPECT_TRUE(fake_library().calls.empty());
}

// A failed task stop leaves the library loaded and bound, with nothing more called in it: a start
// meanwhile fails at the library start, and each later stop asks the library again and retries
// the task's stop until it succeeds and the library is released. A stop that answered 0 is
// believed, whatever the query would say afterwards.
TEST_F(SequenceTest, FailedTaskStopKeepsTheLibraryBoundUntilAStopRetriesIt) {
    struct KeptCase {
        const char* what;
        // One status for each stop that is to fail. Its size sets the number of failing rounds,
        // and the run-out script then answers 0, so the next stop succeeds.
        std::deque<NlStatus> backtask_stop;
        bool lingers;
    };
    const KeptCase cases[] = {{"stop failed once", {4}, false},
                              {"stop failed twice", {4, 61}, false},
                              {"still reported launched after a stop that answered 0", {}, true}};
    // The driver and the configuration were closed by the first stop, so their queries answer 0
    // here and no closing call follows them.
    const std::vector<std::string> retried_stop = {
        "NLIsBacktaskLaunched",
        "NLBacktaskStop",
        "NLIsDrvOpened",
        "NLIsConfigLoaded",
        "NLCallbackInstFree " + std::to_string(platform::executable_handle()),
        "NLFreeMemory"};
    write_config(five_gates);
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the flags and scripts of the previous case. The state and the log carry over, so
        // each case has to end with the library released.
        fake_library() = FakeLibrary{};
        fake_library().script(NlFunction::NLBacktaskStop, c.backtask_stop);
        fake_library().backtask_lingers = c.lingers;
        ASSERT_EQ(start_media(state), 0);
        take_lines();
        // With {4, 61} this runs twice, expecting failed(4) and then failed(61); with an empty
        // script it does not run at all.
        for (std::size_t failed = 0; failed < c.backtask_stop.size(); ++failed) {
            fake_library().calls.clear();
            stop_media(state);
            std::vector<LoggedLine> expected = {
                {level_error, "StopMedia", "NLBacktaskStop: failed(" + std::to_string(c.backtask_stop[failed]) + ")"}};
            // The driver and the configuration are closed by the first stop.
            if (failed == 0)
                expected = expected + std::vector<LoggedLine>{{level_info, "StopMedia", "NLDrvClose: ok"},
                                                              {level_info, "StopMedia", "NLConfigUnload: ok"}};
            expected.push_back({level_error, "StopMedia", library_kept});
            EXPECT_EQ(take_lines(), expected);
            const std::vector<std::string>& calls = fake_library().calls;
            // Freeing the library's memory while its task may still run is what keeping it loaded
            // has to prevent.
            EXPECT_EQ(std::find(calls.begin(), calls.end(), "NLFreeMemory"), calls.end());
            EXPECT_TRUE(state.api.loaded());

            fake_library().calls.clear();
            // The refused start must leave the bindings alone, since the next stop still needs
            // them to retry.
            EXPECT_EQ(start_media(state), -1);
            EXPECT_EQ(take_lines().back(), (LoggedLine{level_error, "StartMedia", "NLStartSimple: failed(903)"}));
            EXPECT_TRUE(fake_library().calls.empty());
        }

        fake_library().calls.clear();
        stop_media(state);
        // An empty script means no stop has run yet in this case, so this one closes everything
        // and only its last line is compared. Otherwise just the task and the library were left,
        // which gives two lines.
        if (c.backtask_stop.empty()) {
            EXPECT_EQ(take_lines().back(), (LoggedLine{level_info, "StopMedia", "NLStop: ok"}));
        } else {
            EXPECT_EQ(take_lines(), (std::vector<LoggedLine>{{level_info, "StopMedia", "NLBacktaskStop: ok"},
                                                             {level_info, "StopMedia", "NLStop: ok"}}));
            EXPECT_EQ(fake_library().calls, retried_stop);
        }
        EXPECT_FALSE(state.api.loaded());

        // With lingering on, the successful stop left the launched flag set. Both are cleared by
        // hand so that the final start and stop run against a fake in its normal state.
        fake_library().backtask_lingers = false;
        fake_library().backtask_launched = false;
        // The same state can be started again once the library has been released.
        EXPECT_EQ(start_media(state), 0);
        EXPECT_EQ(take_lines().back().text, "NLBacktaskLaunch: ok ");
        stop_media(state);
        EXPECT_EQ(take_lines().back(), (LoggedLine{level_info, "StopMedia", "NLStop: ok"}));
    }
}

TEST_F(SequenceTest, StartAfterStopRunsAgainAndKeepsTheGatesOfTheFirstLoad) {
    write_config("net.cfg\n" + record(7, "old") + record(2, "two"));
    ASSERT_EQ(start_media(state), 0);
    stop_media(state);
    write_config("net.cfg\n" + record(7, "new") + record(9, "nine"));
    // Drops the lines of the first run, so the marks collected below come from the second start
    // alone.
    take_lines();

    ASSERT_EQ(start_media(state), 0);
    std::vector<std::string> marked;
    // Searching backwards from position 0 can match only at the start, so this picks the lines
    // that begin with the prefix.
    for (const LoggedLine& line : log.lines)
        if (line.text.rfind("NLGateMark: ", 0) == 0) marked.push_back(line.text);
    // The second file adds id 9 but neither renames id 7 nor removes id 2, which it does not list.
    // Ordered by id, the marks are 2 "two", 7 "old" and 9 "nine".
    EXPECT_EQ(marked, (std::vector<std::string>{"NLGateMark: marked two", "NLGateMark: marked old",
                                                "NLGateMark: marked nine"}));
}

}  // namespace

}  // namespace media
