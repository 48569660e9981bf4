/*
 * Native functions that stand in for the fieldbus library's entries and share one FakeLibrary
 * object. A call adds its line to the record, takes its status from a script where it has one, and
 * on success may move the flags and gate values that later calls report. A test resets the fake,
 * scripts statuses and values, runs the code that calls through the bound addresses, then reads
 * back the calls, the written images and the flags. The shared state has no lock.
 */
#include "tests/unit/host/fake_library.h"

#include <cstring>

namespace media {

namespace {

using U = std::uintptr_t;

// The next answer of the function's script, or `when_done` once it has run out.
NlStatus next_scripted(NlFunction f, NlStatus when_done) {
    // Indexing makes an empty script for a function that was never scripted, which then counts as
    // run out. With {0, 0, 6} three calls answer 0, 0 and 6, and the fourth gets when_done.
    std::deque<NlStatus>& script = fake_library().scripts[f];
    if (script.empty()) return when_done;
    const NlStatus answer = script.front();
    script.pop_front();
    return answer;
}

NlStatus next_status(NlFunction f) { return next_scripted(f, nl_ok); }

// Also forms the key into the gate values, so a null name reads and writes under the key "(null)".
std::string text(U pointer) { return pointer ? reinterpret_cast<const char*>(pointer) : "(null)"; }

void record(const char* function, const std::string& arguments) {
    // Without arguments the line is the bare name with no trailing space; tests compare whole
    // lines, so the spacing counts.
    fake_library().calls.push_back(arguments.empty() ? function : std::string(function) + " " + arguments);
}

std::string numbers(std::initializer_list<U> values) {
    std::string result;
    for (U value : values) result += (result.empty() ? "" : " ") + std::to_string(value);
    return result;
}

U init_memory() {
    record("NLInitMemory", "");
    return next_status(NlFunction::NLInitMemory);
}

U config_load(U name, U a, U b, U c, U d) {
    record("NLConfigLoad", text(name) + " " + numbers({a, b, c, d}));
    const NlStatus status = next_status(NlFunction::NLConfigLoad);
    // The flag follows the latest status: a script of {5} leaves it false, so the query answers 0
    // and a stop has nothing to unload. A refused load also clears the flag of an earlier one.
    fake_library().config_loaded = status == nl_ok;
    return status;
}

U gate_mark(U name, U a, U b, U instance) {
    record("NLGateMark", text(name) + " " + numbers({a, b, instance}));
    return next_status(NlFunction::NLGateMark);
}

U do_convert(U a) {
    record("NLDoConvert", numbers({a}));
    return next_status(NlFunction::NLDoConvert);
}

U drv_open(U a) {
    record("NLDrvOpen", numbers({a}));
    const NlStatus status = next_status(NlFunction::NLDrvOpen);
    fake_library().drv_opened = status == nl_ok;
    return status;
}

U backtask_launch(U a, U b, U c) {
    record("NLBacktaskLaunch", numbers({a, b, c}));
    const NlStatus status = next_status(NlFunction::NLBacktaskLaunch);
    fake_library().backtask_launched = status == nl_ok;
    return status;
}

U read_value(NlFunction f, const char* function, U name, U a, U value) {
    // The destination address is left out of the record, since it would differ from run to run.
    record(function, text(name) + " " + numbers({a}));
    const NlStatus status = next_status(f);
    // On a failure the caller's buffer stays untouched. A name with no value yet gets a
    // zero-filled one from the map, so reading an unknown gate succeeds with zeros.
    if (status == nl_ok)
        std::memcpy(reinterpret_cast<unsigned char*>(value), fake_library().values[text(name)].data(), gate_value_size);
    return status;
}

U gate_read(U name, U a, U value) { return read_value(NlFunction::NLGateRead, "NLGateRead", name, a, value); }

U gate_read_on_net(U name, U a, U value) {
    return read_value(NlFunction::NLGateReadOnNet, "NLGateReadOnNet", name, a, value);
}

U gate_write(U name, U a, U value) {
    record("NLGateWrite", text(name) + " " + numbers({a}));
    GateValue image;
    std::memcpy(image.data(), reinterpret_cast<const unsigned char*>(value), image.size());
    // The image is kept before the status is known, so failed attempts appear here too, in the
    // order of the calls; the gate's value changes further down only if the write succeeds.
    fake_library().written.push_back(image);
    const NlStatus status = next_status(NlFunction::NLGateWrite);
    if (status == nl_ok) fake_library().values[text(name)] = image;
    return status;
}

// A query answers 0 while its part is not running, else the next byte of its script (1 once the
// script has run out).
U query(const char* name, NlFunction f, bool running) {
    record(name, "");
    // While the part is not running its script is not consumed, so a scripted byte waits for the
    // first query made while the part runs.
    return running ? next_scripted(f, 1) : 0;
}
U is_backtask_launched() {
    return query("NLIsBacktaskLaunched", NlFunction::NLIsBacktaskLaunched, fake_library().backtask_launched);
}
U is_drv_opened() { return query("NLIsDrvOpened", NlFunction::NLIsDrvOpened, fake_library().drv_opened); }
U is_config_loaded() { return query("NLIsConfigLoaded", NlFunction::NLIsConfigLoaded, fake_library().config_loaded); }

// A closing call that succeeds ends what it closes, unless the fake is told that it lingers.
U close_part(const char* name, NlFunction function, bool& running, bool lingers = false) {
    record(name, "");
    const NlStatus status = next_status(function);
    // The reference is to a flag of the fake, so clearing it changes the next query's answer.
    // After a failure the flag stays as it was, which lets a later stop find the part running and
    // try again.
    if (status == nl_ok && !lingers) running = false;
    return status;
}
U backtask_stop() {
    FakeLibrary& fake = fake_library();
    return close_part("NLBacktaskStop", NlFunction::NLBacktaskStop, fake.backtask_launched, fake.backtask_lingers);
}
U drv_close() { return close_part("NLDrvClose", NlFunction::NLDrvClose, fake_library().drv_opened); }
U config_unload() { return close_part("NLConfigUnload", NlFunction::NLConfigUnload, fake_library().config_loaded); }

// This call and the one that frees the memory take no script: they answer 0 whatever a test has
// scripted for them.
U callback_inst_free(U instance) {
    record("NLCallbackInstFree", numbers({instance}));
    return 0;
}
U free_memory() {
    record("NLFreeMemory", "");
    return 0;
}

}  // namespace

FakeLibrary& fake_library() {
    // Built on first use and never replaced, only assigned over, so references to it stay valid
    // across a reset.
    static FakeLibrary fake;
    return fake;
}

std::vector<std::pair<NlFunction, const void*>> fake_functions() {
    return {
        {NlFunction::NLInitMemory, reinterpret_cast<const void*>(init_memory)},
        {NlFunction::NLConfigLoad, reinterpret_cast<const void*>(config_load)},
        {NlFunction::NLGateMark, reinterpret_cast<const void*>(gate_mark)},
        {NlFunction::NLDoConvert, reinterpret_cast<const void*>(do_convert)},
        {NlFunction::NLDrvOpen, reinterpret_cast<const void*>(drv_open)},
        {NlFunction::NLBacktaskLaunch, reinterpret_cast<const void*>(backtask_launch)},
        {NlFunction::NLGateRead, reinterpret_cast<const void*>(gate_read)},
        {NlFunction::NLGateReadOnNet, reinterpret_cast<const void*>(gate_read_on_net)},
        {NlFunction::NLGateWrite, reinterpret_cast<const void*>(gate_write)},
        {NlFunction::NLIsBacktaskLaunched, reinterpret_cast<const void*>(is_backtask_launched)},
        {NlFunction::NLIsDrvOpened, reinterpret_cast<const void*>(is_drv_opened)},
        {NlFunction::NLIsConfigLoaded, reinterpret_cast<const void*>(is_config_loaded)},
        {NlFunction::NLBacktaskStop, reinterpret_cast<const void*>(backtask_stop)},
        {NlFunction::NLDrvClose, reinterpret_cast<const void*>(drv_close)},
        {NlFunction::NLConfigUnload, reinterpret_cast<const void*>(config_unload)},
        {NlFunction::NLCallbackInstFree, reinterpret_cast<const void*>(callback_inst_free)},
        {NlFunction::NLFreeMemory, reinterpret_cast<const void*>(free_memory)},
    };
}

void install_fake_library(NlApi& api) {
    // Scripts and values set before this call are lost; set them afterwards.
    fake_library() = FakeLibrary{};
    // Only the address is used, as a handle that is not null; being static, it stays valid after
    // the return.
    static int dummy_library;
    api.library = &dummy_library;
    for (const auto& function : fake_functions())
        api.entries[static_cast<std::size_t>(function.first)] = function.second;
}

}  // namespace media
