// lifetime_host: a host that lives long, as a plant's does, against the real module.
//
//   lifetime_host reload MODULE BASELINE CYCLES EXPECTED_LOG [BOUNDS]
//   lifetime_host start-stop MODULE BASELINE CYCLES EXPECTED_CYCLE_LOG [BOUNDS]
//   lifetime_host squeeze MODULE CYCLES EXPECTED_LOG FREE_KB [BOUNDS]
//   lifetime_host exit-running MODULE PROBE
//   lifetime_host shared-runtime MODULE CYCLES
//   BOUNDS: --max-handles N --max-bytes N (per cycle; 0.01 and 16 when not given)
//   --plugin PLUGIN may stand before any command: PLUGIN, a DLL linked with the toolchain's shared
//   runtime as another vendor's may be, is loaded first, so that a host linked statically holds
//   libgcc_s_dw2-1.dll too, loaded at run time (so that the loader counts its loads).
//
// reload: loads MODULE, calls OpenMedia and CloseMedia and unloads it, CYCLES times; after each
// unload "media.log" must be EXPECTED_LOG.
// start-stop: loads MODULE once, then CYCLES times StartMedia, a read of gate 1 and StopMedia
// (which load and unload NL210_32.DLL); what each cycle adds to "media.log" must be
// EXPECTED_CYCLE_LOG.
// Both measure the process's TLS slots, handles and committed memory around the cycles, and
// around as many loads and unloads of BASELINE, a DLL that does nothing (10,000 at most). The run
// fails when a
// TLS slot was taken, or when the module's handles or memory per cycle exceed the baseline's by
// more than the bounds.
// squeeze: CYCLES times: loads MODULE, reserves all of the address space but FREE_KB, calls
// StartMedia (which must fail with -1) and StopMedia, gives the address space back, then
// StartMedia, a read of gate 1 and StopMedia must work; after the unload "media.log" must be
// EXPECTED_LOG. The cycles after the first must take no TLS slot and stay within the bounds.
// shared-runtime: in a host that holds the toolchain's shared runtime (libgcc_s_dw2-1.dll), its
// own or the plug-in's, CYCLES times: loads MODULE, calls OpenMedia and CloseMedia and unloads
// it. The shared runtime's load count must stay as it was at every step (the module's attach and
// detach load and free nothing), and its unwinder must know none of the module's frames (the
// module registers them with its own).
//
// exit-running: loads and unloads PROBE (a DLL of the same DLL runtime that notes what its detach
// runs), loads it again, loads MODULE, calls StartMedia (which must return 0) and ends the process
// with the fieldbus running and both DLLs loaded, as a host that exits without StopMedia does.
//
// The figures go to standard output. Exit status: 0 when everything held, 1 when not, 2 on bad
// usage.

#include "host/host_protocol.h"
#include "tests/e2e/lifetime/expected_log.h"
#include "tests/e2e/lifetime/process_usage.h"
#include "tools/common/media_binding.h"

#include <windows.h>
#include <winternl.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace media {

