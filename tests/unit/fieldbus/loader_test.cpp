// The loader against the simulator (Loader), a library exporting only a few names
// (PartialLibrary) and no library at all (NoLibrary); each suite runs where its library is.

#include "fieldbus/nl_api.h"
#include "fieldbus/nl_gate_calls.h"
#include "tests/unit/fieldbus/fieldbus_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace media {

namespace {

constexpr const char* library_name = "NL210_32.DLL";

bool every_entry_bound(const NlApi& api) {
    return std::all_of(std::begin(api.entries), std::end(api.entries), [](const void* e) { return e != nullptr; });
}

bool every_entry_empty(const NlApi& api) {
    return std::all_of(std::begin(api.entries), std::end(api.entries), [](const void* e) { return e == nullptr; });
}

class Loader : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture, and so a new api, for each test, but the environment and
    // the loaded library belong to the process. Left as they were, they would reach into the next
    // test: the variable could make its start fail.
    void TearDown() override {
        set_environment("NLSIM_INIT_MEMORY", "");
        if (api.loaded()) NLStop(api, test_instance);
    }
    NlApi api;
};

TEST_F(Loader, StartBindsEveryNameAndStopReleasesTheLibrary) {
    ASSERT_EQ(NLStartSimple(api), nl_ok);
    EXPECT_TRUE(api.loaded());
    EXPECT_TRUE(every_entry_bound(api));
    EXPECT_TRUE(library_in_process(library_name));

    EXPECT_EQ(NLStop(api, test_instance), nl_ok);
    EXPECT_FALSE(api.loaded());
    EXPECT_TRUE(every_entry_empty(api));
    EXPECT_FALSE(library_in_process(library_name));
}

TEST_F(Loader, SecondStartAnswers903AndOneStopReleasesTheLibrary) {
    ASSERT_EQ(NLStartSimple(api), nl_ok);
    void* const handle = api.library;
    // A second start must not load the library again: another reference would keep it in the
    // process after the single stop below.
    EXPECT_EQ(NLStartSimple(api), nl_already_loaded);
    EXPECT_EQ(api.library, handle);
    EXPECT_TRUE(every_entry_bound(api));

    EXPECT_EQ(NLStop(api, test_instance), nl_ok);
    EXPECT_FALSE(library_in_process(library_name));
}

TEST_F(Loader, StopWithZeroHandleAnswers22WhetherLoadedOrNot) {
    // Zero is refused whatever the loaded state, so the answer is the same before and after the
    // start. The second refusal leaves the library loaded for TearDown to stop.
    EXPECT_EQ(NLStop(api, 0), nl_handle_zero);
    ASSERT_EQ(NLStartSimple(api), nl_ok);
    EXPECT_EQ(NLStop(api, 0), nl_handle_zero);
    EXPECT_TRUE(api.loaded());
    EXPECT_TRUE(library_in_process(library_name));
}

TEST_F(Loader, StopWhenNotLoadedAnswers904) {
    EXPECT_EQ(NLStop(api, test_instance), nl_not_loaded);
    ASSERT_EQ(NLStartSimple(api), nl_ok);
    ASSERT_EQ(NLStop(api, test_instance), nl_ok);
    EXPECT_EQ(NLStop(api, test_instance), nl_not_loaded);
}

TEST_F(Loader, StartAfterStopBindsAgain) {
    ASSERT_EQ(NLStartSimple(api), nl_ok);
    ASSERT_EQ(NLStop(api, test_instance), nl_ok);
    EXPECT_EQ(NLStartSimple(api), nl_ok);
    EXPECT_TRUE(every_entry_bound(api));
    EXPECT_TRUE(library_in_process(library_name));
}

TEST_F(Loader, FailedMemoryInitialisationUnloadsAndALaterStartRetries) {
    // This makes the memory initialisation fail after the library has been loaded, so the start
    // has to undo its own work: release the library and clear the entries.
    set_environment("NLSIM_INIT_MEMORY", "3");
    EXPECT_EQ(NLStartSimple(api), nl_start_failed);
    EXPECT_FALSE(api.loaded());
    EXPECT_TRUE(every_entry_empty(api));
    EXPECT_FALSE(library_in_process(library_name));

    set_environment("NLSIM_INIT_MEMORY", "");
    EXPECT_EQ(NLStartSimple(api), nl_ok);
    EXPECT_TRUE(every_entry_bound(api));
}

