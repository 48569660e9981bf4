// soak_driver: loads the media module as a host does and drives it through a long run of
// WriteMedia/ReadMedia pairs against the simulator, reads and writes of every data type, with
// the simulator answering 11 to one read in ten and 200 to one write in a thousand (or in
// --busy-write-period N: a long run spends its time in the module's retry pauses otherwise).
//
// Each answer is checked against a model of the plant; at the end the log must have stopped at
// its 1 MB cap and still carry its closing line. With --check-memory the resident memory at the
// end must be less than 1 % above that after the first 10,000 pairs. The summary line, with a
// digest of every answer, is the same in every build for the same number of pairs.
//
// usage: soak_driver --module FILE --pairs N [--busy-write-period N] [--check-memory] [--expect-digest HEX]
// Runs in the current directory, which receives "_logger", "lwconfig.lwc", "plant.net" and
// "media.log"; the simulator NL210_32.DLL must be found by the ordinary library search.

#include "host/host_protocol.h"
#include "tests/e2e/soak/resident_memory.h"
#include "tests/e2e/soak/soak_plant.h"
#include "tools/common/media_binding.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace media;

namespace {

constexpr std::uint64_t memory_baseline_pair = 10000;
constexpr std::uint64_t log_cap = 1048576;
// One item and its prefix may pass the cap: a dump line is the longest the exchange writes.
constexpr std::uint64_t log_cap_overshoot = 256;
constexpr std::size_t time_text_size = 24;
constexpr unsigned char untouched = 0xee;

struct Options {
    std::string module;
    std::uint64_t pairs = 0;
    std::uint64_t busy_write_period = default_busy_write_period;
    bool check_memory = false;
    std::string expect_digest;
};

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--module" && has_value)
            options.module = argv[++i];
        else if (arg == "--pairs" && has_value)
            options.pairs = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--busy-write-period" && has_value)
            options.busy_write_period = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--expect-digest" && has_value)
            options.expect_digest = argv[++i];
        else if (arg == "--check-memory")
            options.check_memory = true;
        else
            return false;
    }
    return !options.module.empty() && options.pairs > 0 && options.busy_write_period > 0;
}

bool write_file(const char* name, const std::string& text) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