namespace {

constexpr char log_file_name[] = "media.log";
constexpr std::uint32_t read_gate = 1;

// What the module achieves, with room for the measurement only: a handle or 16 bytes kept at
// every load or start shows at once.
struct Bounds {
    double handles_per_cycle = 0.01;
    double bytes_per_cycle = 16;
};

struct Run {
    const char* module = nullptr;
    const char* baseline = nullptr;
    long cycles = 0;
    ExpectedLog expected;
    unsigned long free_kb = 0;
    Bounds bounds;
};

std::string executable_path() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

bool fail(const char* what, long cycle) {
    std::printf("cycle %ld: %s\n", cycle, what);
    return false;
}

void print_log(const LogReader& log) {
    std::printf("--- media.log\n%.*s\n---\n", static_cast<int>(log.size()), log.data());
}

// A read of the gate through WriteMedia and ReadMedia; true when the answer says done.
bool read_works(const MediaBinding& module) {
    long argument = 0;
    RequestBytes request = make_request(command_read, read_gate);
    int length = 0;
    module.write(argument, reinterpret_cast<char*>(request.data()), request_size, length);
    AnswerBytes answer{};
    module.read(argument, reinterpret_cast<char*>(answer.data()), answer_size, length);
    return answer[answer_status_at] == answer_done && length == answer_size;
}

bool control(MediaControlFunction function, int expected) {
    long argument = 0;
    return function(argument) == expected;
}

// One load, open, close, unload; the whole log checked.
bool reload_cycle(const Run& run, LogReader& log, long cycle) {
    MediaBinding module;
    std::string error;
    if (!module.load(run.module, error)) return fail(error.c_str(), cycle);
    control(module.open, 0);
    control(module.close, 0);
    module.unload();
    if (!log.read_from(0) || !run.expected.matches(log.data(), log.size())) {
        print_log(log);
        return fail("media.log is not the expected log", cycle);
    }
    return true;
}

// One start, read and stop on the loaded module; what they added to the log checked.
bool start_stop_cycle(const Run& run, const MediaBinding& module, LogReader& log, std::size_t& log_size, long cycle) {
    if (!control(module.start, 0)) return fail("StartMedia did not return 0", cycle);
    const bool read = read_works(module);
    if (!control(module.stop, 0)) return fail("StopMedia did not return 0", cycle);
    if (!read) return fail("the read of gate 1 failed", cycle);
    if (!log.read_from(log_size) || !run.expected.matches(log.data(), log.size())) {
        print_log(log);
        return fail("the cycle's lines in media.log are not the expected ones", cycle);
    }
    log_size += log.size();
    return true;
}

void baseline_cycle(const Run& run) {
    if (const HMODULE baseline = LoadLibraryA(run.baseline)) FreeLibrary(baseline);
}

void print_growth(const char* what, long cycles, const UsageGrowth& growth) {
    std::printf("  %-12s %7ld cycles: TLS slots %+lld, handles %+lld, committed memory %+lld bytes\n", what, cycles,
                growth.tls_slots, growth.handles, growth.committed_bytes);
}

// What the cycles cost above the baseline's (or above nothing), checked against the bounds.
bool within_bounds(const Run& run, long cycles, const UsageGrowth& growth, long baseline_cycles,
                   const UsageGrowth& baseline) {
    const auto per_cycle = [](long long total, long count) { return count ? double(total) / double(count) : 0.0; };
    const double handles = per_cycle(growth.handles, cycles) - per_cycle(baseline.handles, baseline_cycles);
    const double bytes =
        per_cycle(growth.committed_bytes, cycles) - per_cycle(baseline.committed_bytes, baseline_cycles);
    std::printf("  per cycle above the baseline: %.4f handles, %.1f bytes (bounds %g handles, %g bytes)\n", handles,
                bytes, run.bounds.handles_per_cycle, run.bounds.bytes_per_cycle);
    bool held = true;
    if (growth.tls_slots != 0) {
        std::printf("the module's cycles took %lld TLS slots\n", growth.tls_slots);
        held = false;
    }
    if (handles > run.bounds.handles_per_cycle || bytes > run.bounds.bytes_per_cycle) {
        std::printf("the module's cycles leak beyond the bounds\n");
        held = false;
    }
    return held;
}

// Warm-up, then the baseline's loads (at most 10,000: a DLL's load under Wine takes milliseconds),
// then the module's cycles, each measured.
template <class Cycle>
bool measured_against_baseline(const char* name, const Run& run, Cycle&& cycle) {
    const long warm_up = run.cycles < 20 ? run.cycles : 20;
    for (long i = 1; i <= warm_up; ++i) {
        baseline_cycle(run);
        if (!cycle(-i)) return false;
    }
    const long baseline_cycles = run.cycles < 10000 ? run.cycles : 10000;
    const ProcessUsage baseline_before = measure_process_usage();
    for (long i = 0; i < baseline_cycles; ++i) baseline_cycle(run);
    const ProcessUsage baseline_after = measure_process_usage();

    const ULONGLONG started = GetTickCount64();
    const ProcessUsage module_before = measure_process_usage();
    for (long i = 1; i <= run.cycles; ++i)
        if (!cycle(i)) return false;
    const ProcessUsage module_after = measure_process_usage();
    const double seconds = double(GetTickCount64() - started) / 1000.0;

    std::printf("%s: %ld cycles in %.1f s (%.2f ms a cycle), every cycle's log as expected\n", name, run.cycles,
                seconds, seconds * 1000.0 / double(run.cycles));
    const UsageGrowth module = usage_growth(module_before, module_after);
    const UsageGrowth baseline = usage_growth(baseline_before, baseline_after);
    print_growth("module:", run.cycles, module);
    print_growth("baseline:", baseline_cycles, baseline);
    return within_bounds(run, run.cycles, module, baseline_cycles, baseline);
}

bool reload(const Run& run) {
    LogReader log(log_file_name);
    return measured_against_baseline("reload", run, [&](long cycle) { return reload_cycle(run, log, cycle); });
}

bool start_stop(const Run& run) {
    MediaBinding module;
    std::string error;
    if (!module.load(run.module, error)) return fail(error.c_str(), 0);
    // The log's opening line reaches the file with the first line after it.
    control(module.open, 0);
    LogReader log(log_file_name);
    if (!log.read_from(0)) return fail("media.log cannot be read", 0);
    std::size_t log_size = log.size();
    const bool held = measured_against_baseline(
        "start-stop", run, [&](long cycle) { return start_stop_cycle(run, module, log, log_size, cycle); });
    module.unload();
    return held;
}

// All of the address space reserved but one free block of the given size.
class AddressSpaceSqueeze {
public:
    void squeeze(std::size_t free_bytes) {
        void* kept = VirtualAlloc(nullptr, free_bytes, MEM_RESERVE, PAGE_NOACCESS);
        for (std::size_t size = std::size_t(1) << 30; size >= 64 * 1024; size /= 2) {
            while (count_ < blocks_.size()) {
                void* block = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
                if (!block) break;
                blocks_[count_++] = block;
                reserved_ += size;
            }
        }
        if (kept) VirtualFree(kept, 0, MEM_RELEASE);
    }
    void release() {
        while (count_ > 0) VirtualFree(blocks_[--count_], 0, MEM_RELEASE);
        reserved_ = 0;
    }
    std::size_t reserved() const { return reserved_; }

private:
    std::array<void*, 16384> blocks_{};
    std::size_t count_ = 0;
    std::size_t reserved_ = 0;
};

AddressSpaceSqueeze address_space;

// One load: the start that runs out of memory, the stop, then a start that works.
bool squeeze_cycle(const Run& run, LogReader& log, long cycle, long long& kept_by_failed_start) {
    MediaBinding module;
    std::string error;
    if (!module.load(run.module, error)) return fail(error.c_str(), cycle);
    const ProcessUsage before_start = measure_process_usage();
    address_space.squeeze(std::size_t(run.free_kb) * 1024);
    const std::size_t reserved = address_space.reserved();
    const bool start_failed = control(module.start, -1);
    const bool stopped = control(module.stop, 0);
    address_space.release();
    kept_by_failed_start = usage_growth(before_start, measure_process_usage()).committed_bytes;
    if (cycle == 1) std::printf("squeeze: %zu MB of the address space reserved before the start\n", reserved >> 20);
    if (!start_failed) return fail("StartMedia without memory did not return -1", cycle);
    if (!stopped) return fail("StopMedia after it did not return 0", cycle);
    if (!control(module.start, 0)) return fail("StartMedia with the memory back did not return 0", cycle);
    const bool read = read_works(module);
    const bool stopped_again = control(module.stop, 0);
    module.unload();
    if (!read) return fail("the read of gate 1 failed", cycle);
    if (!stopped_again) return fail("the last StopMedia did not return 0", cycle);
    if (!log.read_from(0) || !run.expected.matches(log.data(), log.size())) {
        print_log(log);
        return fail("media.log is not the expected log", cycle);
    }
    return true;
}

bool squeeze(const Run& run) {
    LogReader log(log_file_name);
    long long kept = 0;
    if (!squeeze_cycle(run, log, 1, kept)) return false;
    std::printf("  the failed start and its stop kept %lld KB committed (the gate table's entries)\n", kept >> 10);
    const ProcessUsage after_first = measure_process_usage();
    for (long i = 2; i <= run.cycles; ++i)
        if (!squeeze_cycle(run, log, i, kept)) return false;
    std::printf("squeeze: %ld cycles, every start without memory returned -1, every log as expected\n", run.cycles);
    if (run.cycles < 2) return true;
    const UsageGrowth growth = usage_growth(after_first, measure_process_usage());
    print_growth("cycles 2 on:", run.cycles - 1, growth);
    return within_bounds(run, run.cycles - 1, growth, 0, UsageGrowth{});
}

constexpr char shared_runtime_name[] = "libgcc_s_dw2-1.dll";

// The loader's count of loads of a DLL, from its entry in the process's list of modules (the
// 32-bit layout of the loader's entries, the same from XP to 11 and in Wine); -1 when the DLL is
// not loaded.
long load_count(HMODULE dll) {
    constexpr std::size_t load_count_at = 0x38;
    // The thread's own TEB, read as NtCurrentTeb does (whose inline form GCC 12 warns of).
    const TEB* teb = nullptr;
    __asm__("movl %%fs:0x18, %0" : "=r"(teb));
    const LIST_ENTRY* list = &teb->ProcessEnvironmentBlock->Ldr->InMemoryOrderModuleList;
    for (const LIST_ENTRY* link = list->Flink; link != list; link = link->Flink) {
        const auto* entry = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
        if (entry->DllBase == dll)
            return *reinterpret_cast<const unsigned short*>(reinterpret_cast<const char*>(entry) + load_count_at);
    }
    return -1;
}

// True when the shared runtime's unwinder finds the frame of the code at this address.
bool shared_runtime_knows(HMODULE runtime, void* code) {
    using FindFde = const void* (*)(void*, void**);
    const auto find_fde =
        reinterpret_cast<FindFde>(reinterpret_cast<void*>(GetProcAddress(runtime, "_Unwind_Find_FDE")));
    void* bases[3] = {};
    return find_fde && find_fde(code, bases) != nullptr;
}

bool shared_runtime(const Run& run) {
    const HMODULE runtime = GetModuleHandleA(shared_runtime_name);
    if (!runtime) return fail("this host holds no libgcc_s_dw2-1.dll", 0);
    const long before = load_count(runtime);
    for (long cycle = 1; cycle <= run.cycles; ++cycle) {
        MediaBinding module;
        std::string error;
        if (!module.load(run.module, error)) return fail(error.c_str(), cycle);
        const long loaded = load_count(runtime);
        const bool known = shared_runtime_knows(runtime, reinterpret_cast<void*>(module.open));
        control(module.open, 0);
        control(module.close, 0);
        module.unload();
        const long after = load_count(runtime);
        if (cycle == 1)
            std::printf(
                "shared-runtime: load count of %s before the load %ld, with the module %ld, after the "
                "unload %ld; the module's frames known to it: %s\n",
                shared_runtime_name, before, loaded, after, known ? "yes" : "no");
        if (loaded != before || after != before) return fail("the module's attach or detach changed the count", cycle);
        if (known) return fail("the module's frames are registered with the shared runtime", cycle);
    }
    std::printf(
        "shared-runtime: %ld cycles, the load count of %s stayed %ld, none of the module's frames known "
        "to it\n",
        run.cycles, shared_runtime_name, before);
    return true;
}

// Ends the process while the library's background task runs: the module's detach comes at process
// exit, after the task's thread was killed.
int exit_running(const char* module_file, const char* probe_file) {
    if (const HMODULE probe = LoadLibraryA(probe_file)) FreeLibrary(probe);
    if (!LoadLibraryA(probe_file)) {
        fail("the probe does not load", 0);
        return 1;
    }
    static MediaBinding module;
    std::string error;
    if (!module.load(module_file, error)) {
        fail(error.c_str(), 0);
        return 1;
    }
    if (!control(module.start, 0)) {
        fail("StartMedia did not return 0", 0);
        return 1;
    }
    // Time for the task to run.
    Sleep(50);
    std::printf("exit-running: StartMedia returned 0, the process ends with the fieldbus running\n");
    std::fflush(stdout);
    ExitProcess(0);
}

bool parse_bounds(int argc, char** argv, int first, Bounds& bounds) {
    for (int i = first; i < argc; i += 2) {
        if (i + 1 == argc) return false;
        char* end = nullptr;
        const double value = std::strtod(argv[i + 1], &end);
        if (*end != '\0' || value < 0) return false;
        if (std::strcmp(argv[i], "--max-handles") == 0)
            bounds.handles_per_cycle = value;
        else if (std::strcmp(argv[i], "--max-bytes") == 0)
            bounds.bytes_per_cycle = value;
        else
            return false;
    }
    return true;
}

bool parse_count(const char* text, long& count) {
    char* end = nullptr;
    count = std::strtol(text, &end, 10);
    return *end == '\0' && count > 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: lifetime_host reload|start-stop MODULE BASELINE CYCLES EXPECTED_LOG [BOUNDS]\n"
                 "       lifetime_host squeeze MODULE CYCLES EXPECTED_LOG FREE_KB [BOUNDS]\n"
                 "       lifetime_host exit-running MODULE PROBE\n"
                 "       lifetime_host shared-runtime MODULE CYCLES\n"
                 "--plugin PLUGIN may stand before any command\n"
                 "BOUNDS: --max-handles N --max-bytes N\n");
    return 2;
}

}  // namespace

}  // namespace media

