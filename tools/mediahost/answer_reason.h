#pragma once
// Why a command failed, read from the lines that the module logged for it.

#include "tools/lwlog/log_line.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace media {

// For a StartMedia that answered -1, as far as its lines tell.
struct StartFailure {
    std::string reason;             // "failed at NLDrvOpen, status 5", "failed: cannot open FILE", ...; or empty
    LineKind kind = LineKind::bad;  // start_failed, config_missing or config_refused
    LibraryCall call = LibraryCall::none;
    std::uint32_t code = 0;
    std::size_t gates_marked = 0;  // "marked" lines before the failure (info level only)
};

StartFailure read_start_failure(const std::vector<std::string>& lines);

inline std::string start_failure(const std::vector<std::string>& lines) { return read_start_failure(lines).reason; }

// For a StopMedia: the steps that failed ("NLDrvClose failed, status 5; ..."), "nothing to do: no
// start succeeded"; empty when every step went well or the lines do not tell.
std::string stop_failures(const std::vector<std::string>& lines);

// For an answer with status 0: "wrong id: no gate 9 in the module's table", "busy: NLGateWrite
// answered 200 to all 11 attempts", ...; empty when the lines do not tell.
std::string refusal_reason(const std::vector<std::string>& lines);

// Whether the lines show a read that needed its second attempt on the net.
bool read_fell_back(const std::vector<std::string>& lines);

}  // namespace media