TEST_F(Loader, StartInitialisesWithNLInitMemoryAndStopFreesWithTheInstance) {
    // Built before the start, or the library would load without a journal path and write nothing.
    Journal journal;
    ASSERT_EQ(NLStartSimple(api), nl_ok);
    ASSERT_EQ(NLStop(api, test_instance), nl_ok);
    // The instance's callbacks are freed before the memory, and both calls need the library still
    // loaded. 4194304 is test_instance in decimal.
    EXPECT_EQ(journal.lines(),
              (std::vector<std::string>{"NLInitMemory -> 0", "NLCallbackInstFree 4194304 -> 0", "NLFreeMemory -> 0"}));
}

TEST_F(Loader, FlagZeroInitialisesWithNLInitMemoryInternal) {
    Journal journal;
    // Called directly, since NLStartSimple initialises through NLInitMemory. The journal is read
    // while the library is still loaded, so it holds the initialisation alone.
    ASSERT_TRUE(LoadNlLibrary(api, 0));
    EXPECT_EQ(journal.lines(), std::vector<std::string>{"NLInitMemoryInternal -> 0"});
}

class PartialLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(NLStartSimple(api), nl_ok) << "the init result is cut to its low byte"; }
    void TearDown() override {
        if (api.loaded()) NLStop(api, test_instance);
    }
    NlApi api;
};

TEST_F(PartialLibrary, BindsTheExportedNamesAndLeavesTheOthersEmpty) {
    for (std::size_t i = 0; i < nl_function_count; ++i) {
        const std::string name = nl_function_names[i];
        // Four names are exported; a missing one leaves a null entry at its own index and does not
        // fail the start.
        const bool exported =
            name == "NLInitMemory" || name == "NLGateRead" || name == "NLIsConfigLoaded" || name == "NLIsDrvOpened";
        EXPECT_EQ(api.entries[i] != nullptr, exported) << name;
    }
}

TEST_F(PartialLibrary, ResultsAreCutToTheirWidth) {
    unsigned char value[225] = {};
    EXPECT_EQ(nl_gate_read(api, "g", value), 7);
    // This name is exported, so false comes from the cut result and not from an empty entry, which
    // would also read as false.
    EXPECT_FALSE(nl_is_config_loaded(api));
    EXPECT_TRUE(nl_is_drv_opened(api));
}

TEST_F(PartialLibrary, EmptyEntriesAreNeverCalled) {
    unsigned char value[225] = {};
    // Calls with a status answer nl_not_exported, and the yes-or-no calls answer false.
    // nl_do_convert gives no result to check here; it only has to return without jumping to a null
    // address.
    EXPECT_EQ(nl_config_load(api, "x"), nl_not_exported);
    EXPECT_EQ(nl_gate_mark(api, "g", test_instance), nl_not_exported);
    nl_do_convert(api);
    EXPECT_EQ(nl_drv_open(api), nl_not_exported);
    EXPECT_EQ(nl_backtask_launch(api), nl_not_exported);
    EXPECT_EQ(nl_gate_read_on_net(api, "g", value), nl_not_exported);
    EXPECT_EQ(nl_gate_write(api, "g", value), nl_not_exported);
    EXPECT_FALSE(nl_is_backtask_launched(api));
    EXPECT_EQ(nl_backtask_stop(api), nl_not_exported);
    EXPECT_EQ(nl_drv_close(api), nl_not_exported);
    EXPECT_EQ(nl_config_unload(api), nl_not_exported);
    // Neither NLCallbackInstFree nor NLFreeMemory is exported.
    EXPECT_EQ(NLStop(api, test_instance), nl_ok);
}

TEST_F(PartialLibrary, CallsAfterTheStopAnswerAsForAMissingName) {
    ASSERT_EQ(NLStop(api, test_instance), nl_ok);
    unsigned char value[225] = {};
    // This name was bound until the stop, so the answer shows that its entry was cleared; a kept
    // pointer would lead into an unloaded library.
    EXPECT_EQ(nl_gate_read(api, "g", value), nl_not_exported);
    EXPECT_FALSE(nl_is_drv_opened(api));
}

TEST(NoLibrary, StartAnswers900AndStaysUnloaded) {
    NlApi api;
    // The code is the same as for a failed memory initialisation. The entries stay null, so a
    // later call answers as for a missing name and a stop finds nothing to release.
    EXPECT_EQ(NLStartSimple(api), nl_start_failed);
    EXPECT_FALSE(api.loaded());
    EXPECT_TRUE(every_entry_empty(api));
    EXPECT_EQ(NLStop(api, test_instance), nl_not_loaded);
    unsigned char value[225] = {};
    EXPECT_EQ(nl_gate_read(api, "g", value), nl_not_exported);
}

}  // namespace

}  // namespace media