std::string read_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::uint64_t next_random(std::uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// FNV-1a over every answer, so that two builds can be compared by one number.
void digest(std::uint64_t& hash, const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
}

struct Tally {
    std::uint64_t reads = 0, writes = 0, wrong = 0;
    std::uint64_t hash = 0xcbf29ce484222325ull;
};

void report_wrong(Tally& tally, std::uint64_t pair, const char* what) {
    if (++tally.wrong <= 10) std::fprintf(stderr, "pair %" PRIu64 ": %s\n", pair, what);
}

void run_pairs(MediaBinding& media, const Options& options, Tally& tally, std::size_t& baseline_memory) {
    SoakModel model;
    std::uint64_t random = 0x9e3779b97f4a7c15ull;
    // Exactly as large as the host must give, so that memory checkers see any access past them.
    const std::unique_ptr<unsigned char[]> request(new unsigned char[request_size]);
    const std::unique_ptr<unsigned char[]> answer(new unsigned char[answer_size]);
    long unused = 0;
    for (std::uint64_t pair = 0; pair < options.pairs; ++pair) {
        const SoakGate& gate = soak_pair_gate(pair);
        const bool write = soak_pair_is_write(pair);
        const bool second_half = write && (pair / 2 / soak_gate_count) % 2 == 1;
        std::memset(request.get(), 0, request_size);
        set_request_head(request.get(), write ? command_write : command_read, gate.id, second_half ? 1 : 0);
        if (write) model.make_write_data(gate, next_random(random), second_half, request.get() + request_data_at);

        int length = -1;
        media.write(unused, reinterpret_cast<char*>(request.get()), request_size, length);
        if (length != request_size) report_wrong(tally, pair, "WriteMedia did not take the request");
        std::memset(answer.get(), untouched, answer_size);
        length = -1;
        media.read(unused, reinterpret_cast<char*>(answer.get()), answer_size, length);
        digest(tally.hash, answer.get(), answer_size);

        if (answer[answer_status_at] != answer_done || length != answer_size) {
            report_wrong(tally, pair, "the request was not done");
        } else if (write) {
            ++tally.writes;
            model.apply_write(gate, request.get() + request_data_at, second_half);
            for (std::size_t i = answer_value_at; i < static_cast<std::size_t>(answer_size); ++i)
                if (answer[i] != untouched) {
                    report_wrong(tally, pair, "a write answer changed the value bytes");
                    break;
                }
        } else {
            ++tally.reads;
            if (std::memcmp(answer.get() + answer_value_at, model.value(gate).data(), gate_value_size) != 0)
                report_wrong(tally, pair, "the value read is not the value last written");
        }
        if (pair + 1 == memory_baseline_pair) baseline_memory = resident_memory_bytes();
    }
}

// The log: its opening line, at most the cap and one item more, and its closing line last.
bool log_is_capped(const std::string& log) {
    const std::string newline = log.size() >= 2 && log[log.size() - 2] == '\r' ? "\r\n" : "\n";
    const std::size_t closing_size = std::strlen("closed: ") + time_text_size + newline.size();
    if (log.compare(0, 9, "created: ") != 0 || log.size() < closing_size) return false;
    const std::size_t closing = log.size() - closing_size;
    return log.compare(closing, 8, "closed: ") == 0 && closing >= log_cap && closing <= log_cap + log_cap_overshoot;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: soak_driver --module FILE --pairs N [--busy-write-period N] [--check-memory] [--expect-digest HEX]\n");
        return 2;
    }
    std::remove("media.log");
    if (!write_file("_logger", "level=0\nmax_size=1\n") || !write_file("lwconfig.lwc", soak_configuration()) ||
        !write_file("plant.net", soak_network(options.pairs, options.busy_write_period))) {
        std::fprintf(stderr, "soak_driver: cannot write the run's files in the current directory\n");
        return 2;
    }
    MediaBinding media;
    std::string error;
    if (!media.load(options.module, error)) {
        std::fprintf(stderr, "soak_driver: %s\n", error.c_str());
        return 2;
    }
    long unused = 0;
    media.open(unused);
    if (media.start(unused) != 0) {
        std::fprintf(stderr, "soak_driver: StartMedia failed; see media.log\n");
        media.unload();
        return 1;
    }
    Tally tally;
    std::size_t baseline_memory = 0;
    run_pairs(media, options, tally, baseline_memory);
    const std::size_t final_memory = resident_memory_bytes();
    media.stop(unused);
    media.close(unused);
    media.unload();

    bool ok = tally.wrong == 0;
    std::printf("pairs %" PRIu64 ": %" PRIu64 " reads and %" PRIu64 " writes done, %" PRIu64
                " answers wrong, digest %016" PRIx64 "\n",
                options.pairs, tally.reads, tally.writes, tally.wrong, tally.hash);
    char digest_text[17];
    std::snprintf(digest_text, sizeof digest_text, "%016" PRIx64, tally.hash);
    if (!options.expect_digest.empty() && options.expect_digest != digest_text) {
        std::printf("digest differs from the expected %s\n", options.expect_digest.c_str());
        ok = false;
    }
    if (!log_is_capped(read_file("media.log"))) {
        std::printf("media.log is not its opening line, 1 MB of lines and its closing line\n");
        ok = false;
    }
    if (options.check_memory) {
        const double growth =
            baseline_memory ? (double(final_memory) - double(baseline_memory)) / double(baseline_memory) : 1;
        std::printf("resident memory after %" PRIu64 " pairs %zu bytes, at the end %zu bytes (%+.3f %%)\n",
                    memory_baseline_pair, baseline_memory, final_memory, growth * 100);
        // Only growth is a leak: a machine short of memory may page out what the run touched early.
        if (baseline_memory == 0 || growth >= 0.01) {
            std::printf("resident memory grew by 1 %% or more\n");
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