int main(int argc, char** argv) {
    using namespace media;
    // Every command has five words before the bounds; only their order differs.
    constexpr int bounds_at = 6;
    if (argc > 2 && std::strcmp(argv[1], "--plugin") == 0) {
        if (!LoadLibraryA(argv[2])) {
            std::fprintf(stderr, "lifetime_host: the plug-in %s does not load\n", argv[2]);
            return 2;
        }
        argc -= 2;
        argv += 2;
    }
    if (argc == 4 && std::strcmp(argv[1], "exit-running") == 0) return exit_running(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "shared-runtime") == 0) {
        Run run;
        run.module = argv[2];
        if (!parse_count(argv[3], run.cycles)) return usage();
        return shared_runtime(run) ? 0 : 1;
    }
    if (argc < bounds_at) return usage();
    const std::string command = argv[1];
    const bool squeezing = command == "squeeze";
    if (!squeezing && command != "reload" && command != "start-stop") return usage();
    Run run;
    run.module = argv[2];
    const char* cycles = squeezing ? argv[3] : argv[4];
    const char* expected = squeezing ? argv[4] : argv[5];
    long free_kb = 0;
    if (squeezing && !parse_count(argv[5], free_kb)) return usage();
    run.free_kb = static_cast<unsigned long>(free_kb);
    run.baseline = squeezing ? nullptr : argv[3];
    if (!parse_count(cycles, run.cycles) || !parse_bounds(argc, argv, bounds_at, run.bounds)) return usage();
    if (!run.expected.read(expected, executable_path())) {
        std::fprintf(stderr, "lifetime_host: cannot read %s\n", expected);
        return 2;
    }
    const bool held = squeezing ? squeeze(run) : command == "reload" ? reload(run) : start_stop(run);
    std::fflush(stdout);
    return held ? 0 : 1;
}
