#pragma once
// The simulator's one export beyond the library's names: a rule applied to the running network
// during a session. The module never binds it; mediahost's "sim" command calls it.

// Not one of the library's names, so that no host mistakes it for a library function.

namespace media {
constexpr const char* nlsim_rule_symbol = "nlsim_apply_rule";

// Applies one rule: "fault FUNCTION[:VARIABLE] STATUS... [*]", "delay FUNCTION[:VARIABLE] MS",
// "value VARIABLE HEX" or "clear". 0 when it took; otherwise nonzero, with the reason in message
// (zero-terminated, cut to message_size).
using NlsimRuleFunction = int (*)(const char* rule, char* message, int message_size);

}  // namespace media
