// The functions of the library that the module calls, on a small simulated fieldbus.

#include "platform/export.h"
#include "platform/platform.h"
#include "sim/journal.h"
#include "sim/network_file.h"
#include "sim/replay.h"
#include "sim/sim_rule_entry.h"
#include "sim/sim_status.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace media {

// Every function that the module calls, declared with the very type that the module calls it
// with: a definition below that differs from it does not compile.
#define NLSIM_DECLARE_CALLED(name, type) MEDIA_C_EXPORT std::remove_pointer_t<type> name;
// Simulates the fieldbus library in memory: one process-wide state records how far the host has
// got, and the loaded network holds the variables' values and the fault rules. A library call is
// journaled and answered from the recording while one is replayed; otherwise fault rules, then
// argument and state checks, decide most calls before the state changes. The live order is memory
// initialisation, configuration load, then marking variables and opening the driver, and after the
// driver the backtask. Reads and writes share the bytes held in the network, so a written value is
// what later reads return.
NL_FUNCTION_LIST(NL_IGNORE_BOUND, NLSIM_DECLARE_CALLED)
#undef NLSIM_DECLARE_CALLED

namespace {

// The flags build on each other: loading needs memory_ready, opening the driver needs
// config_loaded, and launching the backtask needs driver_open. Replayed calls return before
// touching them, so during a replay they keep their initial false.
struct Fieldbus {
    bool memory_ready = false;
    bool config_loaded = false;
    bool driver_open = false;
    bool backtask_launched = false;
    Network network;  // empty while no configuration is loaded
};

// Built on first use and then shared by all the exported functions. Resetting assigns a fresh
// Fieldbus to this same object, so references to it stay valid, but pointers to variables of the
// old network do not.
Fieldbus& bus() {
    static Fieldbus instance;
    return instance;
}

// NLSIM_INIT_MEMORY=n makes the memory initialisation answer n (a nonzero n is a failure).
NlAnswer init_memory() {
    const char* forced = std::getenv("NLSIM_INIT_MEMORY");
    // Text that does not start with a number converts to 0 and so counts as success. With
    // NLSIM_INIT_MEMORY=3 the answer is 3 and the state stays untouched; if memory was not ready
    // before, a following NLConfigLoad answers sim_wrong_state.
    const NlAnswer answer = forced ? static_cast<NlAnswer>(std::strtoul(forced, nullptr, 10)) : 0;
    if (answer == 0) {
        // A successful initialisation starts from nothing: a loaded network, its marks and its
        // rules are dropped, and the driver and backtask flags are cleared.
        bus() = Fieldbus{};
        bus().memory_ready = true;
    }
    return answer;
}

// While replaying a recording, the call's recorded answer (and value, for a read).
bool replayed(NlFunction function, NlStatus& status, const char* text = nullptr, unsigned char* buffer = nullptr) {
    std::uint32_t result = 0;
    // status is left as it was when nothing is replayed; the three NLIs functions rely on this to
    // keep the live flag they put there beforehand.
    if (!replay_answer(function, text, buffer, result)) return false;
    status = static_cast<NlStatus>(result);
    return true;
}

// A string_view must not be built from a null pointer, so a null name is looked up in the rules as
// an empty one.
std::string_view name_of(const char* gate_name) { return gate_name ? gate_name : ""; }

// What the network's rules make this call answer (0: behave normally), after the call's delay.
NlStatus rule_answer(FaultRules& rules, const char* function, const char* gate_name = nullptr) {
    const std::string_view variable = name_of(gate_name);
    // The delay comes first and applies whatever the call answers afterwards, so a call that a
    // rule fails or a later check refuses is slowed as well.
    if (const unsigned milliseconds = rules.delay(function, variable)) platform::sleep_ms(milliseconds);
    return rules.next(function, variable);
}

// The variable that a gate call addresses once the call is allowed, or the status that refuses it.
NlStatus find_marked(const char* gate_name, const unsigned char* buffer, bool needs_driver,
                     NetworkVariable*& variable) {
    // The order of the checks picks the status when several apply: a null name before any load
    // answers sim_null_argument, not sim_wrong_state. variable is set only when 0 is returned, and
    // it points into the loaded network, so it must not be kept past an unload or reset.
    Fieldbus& b = bus();
    if (!gate_name || !buffer) return sim_null_argument;
    if (!b.config_loaded || (needs_driver && !b.driver_open)) return sim_wrong_state;
    auto found = b.network.variables.find(std::string_view(gate_name));
    if (found == b.network.variables.end()) return sim_unknown_variable;
    if (!found->second.marked) return sim_not_marked;
    variable = &found->second;
    return 0;
}

NlStatus read_variable(const char* function, const char* gate_name, std::uint32_t flags, unsigned char* value,
                       bool on_net) {
    JournalLine line(function);
    line.text(gate_name).number(flags).output(value);
    NlStatus recorded = 0;
    // on_net selects the recorded function here and, further down, whether the driver must be
    // open; a plain read needs only a loaded configuration and a marked variable.
    if (replayed(on_net ? NlFunction::NLGateReadOnNet : NlFunction::NLGateRead, recorded, gate_name, value))
        return line.finish(recorded);
    // The rule is asked before the arguments are checked, so a fault can answer even for a name
    // that the network does not hold.
    if (NlStatus fault = rule_answer(bus().network.faults, function, gate_name)) return line.finish(fault);
    NetworkVariable* variable = nullptr;
    if (NlStatus refused = find_marked(gate_name, value, on_net, variable)) return line.finish(refused);
    // The whole of gate_value_size is cleared, so the caller's buffer must be that large. A
    // variable of 2 bytes gives its 2 bytes followed by zeros, and nothing of an earlier read
    // remains behind a short value.
    std::memset(value, 0, gate_value_size);
    std::memcpy(value, variable->value.data(), variable->value.size());
    return line.finish(0);
}

// Closes one running part: refused when it is not running, or when a fault rule says so.
NlStatus close_part(NlFunction replayed_as, const char* function, bool& running) {
    JournalLine line(function);
    NlStatus recorded = 0;
    if (replayed(replayed_as, recorded)) return line.finish(recorded);
    if (NlStatus fault = rule_answer(bus().network.faults, function)) return line.finish(fault);
    if (!running) return line.finish(sim_wrong_state);
    // running refers to the caller's flag in the shared state. It is cleared only here, so a part
    // whose close was answered by a fault rule still counts as running and can be closed again.
    running = false;
    return line.finish(0);
}

}  // namespace

