// The configuration loader over arbitrary files, into a table that may already hold gates (as at
// a second StartMedia). Input: one byte choosing how many gates are there before (0 to 3), their
// ids, then the file from its line 2 on, as the start sequence hands it over.

#include "config/gate_config.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scope_checking_logger.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace media {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    GateTable table;
    std::vector<std::uint32_t> earlier;
    for (int i = input.byte() % 4; i > 0; --i) {
        const std::uint32_t id = input.byte();
        GateEntry entry;
        entry.name = "earlier " + std::to_string(id);
        entry.offset = 4242;
        entry.valid = 1;
        if (table.insert_if_absent(id, entry)) earlier.push_back(id);
    }
    const std::size_t before = table.size();

    std::istringstream file(input.rest());
    ScopeCheckingLogger log;
    const bool loaded = load_config(file, table, log);

    FUZZ_CHECK(log.scopes.empty());
    // The count line, or nothing when a bad line ended the load.
    FUZZ_CHECK(log.lines <= 1);
    FUZZ_CHECK(!loaded || log.lines == 1);
    FUZZ_CHECK(table.size() >= before);
    FUZZ_CHECK(!loaded || table.size() > before || !earlier.empty());
    // A gate that was there keeps its entry, whatever the file says about its id.
    for (std::uint32_t id : earlier) {
        const GateEntry* entry = table.find(id);
        FUZZ_CHECK(entry && entry->name == "earlier " + std::to_string(id) && entry->offset == 4242);
    }
    for (const auto& gate : table) FUZZ_CHECK(gate.second.valid == 1 && !gate.second.name.empty());
    return 0;
}

}  // namespace media
