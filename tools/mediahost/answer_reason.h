#pragma once
// Why a command failed, read from the lines that the module logged for it.

#include <string>
#include <vector>

namespace media {

// For a StartMedia that answered -1: "failed at NLDrvOpen, status 5", "failed: cannot open FILE",
// ...; empty when the lines do not tell.
std::string start_failure(const std::vector<std::string>& lines);

// For a StopMedia: the steps that failed ("NLDrvClose failed, status 5; ..."), "nothing to do: no
// start succeeded"; empty when every step went well or the lines do not tell.
std::string stop_failures(const std::vector<std::string>& lines);

// For an answer with status 0: "wrong id: no gate 9 in the module's table", "busy: NLGateWrite
// answered 200 to all 11 attempts", ...; empty when the lines do not tell.
std::string refusal_reason(const std::vector<std::string>& lines);

// Whether the lines show a read that needed its second attempt on the net.
bool read_fell_back(const std::vector<std::string>& lines);

}  // namespace media