NlAnswer NL_CALLING_CONVENTION NLInitMemory() {
    NlStatus recorded = 0;
    if (replayed(NlFunction::NLInitMemory, recorded))
        return static_cast<NlAnswer>(JournalLine("NLInitMemory").finish(static_cast<NlAnswer>(recorded)));
    return static_cast<NlAnswer>(JournalLine("NLInitMemory").finish(init_memory()));
}

NlAnswer NL_CALLING_CONVENTION NLInitMemoryInternal() {
    NlStatus recorded = 0;
    if (replayed(NlFunction::NLInitMemoryInternal, recorded))
        return static_cast<NlAnswer>(JournalLine("NLInitMemoryInternal").finish(static_cast<NlAnswer>(recorded)));
    return static_cast<NlAnswer>(JournalLine("NLInitMemoryInternal").finish(init_memory()));
}

NlStatus NL_CALLING_CONVENTION NLFreeMemory() {
    JournalLine line("NLFreeMemory");
    NlStatus recorded = 0;
    if (replayed(NlFunction::NLFreeMemory, recorded)) return line.finish(recorded);
    // The rule has to be asked before the reset, which discards the rules along with the network.
    // A fault therefore leaves everything loaded.
    if (NlStatus fault = rule_answer(bus().network.faults, "NLFreeMemory")) return line.finish(fault);
    // This also clears memory_ready, so NLConfigLoad is refused until memory is initialised again.
    // No state is required beforehand: freeing twice answers 0 both times.
    bus() = Fieldbus{};
    return line.finish(0);
}

NlStatus NL_CALLING_CONVENTION NLConfigLoad(const char* file_name, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                            std::uint32_t d) {
    JournalLine line("NLConfigLoad");
    line.text(file_name).number(a).number(b).number(c).number(d);
    NlStatus recorded = 0;
    if (replayed(NlFunction::NLConfigLoad, recorded, file_name)) return line.finish(recorded);
    Fieldbus& bus_state = bus();
    if (!file_name) return line.finish(sim_null_argument);
    // A second load without an unload in between is refused, and the network already loaded stays
    // in place.
    if (!bus_state.memory_ready || bus_state.config_loaded) return line.finish(sim_wrong_state);
    std::ifstream file(file_name);
    if (!file) return line.finish(sim_file_not_opened);
    // The file is read into a local network, so a malformed file or a fault rule leaves the shared
    // state as it was and the load can be tried again.
    Network network;
    std::string error;
    if (!read_network(file, network, error)) {
        std::fprintf(stderr, "NL210_32 simulator: %s: %s\n", file_name, error.c_str());
        return line.finish(sim_file_malformed);
    }
    // The file's own rule for NLConfigLoad decides this very load.
    if (NlStatus fault = rule_answer(network.faults, "NLConfigLoad")) return line.finish(fault);
    bus_state.network = std::move(network);
    bus_state.config_loaded = true;
    return line.finish(0);
}

