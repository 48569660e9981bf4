// The checker's library on arbitrary files, and its output. Its verdict must be the module's:
// it says the file loads exactly when the loader accepts it, and the gate table it shows is the
// one the loader builds, entry for entry. The same bytes as a "_logger": the checker reads the
// settings the logger reads, and every warning it gives lies on a line of the file.

#include "config/gate_config.h"
#include "config/line_reader.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/same_gate_entry.h"
#include "log/log_settings.h"
#include "log/logger.h"
#include "tools/lwcheck/check_output.h"
#include "tools/lwcheck/config_check.h"
#include "tools/lwcheck/logger_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace media {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::istringstream for_checker(text);
    const CheckReport report = check_config(for_checker);
    std::ostringstream out;
    print_diagnostics(out, "lwconfig.lwc", report);
    print_gate_table(out, report.table);
    print_summary(out, "lwconfig.lwc", report);

    FUZZ_CHECK(report.errors + report.warnings == report.diagnostics.size());
    for (const Diagnostic& diagnostic : report.diagnostics)
        FUZZ_CHECK(diagnostic.line >= 1 && diagnostic.column >= 1 && !diagnostic.message.empty());

    // The module's own way: line 1 read by the start sequence, the rest by the loader.
    std::istringstream for_loader(text);
    std::string first_line;
    read_line(for_loader, first_line);
    GateTable table;
    const bool loaded = load_config(for_loader, table, null_logger());

    FUZZ_CHECK(report.module_loads() == loaded);
    FUZZ_CHECK(report.table.size() == table.size());
    for (const auto& gate : table) {
        const GateEntry* shown = report.table.find(gate.first);
        FUZZ_CHECK(shown && same_gate_entry(*shown, gate.second));
    }

    std::istringstream as_logger(text);
    const LoggerCheck logger = check_logger(as_logger, "_logger");
    std::istringstream for_logger(text);
    const LogSettings read = read_log_settings(for_logger);
    FUZZ_CHECK(logger.settings.threshold == read.threshold && logger.settings.max_size == read.max_size &&
               logger.settings.enabled == read.enabled);
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const Diagnostic& diagnostic : logger.diagnostics)
        FUZZ_CHECK(diagnostic.line >= 1 && diagnostic.line <= lines && !diagnostic.message.empty());
    FUZZ_CHECK(!describe_log_settings(logger.settings).empty());
    return 0;
}

}  // namespace media