NlStatus NL_CALLING_CONVENTION NLConfigUnload() {
    Fieldbus& b = bus();
    const NlStatus result = close_part(NlFunction::NLConfigUnload, "NLConfigUnload", b.config_loaded);
    // The network goes only after close_part has consulted its rules and succeeded; a refused or
    // faulted unload keeps variables, marks and rules.
    if (result == 0) b.network = Network{};
    return result;
}

NlStatus NL_CALLING_CONVENTION NLGateMark(const char* gate_name, std::uint32_t a, std::uint32_t b,
                                          std::uint32_t instance) {
    JournalLine line("NLGateMark");
    line.text(gate_name).number(a).number(b).number(instance);
    NlStatus recorded = 0;
    if (replayed(NlFunction::NLGateMark, recorded, gate_name)) return line.finish(recorded);
    Fieldbus& bus_state = bus();
    if (NlStatus fault = rule_answer(bus_state.network.faults, "NLGateMark", gate_name)) return line.finish(fault);
    if (!gate_name) return line.finish(sim_null_argument);
    if (!bus_state.config_loaded) return line.finish(sim_wrong_state);
    // Marking needs a loaded configuration but not an open driver. Marking a variable again
    // answers 0 and changes nothing; a mark lasts as long as the network that holds it.
    auto found = bus_state.network.variables.find(std::string_view(gate_name));
    if (found == bus_state.network.variables.end()) return line.finish(sim_unknown_variable);
    found->second.marked = true;
    return line.finish(0);
}

NlStatus NL_CALLING_CONVENTION NLDoConvert(std::uint32_t a) {
    JournalLine line("NLDoConvert");
    line.number(a);
    NlStatus recorded = 0;
    if (replayed(NlFunction::NLDoConvert, recorded)) return line.finish(recorded);
    // No state is checked or changed, so outside a replay only a fault rule makes this answer
    // anything but 0.
    if (NlStatus fault = rule_answer(bus().network.faults, "NLDoConvert")) return line.finish(fault);
    return line.finish(0);
}

NlStatus NL_CALLING_CONVENTION NLDrvOpen(std::uint32_t a) {
    JournalLine line("NLDrvOpen");
    line.number(a);
    NlStatus recorded = 0;
    if (replayed(NlFunction::NLDrvOpen, recorded)) return line.finish(recorded);
    Fieldbus& b = bus();
    if (NlStatus fault = rule_answer(b.network.faults, "NLDrvOpen")) return line.finish(fault);
    if (!b.config_loaded || b.driver_open) return line.finish(sim_wrong_state);
    b.driver_open = true;
    return line.finish(0);
}

NlStatus NL_CALLING_CONVENTION NLDrvClose() {
    return close_part(NlFunction::NLDrvClose, "NLDrvClose", bus().driver_open);
}

NlStatus NL_CALLING_CONVENTION NLBacktaskLaunch(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    JournalLine line("NLBacktaskLaunch");
    line.number(a).number(b).number(c);
    NlStatus recorded = 0;
    if (replayed(NlFunction::NLBacktaskLaunch, recorded)) return line.finish(recorded);
    Fieldbus& bus_state = bus();
    if (NlStatus fault = rule_answer(bus_state.network.faults, "NLBacktaskLaunch")) return line.finish(fault);
    if (!bus_state.driver_open || bus_state.backtask_launched) return line.finish(sim_wrong_state);
    // Launching only sets the flag that NLIsBacktaskLaunched reports and NLBacktaskStop clears; no
    // thread is started here.
    bus_state.backtask_launched = true;
    return line.finish(0);
}

NlStatus NL_CALLING_CONVENTION NLBacktaskStop() {
    return close_part(NlFunction::NLBacktaskStop, "NLBacktaskStop", bus().backtask_launched);
}

NlStatus NL_CALLING_CONVENTION NLGateRead(const char* gate_name, std::uint32_t flags, unsigned char* value) {
    return read_variable("NLGateRead", gate_name, flags, value, false);
}

NlStatus NL_CALLING_CONVENTION NLGateReadOnNet(const char* gate_name, std::uint32_t flags, unsigned char* value) {
    return read_variable("NLGateReadOnNet", gate_name, flags, value, true);
}

NlStatus NL_CALLING_CONVENTION NLGateWrite(const char* gate_name, std::uint32_t flags, unsigned char* value) {
    JournalLine line("NLGateWrite");
    line.text(gate_name).number(flags);
    // The lookup serves the journal alone and is skipped when journaling is off. It runs before
    // the replay and the checks, so refused writes are journaled with their bytes too. During a
    // replay no network is loaded, so 16 bytes are shown.
    if (line.on()) {
        auto& variables = bus().network.variables;
        auto known = gate_name ? variables.find(std::string_view(gate_name)) : variables.end();
        // The journal shows the bytes that land in the variable; 16 when the name is unknown.
        line.bytes(value, known != variables.end() ? known->second.value.size() : 16);
    }
    NlStatus recorded = 0;
    if (replayed(NlFunction::NLGateWrite, recorded, gate_name, value)) return line.finish(recorded);
    if (NlStatus fault = rule_answer(bus().network.faults, "NLGateWrite", gate_name)) return line.finish(fault);
    NetworkVariable* variable = nullptr;
    if (NlStatus refused = find_marked(gate_name, value, true, variable)) return line.finish(refused);
    // The variable's own size decides how much is copied: a 4-byte variable takes the first 4
    // bytes of value, and the caller must supply at least that many.
    std::memcpy(variable->value.data(), value, variable->value.size());
    return line.finish(0);
}

NlAnswer NL_CALLING_CONVENTION NLIsBacktaskLaunched() {
    // The live flag, as 1 or 0, is the default that a recorded answer overwrites, which is why the
    // result of replayed is not tested. Fault rules are not consulted for these three queries.
    NlStatus recorded = bus().backtask_launched;
    replayed(NlFunction::NLIsBacktaskLaunched, recorded);
    return static_cast<NlAnswer>(JournalLine("NLIsBacktaskLaunched").finish(static_cast<NlAnswer>(recorded)));
}

NlAnswer NL_CALLING_CONVENTION NLIsDrvOpened() {
    NlStatus recorded = bus().driver_open;
    replayed(NlFunction::NLIsDrvOpened, recorded);
    return static_cast<NlAnswer>(JournalLine("NLIsDrvOpened").finish(static_cast<NlAnswer>(recorded)));
}

NlAnswer NL_CALLING_CONVENTION NLIsConfigLoaded() {
    NlStatus recorded = bus().config_loaded;
    replayed(NlFunction::NLIsConfigLoaded, recorded);
    return static_cast<NlAnswer>(JournalLine("NLIsConfigLoaded").finish(static_cast<NlAnswer>(recorded)));
}

NlStatus NL_CALLING_CONVENTION NLCallbackInstFree(std::uint32_t instance) {
    JournalLine line("NLCallbackInstFree");
    line.number(instance);
    NlStatus recorded = 0;
    if (replayed(NlFunction::NLCallbackInstFree, recorded)) return line.finish(recorded);
    if (NlStatus fault = rule_answer(bus().network.faults, "NLCallbackInstFree")) return line.finish(fault);
    return line.finish(0);
}

// Not one of the library's names: mediahost's "sim" command hands its rules over here.
MEDIA_C_EXPORT int nlsim_apply_rule(const char* rule, char* message, int message_size) {
    std::string problem;
    if (!rule)
        problem = "no rule";
    else if (!bus().config_loaded)
        problem = "no network is loaded: the rules live in the network that NLConfigLoad loads";
    else
        problem = apply_rule(rule, bus().network, RuleSource::live);
    // The text is written on success too, as an empty string, so the caller never reads a stale
    // reason. A null message or a size of 0 skips only the text; the rule has been applied or
    // refused by then.
    if (message && message_size > 0)
        std::snprintf(message, static_cast<std::size_t>(message_size), "%s", problem.c_str());
    return problem.empty() ? 0 : 1;
}

// The export and the entry type that mediahost calls it by are one.
static_assert(std::is_same_v<decltype(&nlsim_apply_rule), NlsimRuleFunction>);

}  // namespace media
